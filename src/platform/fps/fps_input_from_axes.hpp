#pragma once
// FpsInputFromAxes: fills the FpsPlayer's input record from the Input service's named axes and
// buttons, for scenes without the game's own input bridge (the range, tests, the console's
// `axis` and `button`). Runs in OnTick; without an Input service it logs once and does nothing.

#include <string>

#include "core/component.hpp"
#include "core/reflection.hpp"

namespace rf {

class FpsInputFromAxes : public Component {
public:
    std::string moveXAxis = "Horizontal";
    std::string moveYAxis = "Vertical";
    std::string lookXAxis = "Mouse X";
    std::string lookYAxis = "Mouse Y";
    std::string wheelAxis = "Mouse Scroll Wheel";
    std::string fireButton = "Fire";
    std::string reloadButton = "Reload";
    std::string jumpButton = "Jump";
    std::string crouchButton = "Crouch";
    std::string zoomButton = "Zoom";
    std::string fireModeButton = "Fire Mode";
    std::string nextWeaponButton = "Select Next Weapon";
    std::string grenadeButton = "Grenade";
    std::string sprintButton = "Sprint";

    // Copies this frame's axes and buttons into the record.
    void OnTick() override;
    // Fields for content and the console.
    static void describe(TypeBuilder<FpsInputFromAxes>& t);

private:
    bool warned_ = false;
};

}  // namespace rf
