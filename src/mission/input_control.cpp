/*
 * Turns named buttons and axes into an input record once per frame and copies it to the
 * first-person player, and takes over walking and view while the player is led to a route
 * position. OnTick drives this: it steers a running route move first, then reads the buttons,
 * clamps the walking values and copies the record. SetNavMeshAgnetPos prepares a move over several
 * frames and then sets isAgentMove, the flag that hands the work to PlayerMove. A move ends in
 * arrive or abandonMove, and both go through endMove, which stops the agent and gives control
 * back.
 */
#include "mission/input_control.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/world.hpp"
#include "economy/weapons_store_controller.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/level_manager.hpp"
#include "platform/input/input.hpp"
#include "ui/in_game_tutorial.hpp"
#include "ui/in_game_ui_controller.hpp"

namespace {
constexpr float kMoveStartWait = 1.0f;   // after the director's call, before the agent plans
constexpr float kMoveSetupWait = 0.5f;   // after planning, before the steering starts
constexpr float kAimTrigger = 0.1f;      // trigger travel that counts as aiming
constexpr float kCrouchHintDelay = 0.5f;
constexpr float kGrenadeHintDelay = 1.0f;
constexpr const char* kStoredSensitivity = "Sensitivity";
}  // namespace

// The flag is passed by reference and set on the first call, so a check that fails on every frame
// writes one line. OnBegin and PlayerMove share warnedNoWalker_ and warnedNoLook_, so whichever
// comes first does the reporting.
void InputControl::warnOnce(bool& flag, const std::string& what) {
    if (!flag) world().log().write("InputControl " + object().path() + ": " + what);
    flag = true;
}

void InputControl::OnCreate() {
    if (!ref_LookController) ref_LookController = world().findObjectOfType<rf::FpsLook>();
}

// The player, agent and walker have to sit on the same object as this component; a missing one is
// logged and the rest goes on without it. The agent and the HUD are looked up again when needed,
// the player and the walker are not.
void InputControl::OnBegin() {
    playerComponent = object().getComponent<rf::FpsPlayer>();
    agent = object().getComponent<rf::NavAgent>();
    ref_Walker = object().getComponent<rf::FpsWalker>();
    if (!ref_InGameUIController) ref_InGameUIController = world().findObjectOfType<InGameUIController>();
    if (!playerComponent) warnOnce(warnedNoPlayer_, "no FpsPlayer on this object; the input reaches nobody");
    if (!agent) world().log().write("InputControl " + object().path() + ": no NavAgent on this object; route moves stay where they are");
    if (!ref_Walker) warnOnce(warnedNoWalker_, "no FpsWalker on this object; route moves do not sprint");
    if (!ref_LookController) warnOnce(warnedNoLook_, "no FpsLook in the scene; the look sensitivity is left alone");
}

// The order matters. PlayerMove runs before readInput, so in the frame a move ends isAgentMove is
// already false and mouse, zoom and reload count again at once. The clamp and the grenade check
// follow both writers, and the copy comes last so that the player gets the finished record.
void InputControl::OnTick() {
    rf::FpsPlayer* player = playerComponent.get();
    // While the player restarts, the tick stops here: the trigger is released in both records, and
    // a route move under way is neither steered nor ended until the restart is over.
    if (player == nullptr || player->restarting) {
        fireHold = false;
        if (player != nullptr) player->input.fireHold = false;
        return;
    }
    const rf::Input* in = world().service<rf::Input>();
    if (in == nullptr) warnOnce(warnedNoInput_, "no input service; only route moves and GrenadeThrow drive the player");

    // Crouch is handled here, apart from readInput, so that the crouchHold set by arrive()
    // survives the rest of this frame. Without an input service crouchHold falls to false, unlike
    // the fields readInput fills, which keep their values.
    if (!isAgentMove) crouchHold = in != nullptr && in->getButton("Crouch");
    else PlayerMove();
    if (in != nullptr) readInput(*in);
    // During a move the two Button values hold the agent's velocity, not a stick position, so they
    // can exceed 1. A desired velocity of 3.5 straight ahead gives moveYButton 3.5 and moveY 1,
    // while 0.4 passes through as 0.4.
    moveX = std::clamp(moveXButton, -1.0f, 1.0f);
    moveY = std::clamp(moveYButton, -1.0f, 1.0f);
    dropGrenadeHoldWithoutStock();
    // The cast picks the FpsInput base, so the record is copied and nothing of the component
    // itself. The player's whole record is replaced, so a value written there by other code lasts
    // until the next copy at most.
    player->input = static_cast<const rf::FpsInput&>(*this);
}

// Runs after PlayerMove and must leave alone what the steering wrote, so the mouse reaches lookX
// and lookY just when no move is under way. Fire, jump, prone, weapon change and grenades are
// still read while walking the route.
void InputControl::readInput(const rf::Input& in) {
    const bool routeMove = isAgentMove;
    if (!routeMove) {
        lookX = in.getAxis("Mouse X");
        lookY = in.getAxis("Mouse Y");
        // Either source aims. The trigger comparison is strict, so 0.1 does not count and 0.11
        // does. zoomPress below is taken from the button alone.
        zoomHold = in.getAxisRaw("Xbox L Trigger") > kAimTrigger || in.getButton("Zoom");
    } else {
        zoomHold = false;  // the view steers toward the way ahead
    }
    mouseWheel = in.getAxis("Mouse Scroll Wheel");
    firePress = in.getButtonDown("Fire");
    zoomPress = !routeMove && in.getButtonDown("Zoom");
    reloadPress = !routeMove && in.getButtonDown("Reload");
    fireModePress = in.getButtonDown("Fire Mode");
    proneHold = in.getButton("Prone");
    jumpHold = in.getButton("Jump");
    jumpPress = in.getButtonDown("Jump");
    // Also clears the sprintHold that SetNavMeshAgnetPos sets at the start of a move; PlayerMove
    // asks for the sprint through walker->sprint instead.
    sprintHold = false;
    selectNextPress = in.getButtonDown("Select Next Weapon");
    // The grenade control: the touch button calls GrenadeThrow itself; keys come through here.
    if (in.getButtonDown("Grenade")) GrenadeThrow(true);
    else if (in.getButtonUp("Grenade")) GrenadeThrow(false);
}

// Checked on each tick that reaches the copy, because the stock can run out while the button is
// still down, when no button event comes. Once the count reads 0 during a hold, the record handed
// over in that same frame already says false.
void InputControl::dropGrenadeHoldWithoutStock() {
    if (!grenadeHold) return;
    WeaponsStoreController* catalogue = WeaponsStoreController::Instance();
    if (catalogue == nullptr || catalogue->GetGrenadeCount() <= 0) grenadeHold = false;  // no free grenades
}

// Awaits the other sequence and so finishes when that one does: when the move starts or is
// dropped, not when the player arrives.
rf::Sequence InputControl::SetNavMeshAgnetPosAt(std::string targetPath) {
    rf::SceneObject* target = world().find(targetPath);
    if (target == nullptr) {
        world().log().write("InputControl: no route position at \"" + targetPath + "\"");
        co_return;
    }
    co_await SetNavMeshAgnetPos(target);
}

// Prepares a move and ends as soon as PlayerMove can take over; the walk itself happens in later
// ticks. The object may disappear during the waits, so it is looked at again after the first one,
// and its path is copied up front so that the log can still name it.
rf::Sequence InputControl::SetNavMeshAgnetPos(rf::Ref<rf::SceneObject> targetPos) {
    const std::string target = targetPos ? targetPos->path() : std::string("(none)");
    world().log().write("InputControl: route move asked to " + target);
    // playerLastPos is set before the first wait, so a repeated request during the preparation is
    // refused too. It stays set when the move fails: asking again for an unreachable position does
    // nothing until another position is accepted or the director resets it. A null target equals
    // an empty playerLastPos and also ends here.
    if (playerLastPos == targetPos.get()) co_return;  // never the same position twice in a row
    world().log().write("InputControl: route move accepted to " + target);
    playerLastPos = targetPos;
    co_await rf::WaitSeconds{kMoveStartWait};

    if (!agent) agent = object().getComponent<rf::NavAgent>();
    rf::NavAgent* a = agent.get();
    rf::SceneObject* goal = targetPos.get();
    if (a == nullptr || goal == nullptr) {
        world().log().write("InputControl " + object().path() + ": route move to " + target +
                            (a == nullptr ? " dropped: no NavAgent on the player" : " dropped: the position is gone"));
        co_return;
    }
    // endMove left the agent disabled after the previous move, so it is enabled before it is asked
    // for a way. If that fails, the path is dropped and the agent disabled again, with isAgentMove
    // untouched.
    a->setEnabled(true);
    // A partial way would leave the player against a wall short of the position, crouched as
    // if it had arrived: only a complete way is walked.
    if (!a->setDestination(goal->transform().position()) || a->pathStatus() != rf::NavPathStatus::Complete) {
        a->resetPath();
        a->setEnabled(false);
        world().log().write("InputControl " + object().path() + ": route position " + target +
                            " cannot be reached; the player stays where it is");
        co_return;
    }
    a->setStopped(false);
    co_await rf::WaitSeconds{kMoveSetupWait};
    if (!a->hasPath()) {  // the agent lost its way while waiting
        abandonMove("lost its path before it started");
        co_return;
    }
    // Has to be read before isAgentMove is set: from then on PlayerMove overwrites the sensitivity
    // with kRouteSensitivity, and the player's own value would be lost.
    if (rf::FpsLook* look = ref_LookController.get()) sensitivityBeforeMove_ = look->sensitivity;
    isAgentMove = true;
    sprintHold = true;
}

// The path is tested before the distance, so that an agent without a path is not taken for one
// that has arrived.
void InputControl::PlayerMove() {
    rf::NavAgent* a = agent.get();
    if (a == nullptr || !a->hasPath()) {
        abandonMove(a == nullptr ? "lost its NavAgent" : "lost its path");
        return;
    }
    if (a->remainingDistance() <= kArrivalDistance) {
        arrive();
        return;
    }
    // The desired velocity is in world space; in the player's own frame x is sideways and z is
    // ahead. When the way leads off to the side, the velocity falls on x, so the player sidesteps
    // and turns; as the view comes round, it moves over to z.
    const rf::Vec3 local = transform().inverseTransformDirection(a->desiredVelocity());
    moveXButton = local.x;
    moveYButton = local.z;
    lookX = local.x;  // turning toward the way ahead while walking
    lookY = local.y;
    if (rf::FpsWalker* walker = ref_Walker.get()) walker->sprint = true;
    else warnOnce(warnedNoWalker_, "no FpsWalker on this object; route moves do not sprint");
    if (rf::FpsLook* look = ref_LookController.get()) look->sensitivity = kRouteSensitivity;
    else warnOnce(warnedNoLook_, "no FpsLook in the scene; the look sensitivity is left alone");
}

// The walking input is zeroed here because readInput does not write moveXButton and moveYButton;
// left as they were, the player would walk on after the move.
void InputControl::endMove() {
    if (rf::NavAgent* a = agent.get()) {
        a->setStopped(true);
        a->setEnabled(false);
    }
    moveXButton = 0.0f;
    moveYButton = 0.0f;
    isAgentMove = false;
    if (rf::FpsLook* look = ref_LookController.get()) {
        // No stored setting yet: keep the speed the player had before the move.
        rf::PrefsStore& prefs = world().prefs();
        // The stored setting wins: with 2 stored and 3 in use before the move, the player gets 2.
        // sensitivityBeforeMove_ starts at -1, meaning nothing was saved yet, so a saved 0 still
        // counts as a value.
        if (prefs.hasKey(kStoredSensitivity)) look->sensitivity = prefs.getFloat(kStoredSensitivity);
        else if (sensitivityBeforeMove_ >= 0.0f) look->sensitivity = sensitivityBeforeMove_;
    }
}

// endMove makes isAgentMove false, so the next OnTick reads the Crouch button again and thereby
// ends the one-frame crouch.
void InputControl::arrive() {
    endMove();
    crouchHold = true;  // one frame: the walker crouches on its rising edge
    world().log().write("InputControl: arrived at " + (playerLastPos ? playerLastPos->path() : std::string("(gone)")));
    openArrivalHints();
}

// Reached from PlayerMove and also from the preparation, when the path is gone after the second
// wait. No crouch and no hints follow, as no position was reached.
void InputControl::abandonMove(const char* why) {
    endMove();
    world().log().write("InputControl " + object().path() + ": route move " + why + "; the player stands");
}

// The wave that counts is the one open at arrival, which need not be the one open when the move
// was asked for. A stored key keeps its hint closed; the keys are read here, not written.
void InputControl::openArrivalHints() {
    InGameController* controller = InGameController::Instance();
    if (controller == nullptr || controller->levelNo != 0) return;
    const Level_Manager* director = controller->LevelManager ? controller->LevelManager.get() : Level_Manager::lvlManager();
    InGameTutorial* tutorial = controller->GameTutorail.get();
    if (director == nullptr || tutorial == nullptr) return;
    const rf::PrefsStore& prefs = world().prefs();
    if (director->CurrentWave == 0 && !prefs.hasKey("TutorialPanel_Crouching"))
        startSequence(tutorial->OpenThisPanel("Crouching", kCrouchHintDelay));
    else if (director->CurrentWave == 2 && !prefs.hasKey("TutorialPanel_Grenade"))
        startSequence(tutorial->OpenThisPanel("Grenade", kGrenadeHintDelay));
}

// grenadeHold is a state, not an event: once set by a press it stays true until the release,
// unless dropGrenadeHoldWithoutStock ends it earlier.
void InputControl::GrenadeThrow(bool throwGrenade) {
    WeaponsStoreController* catalogue = WeaponsStoreController::Instance();
    if (catalogue != nullptr && catalogue->GetGrenadeCount() > 0) {
        grenadeHold = throwGrenade;
        return;
    }
    grenadeHold = false;  // pressed or released: out of grenades, more are offered
    if (!ref_InGameUIController) ref_InGameUIController = world().findObjectOfType<InGameUIController>();
    if (InGameUIController* hud = ref_InGameUIController.get()) hud->OpenGrenadeVideoPanel();
    else world().log().write("InputControl: no grenades and no InGameUIController to offer more");
}

// The strings are the names content and the console use, independent of the C++ names, so renaming
// a member should leave its string as it is.
void InputControl::describe(rf::TypeBuilder<InputControl>& t) {
    using I = InputControl;
    t.field("playerComponent", &I::playerComponent);
    t.field("fireHold", &I::fireHold);
    t.field("firePress", &I::firePress);
    t.field("reloadPress", &I::reloadPress);
    t.field("fireModePress", &I::fireModePress);
    t.field("jumpHold", &I::jumpHold);
    t.field("jumpPress", &I::jumpPress);
    t.field("crouchHold", &I::crouchHold);
    t.field("proneHold", &I::proneHold);
    t.field("sprintHold", &I::sprintHold);
    t.field("zoomHold", &I::zoomHold);
    t.field("zoomPress", &I::zoomPress);
    t.field("leanLeftHold", &I::leanLeftHold);
    t.field("leanRightHold", &I::leanRightHold);
    t.field("useHold", &I::useHold);
    t.field("usePress", &I::usePress);
    t.field("usePressUp", &I::usePressUp);
    t.field("toggleCameraHold", &I::toggleCameraHold);
    t.field("toggleCameraDown", &I::toggleCameraDown);
    t.field("grenadeHold", &I::grenadeHold);
    t.field("deadzonePress", &I::deadzonePress);
    t.field("meleePress", &I::meleePress);
    t.field("flashlightPress", &I::flashlightPress);
    t.field("holsterPress", &I::holsterPress);
    t.field("dropPress", &I::dropPress);
    t.field("bulletTimePress", &I::bulletTimePress);
    t.field("moveHold", &I::moveHold);
    t.field("movePress", &I::movePress);
    t.field("throwHold", &I::throwHold);
    t.field("helpPress", &I::helpPress);
    t.field("menuPress", &I::menuPress);
    t.field("pausePress", &I::pausePress);
    t.field("selectNextPress", &I::selectNextPress);
    t.field("selectPrevPress", &I::selectPrevPress);
    t.field("selectGrenPress", &I::selectGrenPress);
    t.field("selectWeap1Press", &I::selectWeap1Press);
    t.field("selectWeap2Press", &I::selectWeap2Press);
    t.field("selectWeap3Press", &I::selectWeap3Press);
    t.field("selectWeap4Press", &I::selectWeap4Press);
    t.field("selectWeap5Press", &I::selectWeap5Press);
    t.field("selectWeap6Press", &I::selectWeap6Press);
    t.field("selectWeap7Press", &I::selectWeap7Press);
    t.field("selectWeap8Press", &I::selectWeap8Press);
    t.field("selectWeap9Press", &I::selectWeap9Press);
    t.field("selectWeap0Press", &I::selectWeap0Press);
    t.field("mouseWheel", &I::mouseWheel);
    t.field("leftHold", &I::leftHold);
    t.field("rightHold", &I::rightHold);
    t.field("forwardHold", &I::forwardHold);
    t.field("backHold", &I::backHold);
    t.field("moveXButton", &I::moveXButton);
    t.field("moveYButton", &I::moveYButton);
    t.field("deadzone", &I::deadzone);
    t.field("moveInput", &I::moveInput);
    t.field("lookInput", &I::lookInput);
    t.field("moveX", &I::moveX);
    t.field("moveY", &I::moveY);
    t.field("lookX", &I::lookX);
    t.field("lookY", &I::lookY);
    t.field("xboxDpadLeftHold", &I::xboxDpadLeftHold);
    t.field("xboxDpadRightHold", &I::xboxDpadRightHold);
    t.field("xboxDpadUpHold", &I::xboxDpadUpHold);
    t.field("xboxDpadDownHold", &I::xboxDpadDownHold);
    t.field("xboxDpadLeftPress", &I::xboxDpadLeftPress);
    t.field("xboxDpadRightPress", &I::xboxDpadRightPress);
    t.field("xboxDpadUpPress", &I::xboxDpadUpPress);
    t.field("xboxDpadDownPress", &I::xboxDpadDownPress);
    t.field("xboxDpadLeftState", &I::xboxDpadLeftState);
    t.field("xboxDpadRightState", &I::xboxDpadRightState);
    t.field("xboxDpadUpState", &I::xboxDpadUpState);
    t.field("xboxDpadDownState", &I::xboxDpadDownState);
    t.field("agent", &I::agent);
    t.field("isAgentMove", &I::isAgentMove);
    t.field("ref_InGameUIController", &I::ref_InGameUIController);
    t.field("ref_Walker", &I::ref_Walker);
    t.field("ref_LookController", &I::ref_LookController);
    t.field("playerLastPos", &I::playerLastPos);
    // The public name leads to the path version, since text can carry a path but not a Ref to a
    // scene object.
    t.method("SetNavMeshAgnetPos", &I::SetNavMeshAgnetPosAt);
    t.method("PlayerMove", &I::PlayerMove);
    t.method("GrenadeThrow", &I::GrenadeThrow);
}
