#pragma once
// The adapters' guard around one call into an ad network's client: a failure there is dropped
// without a word and the game goes on (a network that throws must never stop play).

#include <exception>

template <class F>
void guarded(F&& f) {
    try {
        f();
    } catch (const std::exception&) {
    }
}
