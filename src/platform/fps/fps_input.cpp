/*
 * Works out which weapon slot was pressed from the ten separate slot flags, and binds the record's
 * fields by name for content and the console. The record is plain shared data: an input source
 * writes the flags, the slot query derives its answer from them on each call, and nothing is
 * cached or cleared here. A press therefore counts for as long as the writer leaves its flag set.
 */
#include "platform/fps/fps_input.hpp"

#include "core/reflection.hpp"

namespace rf {

int FpsInput::weaponSlotPressed() const {
    // The position in this array is the returned weapon index, so the order matters:
    // selectWeap1Press gives 0, selectWeap3Press gives 2, and selectWeap0Press stands last to give
    // 9, as on a keyboard's number row.
    const bool slots[10] = {selectWeap1Press, selectWeap2Press, selectWeap3Press, selectWeap4Press, selectWeap5Press,
                            selectWeap6Press, selectWeap7Press, selectWeap8Press, selectWeap9Press, selectWeap0Press};
    // When several slots go down in one frame the lowest index wins: selectWeap2Press together
    // with selectWeap0Press returns 1, not 9.
    for (int i = 0; i < 10; ++i)
        if (slots[i]) return i;
    // 0 is a real slot, so "none" has to be negative; callers must compare against 0 rather than
    // test the result for truth.
    return -1;
}

// Each string is the name content and the console use, while the compiler checks only the member
// pointer beside it. A renamed string cuts off content that uses the old one, and a field added to
// the struct stays unreachable by name until it gets a line here.
void FpsInput::describe(TypeBuilder<FpsInput>& t) {
    t.field("fireHold", &FpsInput::fireHold);
    t.field("firePress", &FpsInput::firePress);
    t.field("reloadPress", &FpsInput::reloadPress);
    t.field("fireModePress", &FpsInput::fireModePress);
    t.field("jumpHold", &FpsInput::jumpHold);
    t.field("jumpPress", &FpsInput::jumpPress);
    t.field("crouchHold", &FpsInput::crouchHold);
    t.field("proneHold", &FpsInput::proneHold);
    t.field("sprintHold", &FpsInput::sprintHold);
    t.field("zoomHold", &FpsInput::zoomHold);
    t.field("zoomPress", &FpsInput::zoomPress);
    t.field("leanLeftHold", &FpsInput::leanLeftHold);
    t.field("leanRightHold", &FpsInput::leanRightHold);
    t.field("useHold", &FpsInput::useHold);
    t.field("usePress", &FpsInput::usePress);
    t.field("usePressUp", &FpsInput::usePressUp);
    t.field("toggleCameraHold", &FpsInput::toggleCameraHold);
    t.field("toggleCameraDown", &FpsInput::toggleCameraDown);
    t.field("grenadeHold", &FpsInput::grenadeHold);
    t.field("deadzonePress", &FpsInput::deadzonePress);
    t.field("meleePress", &FpsInput::meleePress);
    t.field("flashlightPress", &FpsInput::flashlightPress);
    t.field("holsterPress", &FpsInput::holsterPress);
    t.field("dropPress", &FpsInput::dropPress);
    t.field("bulletTimePress", &FpsInput::bulletTimePress);
    t.field("moveHold", &FpsInput::moveHold);
    t.field("movePress", &FpsInput::movePress);
    t.field("throwHold", &FpsInput::throwHold);
    t.field("helpPress", &FpsInput::helpPress);
    t.field("menuPress", &FpsInput::menuPress);
    t.field("pausePress", &FpsInput::pausePress);
    t.field("selectNextPress", &FpsInput::selectNextPress);
    t.field("selectPrevPress", &FpsInput::selectPrevPress);
    t.field("selectGrenPress", &FpsInput::selectGrenPress);
    t.field("selectWeap1Press", &FpsInput::selectWeap1Press);
    t.field("selectWeap2Press", &FpsInput::selectWeap2Press);
    t.field("selectWeap3Press", &FpsInput::selectWeap3Press);
    t.field("selectWeap4Press", &FpsInput::selectWeap4Press);
    t.field("selectWeap5Press", &FpsInput::selectWeap5Press);
    t.field("selectWeap6Press", &FpsInput::selectWeap6Press);
    t.field("selectWeap7Press", &FpsInput::selectWeap7Press);
    t.field("selectWeap8Press", &FpsInput::selectWeap8Press);
    t.field("selectWeap9Press", &FpsInput::selectWeap9Press);
    t.field("selectWeap0Press", &FpsInput::selectWeap0Press);
    t.field("mouseWheel", &FpsInput::mouseWheel);
    t.field("leftHold", &FpsInput::leftHold);
    t.field("rightHold", &FpsInput::rightHold);
    t.field("forwardHold", &FpsInput::forwardHold);
    t.field("backHold", &FpsInput::backHold);
    t.field("moveXButton", &FpsInput::moveXButton);
    t.field("moveYButton", &FpsInput::moveYButton);
    t.field("deadzone", &FpsInput::deadzone);
    t.field("moveX", &FpsInput::moveX);
    t.field("moveY", &FpsInput::moveY);
    t.field("lookX", &FpsInput::lookX);
    t.field("lookY", &FpsInput::lookY);
    t.field("xboxDpadLeftHold", &FpsInput::xboxDpadLeftHold);
    t.field("xboxDpadRightHold", &FpsInput::xboxDpadRightHold);
    t.field("xboxDpadUpHold", &FpsInput::xboxDpadUpHold);
    t.field("xboxDpadDownHold", &FpsInput::xboxDpadDownHold);
    t.field("xboxDpadLeftPress", &FpsInput::xboxDpadLeftPress);
    t.field("xboxDpadRightPress", &FpsInput::xboxDpadRightPress);
    t.field("xboxDpadUpPress", &FpsInput::xboxDpadUpPress);
    t.field("xboxDpadDownPress", &FpsInput::xboxDpadDownPress);
}

}  // namespace rf
