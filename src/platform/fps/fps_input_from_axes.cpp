/*
 * Polls the Input service once per tick and overwrites part of the sibling FpsPlayer's input
 * record with the result. Which axis or button feeds which field is set by the name strings, so
 * controls can be remapped from content. The player's components read the record later in the same
 * frame, so this has to run before them.
 */
#include "platform/fps/fps_input_from_axes.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/input/input_service.hpp"

namespace rf {

void FpsInputFromAxes::OnTick() {
    FpsPlayer* p = object().getComponent<FpsPlayer>();
    const Input* in = world().service<Input>();
    // Both are looked up again every tick, so filling starts by itself once they exist. The
    // warning is written only once per component, since warned_ is never reset.
    if (p == nullptr || in == nullptr) {
        if (!warned_)
            world().log().write("FpsInputFromAxes " + object().path() +
                                (p == nullptr ? ": no FpsPlayer on this object" : ": no input service") +
                                "; the record is not filled");
        warned_ = true;
        return;
    }
    FpsInput& r = p->input;
    // An empty name switches a control off: it reads as 0 or false without asking the service.
    const auto axis = [in](const std::string& name) { return name.empty() ? 0.0f : in->getAxis(name); };
    const auto held = [in](const std::string& name) { return !name.empty() && in->getButton(name); };
    const auto pressed = [in](const std::string& name) { return !name.empty() && in->getButtonDown(name); };
    // The raw axis value is kept beside the clamped one: a reading of 1.4 stays 1.4 in moveXButton
    // and becomes 1 in moveX.
    r.moveXButton = axis(moveXAxis);
    r.moveYButton = axis(moveYAxis);
    r.moveX = std::clamp(r.moveXButton, -1.0f, 1.0f);
    r.moveY = std::clamp(r.moveYButton, -1.0f, 1.0f);
    // Look input is a per-frame delta, not a stick position, so it is not clamped to -1..1.
    r.lookX = axis(lookXAxis);
    r.lookY = axis(lookYAxis);
    r.mouseWheel = axis(wheelAxis);
    r.fireHold = held(fireButton);
    r.firePress = pressed(fireButton);
    r.reloadPress = pressed(reloadButton);
    r.jumpHold = held(jumpButton);
    r.jumpPress = pressed(jumpButton);
    r.crouchHold = held(crouchButton);
    r.zoomHold = held(zoomButton);
    r.zoomPress = pressed(zoomButton);
    r.fireModePress = pressed(fireModeButton);
    // Fields not assigned in this method, such as selectPrevPress, the number slots and deadzone,
    // keep whatever value they already had.
    r.selectNextPress = pressed(nextWeaponButton);
    r.grenadeHold = held(grenadeButton);
    r.sprintHold = held(sprintButton);
}

void FpsInputFromAxes::describe(TypeBuilder<FpsInputFromAxes>& t) {
    t.field("moveXAxis", &FpsInputFromAxes::moveXAxis);
    t.field("moveYAxis", &FpsInputFromAxes::moveYAxis);
    t.field("lookXAxis", &FpsInputFromAxes::lookXAxis);
    t.field("lookYAxis", &FpsInputFromAxes::lookYAxis);
    t.field("wheelAxis", &FpsInputFromAxes::wheelAxis);
    t.field("fireButton", &FpsInputFromAxes::fireButton);
    t.field("reloadButton", &FpsInputFromAxes::reloadButton);
    t.field("jumpButton", &FpsInputFromAxes::jumpButton);
    t.field("crouchButton", &FpsInputFromAxes::crouchButton);
    t.field("zoomButton", &FpsInputFromAxes::zoomButton);
    t.field("fireModeButton", &FpsInputFromAxes::fireModeButton);
    t.field("nextWeaponButton", &FpsInputFromAxes::nextWeaponButton);
    t.field("grenadeButton", &FpsInputFromAxes::grenadeButton);
    t.field("sprintButton", &FpsInputFromAxes::sprintButton);
}

}  // namespace rf
