/*
 * Keeps the reset functions in one list and runs them in the order they were added.
 */
#include "core/statics.hpp"

#include <vector>

namespace rf {

static std::vector<std::function<void()>>& resets() {
    // Built on first use, so statics in other files can register during their own initialization.
    static std::vector<std::function<void()>> list;
    return list;
}

void Statics::add(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void Statics::resetAll() {
    for (auto& r : resets()) r();
}

}  // namespace rf
