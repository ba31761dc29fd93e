/*
 * Decides whether the mouse should be captured: time must be running, and one active, enabled
 * CursorLock is enough, so the visitor returns false once it finds one.
 */
#include "platform/input/cursor_lock.hpp"

#include "core/world.hpp"

namespace rf {

void CursorLock::describe(TypeBuilder<CursorLock>&) {}

bool cursorLockWanted(const World& world) {
    if (!(world.time().timeScale > 0.0f)) return false;
    bool wanted = false;
    world.visitActive([&](SceneObject& o) {
        if (auto* lock = o.getComponent<CursorLock>(); lock != nullptr && lock->isActiveAndEnabled()) wanted = true;
        return !wanted;
    });
    return wanted;
}

}  // namespace rf
