#pragma once
// Button: calls its onClick bindings when the player taps it (press and release on it).

#include "core/binding.hpp"
#include "platform/widgets/selectable.hpp"

namespace rf {

// A tappable button (see above).
class Button : public Selectable {
public:
    SceneEvent onClick;  // invoked in order; each binding passes its own argument, if any

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<Button>& t);

    // What a tap does: when isInteractable(), invokes onClick and returns true; otherwise
    // returns false and calls nothing (no log line: a dead button is normal UI state).
    bool click();
};

}  // namespace rf
