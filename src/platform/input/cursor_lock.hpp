#pragma once
// CursorLock: asks the window to capture the mouse (hidden, relative motion for looking
// around). The window captures it while some CursorLock is active and enabled in the scene and
// the time scale is above 0; a pause, a result screen or the tap-to-play overlay (which hold
// time at 0) and scenes without one (menus) get a free pointer for their buttons. Escape frees
// the pointer until the next click in the window. Headless runs ignore it.

#include "core/component.hpp"
#include "core/reflection.hpp"

namespace rf {

class World;

class CursorLock : public Component {
public:
    // Nothing to set: being active and enabled is the request.
    static void describe(TypeBuilder<CursorLock>& t);
};

// True when `world` asks for a captured mouse now (see above).
bool cursorLockWanted(const World& world);

}  // namespace rf
