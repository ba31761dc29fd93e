#pragma once
// TouchButton: an on-screen control that holds a virtual button of Input while pressed; wire
// an EventTrigger's onPointerDown to Press and onPointerUp to Release. Deactivating it while
// held releases the button, so a hidden control never sticks.

#include <string>

#include "core/component.hpp"
#include "core/reflection.hpp"

namespace rf {

// An on-screen virtual button (see above).
class TouchButton : public Component {
public:
    std::string buttonName;  // the virtual button it drives ("Fire", "Jump", ...)

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<TouchButton>& t);

    // Bound for EventTrigger onPointerDown / onPointerUp.
    void Press();
    void Release();
    // Pressed and not yet released.
    bool held() const { return held_; }

    // Releases a held button.
    void OnDeactivate() override;

private:
    // Sends the state to Input; false (one log line per control) without an Input or a name.
    bool send(bool down);
    bool held_ = false;
    bool warned_ = false;
};

}  // namespace rf
