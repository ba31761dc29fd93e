#pragma once
// InputControl: the bridge between the touch controls (and the desktop's keys and mouse, which
// drive the same input names) and the first-person player package, and the walk along the
// level's route.
//
// Every frame (OnTick) it reads the input package's named axes and buttons into its input
// record (the rf::FpsInput it is made of) and copies that record into the player's, which the
// player's walker, look controller and weapons act on later in the same frame:
//   "Mouse X"/"Mouse Y" -> lookX/lookY      "Fire" -> firePress             "Reload" -> reloadPress
//   "Zoom", "Xbox L Trigger" -> zoomHold/zoomPress   "Crouch" -> crouchHold   "Jump" -> jumpHold/Press
//   "Fire Mode", "Prone", "Select Next Weapon", "Mouse Scroll Wheel"        "Grenade" -> GrenadeThrow
// The player walks only along the route (moveXButton/moveYButton); no stick or key walks it.
// fireHold is only ever cleared here: each press of "Fire" is one pull of the trigger.
//
// Route moves: SetNavMeshAgnetPos sends the player to a route position. After 1 s the player's
// NavAgent (on this object; set updatePosition and updateRotation off, the walker moves the
// body) plans the way, 0.5 s later the move starts: each frame the agent's desired velocity in
// the player's own frame becomes the walking input and the look input (the view turns toward
// the way ahead), at look sensitivity 6, sprinting. Within 1 unit of the end the move is over:
// the agent stops, the stored "Sensitivity" comes back, the player crouches (crouchHold for one
// frame) and the first level's crouch and grenade hints are due. While moving, zoom and reload
// are ignored. A position the agent cannot reach is not walked to: the player keeps standing
// with full control (one log line) and the next route position is accepted as usual.

#include <string>

#include "core/math.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "platform/fps/fps.hpp"
#include "platform/navigation/navigation.hpp"

namespace rf {
class SceneObject;
class Input;
}  // namespace rf
class InGameUIController;

class InputControl : public rf::Component, public rf::FpsInput {
public:
    // Look sensitivity while a route move steers the view.
    static constexpr float kRouteSensitivity = 6.0f;
    // The move is over once the agent has this little way left.
    static constexpr float kArrivalDistance = 1.0f;

    // A route move is under way.
    bool isAgentMove = false;
    // The HUD; looked up by type at OnBegin when empty.
    rf::Ref<InGameUIController> ref_InGameUIController;
    // The player package's look controller; looked up by type at OnCreate when empty.
    rf::Ref<rf::FpsLook> ref_LookController;
    // Last route position the player was sent to; cleared by the director when a level opens.
    rf::Ref<rf::SceneObject> playerLastPos;

    // Finds the look controller.
    void OnCreate() override;
    // Finds the player, its NavAgent and walker on this object, and the HUD.
    void OnBegin() override;
    // Reads this frame's input, steers a route move, and hands the record to the player.
    void OnTick() override;

    // Sends the player to a route position (a sequence the caller owns). The same position
    // twice in a row is refused.
    rf::Sequence SetNavMeshAgnetPos(rf::Ref<rf::SceneObject> targetPos);
    // The same for the object at `targetPath` (for the console and content).
    rf::Sequence SetNavMeshAgnetPosAt(std::string targetPath);
    // One frame of a route move: steering, or the arrival.
    void PlayerMove();
    // The grenade button: pressed (true) or released (false). Without grenades (or without
    // the weapon catalogue) nothing is thrown and the HUD offers a video for grenades, on the
    // release too (so throwing the last one ends in the offer).
    void GrenadeThrow(bool throwGrenade);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<InputControl>& t);

private:
    // Reads the named inputs into the record (no input service: the record keeps its values).
    void readInput(const rf::Input& in);
    // Ends a route move at its target: crouch, sensitivity back, the first level's hints.
    void arrive();
    // Ends a route move that lost its way (no agent or no path): the player just stands.
    void abandonMove(const char* why);
    // Stops and disables the agent, zeroes the walking input, gives the sensitivity back.
    void endMove();
    // The first level's hints after an arrival.
    void openArrivalHints();
    // Stops throwing once the grenade stock is empty.
    void dropGrenadeHoldWithoutStock();
    // Writes `what` once per session of this component.
    void warnOnce(bool& flag, const std::string& what);

    rf::Ref<rf::FpsPlayer> playerComponent;
    rf::Vec2 moveInput{0.0f};  // extra stick input; nothing feeds it
    rf::Vec2 lookInput{0.0f};
    bool xboxDpadLeftState = false;   // d-pad states carried for the player package
    bool xboxDpadRightState = false;
    bool xboxDpadUpState = false;
    bool xboxDpadDownState = false;
    rf::Ref<rf::NavAgent> agent;
    rf::Ref<rf::FpsWalker> ref_Walker;

    float sensitivityBeforeMove_ = -1.0f;  // the look speed to give back when none is stored
    bool warnedNoPlayer_ = false;
    bool warnedNoInput_ = false;
    bool warnedNoWalker_ = false;
    bool warnedNoLook_ = false;
};
