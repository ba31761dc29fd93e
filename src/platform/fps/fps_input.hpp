#pragma once
// FpsInput: the input record the first-person player reads, one per player (FpsPlayer::input).
// The game's input bridge writes it once per frame (in OnTick); the player's components read
// it in OnLateTick of the same frame. "Hold" fields are true while a control is held, "Press"
// fields only in the frame it went down.
//
// What the package reads: moveX, moveY (walking, -1..1, cut below `deadzone`), lookX, lookY
// (degrees per frame before sensitivity), fireHold/firePress, reloadPress, fireModePress,
// zoomHold, jumpPress, crouchHold (each rising edge toggles crouching), sprintHold,
// grenadeHold, selectNextPress, selectPrevPress, selectWeap0Press..9Press and
// mouseWheel. The fields keep the bridge's names and order; those without a comment are
// carried for the bridge and read by nothing here.

namespace rf {

template <class T>
class TypeBuilder;

struct FpsInput {
    bool fireHold = false;       // trigger held
    bool firePress = false;      // trigger pulled this frame
    bool reloadPress = false;    // reload asked for
    bool fireModePress = false;  // next fire mode
    bool jumpHold = false;
    bool jumpPress = false;      // jump (or stand up when crouched)
    bool crouchHold = false;     // each rising edge toggles crouching
    bool proneHold = false;
    bool sprintHold = false;     // sprint while walking forward
    bool zoomHold = false;       // aim the weapon in hand
    bool zoomPress = false;
    bool leanLeftHold = false;
    bool leanRightHold = false;
    bool useHold = false;
    bool usePress = false;
    bool usePressUp = false;
    bool toggleCameraHold = false;
    bool toggleCameraDown = false;
    bool grenadeHold = false;    // throw grenades while set
    bool deadzonePress = false;
    bool meleePress = false;
    bool flashlightPress = false;
    bool holsterPress = false;
    bool dropPress = false;
    bool bulletTimePress = false;
    bool moveHold = false;
    bool movePress = false;
    bool throwHold = false;
    bool helpPress = false;
    bool menuPress = false;
    bool pausePress = false;
    bool selectNextPress = false;  // next weapon of the holder
    bool selectPrevPress = false;  // previous weapon
    bool selectGrenPress = false;
    // Weapon slots 1..9 and 0 (weapon indices 0..9) pressed this frame.
    bool selectWeap1Press = false;
    bool selectWeap2Press = false;
    bool selectWeap3Press = false;
    bool selectWeap4Press = false;
    bool selectWeap5Press = false;
    bool selectWeap6Press = false;
    bool selectWeap7Press = false;
    bool selectWeap8Press = false;
    bool selectWeap9Press = false;
    bool selectWeap0Press = false;
    float mouseWheel = 0.0f;     // up: next weapon, down: previous
    bool leftHold = false;
    bool rightHold = false;
    bool forwardHold = false;
    bool backHold = false;
    float moveXButton = 0.0f;  // route-move input before clamping (the bridge's own)
    float moveYButton = 0.0f;
    float deadzone = 0.2f;     // walking input shorter than this counts as none
    float moveX = 0.0f;        // sideways walking input, -1..1
    float moveY = 0.0f;        // forward walking input, -1..1
    float lookX = 0.0f;        // yaw input this frame
    float lookY = 0.0f;        // pitch input this frame (positive looks up)
    bool xboxDpadLeftHold = false;
    bool xboxDpadRightHold = false;
    bool xboxDpadUpHold = false;
    bool xboxDpadDownHold = false;
    bool xboxDpadLeftPress = false;
    bool xboxDpadRightPress = false;
    bool xboxDpadUpPress = false;
    bool xboxDpadDownPress = false;

    // The weapon slot pressed this frame: 0..9 for selectWeap1Press..selectWeap0Press, -1 for none.
    int weaponSlotPressed() const;
    // Every field, for content and the console.
    static void describe(TypeBuilder<FpsInput>& t);
};

}  // namespace rf
