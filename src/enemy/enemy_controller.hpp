#pragma once
// Enemy_Controller: an enemy soldier's behaviour controller, on the enemy's root with its
// NavAgent and hub. This file holds the route half: a route (a PathContainer's waypoints) is
// copied, possibly reversed or shuffled, and walked waypoint to waypoint through the NavAgent
// by TimedSequences, each ending by starting the next:
//
//   StartMove -> Move (loop types none, loop, pingPong, random) -> NextWaypoint ... -> ReachedEnd
//             -> AgentMove (loop type AI: patrol with pauses)  -> AgentNextWaypoint ... -> ReachedEnd
//
// Loop types at the route's end: none stops there; loop goes back to waypoint 0 (walking with
// closeLoop, warping without); pingPong and AI turn round (AI only with EnemyPingPong, else it
// keeps re-targeting the last waypoint); random reshuffles, starting from where it stands.
// WaitForDestination waits until the enemy stands within its stopping distance of a reachable
// destination: an unreachable waypoint holds the enemy there for good. Per-waypoint actions
// (`events`, by route index) run at every waypoint reached and at the route's end.
//
// Combat (loop type AI only): the alert switches the route to the cover route
// (AttackingPoints) and runs to its first point; there the cover cycle AgentAlertBeh plays the
// enemy's Hide_And_Fire script, one value per pass, read cyclically:
//   0 stand up and run on to the next cover point      1 hide, fire again, read the next value
//   2 hide here, then the next pass                    3 fire crouching; other: fire standing
// Firing phases last r(FireDelay) (rifles: bullets every FireRate from the per-frame step, with
// clip and reload) or fire one rocket through RocketLauncher; hiding phases last r(AttackDelay).
// A hide-and-fire-only enemy never moves after its alert (AgentHideAndHide). Every random draw
// comes from the World's seeded random, so a run repeats for the same seed.
//
// Content faults (no route, PausedTime, FireDelay or AttackDelay without two values or with min
// above max, an empty Hide_And_Fire, a rocket enemy without a launcher, no bullet template, no
// target, no cover route, random-route waypoints not named "Waypoint N", no NavAgent) log one
// line naming the enemy; the enemy skips that step and keeps to what it can do.

#include <cstdint>
#include <string>
#include <vector>

#include "core/binding.hpp"
#include "core/component.hpp"
#include "core/math.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "core/spawn_template.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/waypoints/waypoints.hpp"
#include "weapons/ws_weapon_launcher.hpp"

namespace rf {
class SceneObject;
}
class Enemy_Master;

class Enemy_Controller : public rf::Component {
public:
    // What happens at the end of the route.
    enum class LoopType { none = 0, loop = 1, pingPong = 2, random = 3, AI = 4 };
    // Behaviour state; Walking and Running choose the NavAgent's speed.
    enum class EnemyState { Walking = 0, Running = 1, Shooting = 2, ChangePosition = 3, IdleState = 4 };

    // ---- route settings (content) ----
    rf::Ref<rf::PathContainer> walkingPints;     // the route followed; initially the patrol route
    rf::Ref<rf::PathContainer> AttackingPoints;  // the cover route taken when alerted
    bool onStart = false;         // start the route before the first tick
    bool moveToPath = false;      // walk to the start waypoint (false: warp there)
    bool reverse = false;         // follow the route backwards
    int startPoint = 0;           // index of the first waypoint, in route order
    int currentPoint = 0;         // index of the waypoint being walked to
    bool closeLoop = false;       // loop: walk back to waypoint 0 instead of warping
    bool updateRotation = true;   // the NavAgent turns the body along its path
    std::vector<rf::SceneEvent> events;  // per-waypoint actions, by route index (padded to the route)
    LoopType loopType = LoopType::none;
    EnemyState enemyState = EnemyState::Walking;
    float AlertTime = 0.0f;       // seconds waited after the alert before moving (once)
    bool EnemyPingPong = false;   // loop type AI: walk the patrol route back and forth
    bool PingPongWhileAttack = false;  // walk the cover route back and forth
    float WalkSpeed = 1.0f;       // NavAgent speed while walking
    float RunningSpeed = 4.0f;    // NavAgent speed while running

    // ---- combat settings (content) ----
    float FireRate = 0.09f;       // seconds between two bullets
    float ReloadDelay = 1.5f;     // seconds a reload lasts
    int fireClip = 5;             // bullets left in the clip (content sets the clip size)
    bool isRocketLauncher = false;  // fires rockets through RocketLauncher instead of bullets
    rf::Ref<WS_WeaponLauncher> RocketLauncher;  // the weapon launcher of a rocket enemy
    rf::SpawnTemplate bulletObject;         // bullet spawned per shot
    float Damage = 4.0f;          // damage carried by each bullet
    float inaccuracy = 1.0f;      // largest aim error per axis, degrees
    bool onStartFiring = false;   // fire while running to the first cover point
    bool onStartGoToCover = false;  // hide at the first cover point before firing
    bool CanReload = false;       // the clip empties and reloads
    bool isHideAndFireOnly = false;  // on alert, stay and alternate firing and hiding
    std::vector<float> PausedTime;   // [min, max] seconds to stand at each patrol waypoint (AI)
    std::vector<float> AttackDelay;  // [min, max] seconds of one hide phase
    std::vector<float> FireDelay;    // [min, max] seconds of one rifle firing phase
    std::vector<int> Hide_And_Fire;  // the fire-and-hide script, read cyclically
    rf::Ref<rf::SceneObject> Target;       // what the enemy shoots at; the "Player" when empty
    rf::Ref<rf::SceneObject> bulletSpawn;  // muzzle point bullets leave from
    rf::Ref<rf::SceneObject> BulletMuzzle;  // muzzle-flash object (its MeshRenderer is switched)

    // ---- working state (read and set through the console too) ----
    std::vector<rf::Ref<rf::SceneObject>> waypoints;  // working copy of the route, maybe reversed or shuffled
    bool repeat = false;          // walking backwards (ping-pong)
    rf::Ref<rf::NavAgent> agent;  // the enemy's NavAgent (same object)
    int rndIndex = 0;             // position in the shuffled order (loop type random)
    bool waiting = false;         // paused
    rf::Ref<Enemy_Master> enemyMaster;  // the enemy's hub (same object)
    int totalClip = 0;            // clip size, copied from fireClip before the first tick
    bool ReloadAnim = false;      // a reload is in progress
    rf::Quat fireRotation = rf::identityQuat();  // aim of the latest shot
    float TimeToFire = 0.0f;      // time since the latest bullet
    float reloadTime = 0.0f;      // time spent in the current reload
    bool isFiring = false;        // a firing phase is on
    bool WaitForAlert = true;     // the alert delay has not been waited yet
    int HideAndFireIndex = 0;     // next position read in Hide_And_Fire
    int hideAndFire = 0;          // the script value in force

    // ---- hooks ----
    // Takes the NavAgent, the target (the "Player" when empty) and the hub.
    void OnCreate() override;
    // Copies the clip size, starts the route when onStart, sets the speed of the state.
    void OnBegin() override;
    // Loop type AI: rifle bullets, clip and reload, the muzzle flash, turning toward the target;
    // walking states raise EventEnemyWalking (the animation's speed follows).
    void OnTick() override;

    // ---- route operations ----
    // Loads walkingPints into the working copy and starts it (AgentMove for AI, else Move).
    void StartMove();
    // Stops, then walks to and follows `newPath` from its start.
    void SetPath(rf::Ref<rf::PathContainer> newPath);
    // Ends every sequence of this controller and stops the NavAgent.
    void Stop();
    // Stops and warps to the route's first waypoint (route order).
    void ResetToStart();
    // NavAgent speed = value.
    void ChangeSpeed(float value);
    // Stops the NavAgent and marks the enemy waiting; seconds > 0 starts the resume timer.
    void Pause(float seconds = 0.0f);
    // Waits `secs` seconds, then resumes.
    rf::Sequence Wait(float secs = 0.0f);
    // Clears waiting and lets the NavAgent walk on (a pending Wait keeps running).
    void Resume();
    // Turns round on the route and walks on from where it is.
    void Reverse();
    // Warps to waypoint `index` (mirrored when reverse) and walks on from there.
    void GoToWaypoint(int index);
    // The same for loop type AI.
    void AgentGoToWaypoint(int index);
    // Shuffles the route (seeded), the waypoint the enemy stands at first.
    void RandomizeWaypoints();
    // Runs the action of waypoint `index` (mirrored when reverse), if it has one.
    void OnWaypointChange(int index);

    // ---- route sequences (started by this controller) ----
    rf::Sequence Move();
    rf::Sequence NextWaypoint();
    rf::Sequence AgentMove();
    rf::Sequence AgentNextWaypoint();
    rf::Sequence WaitForDestination();
    rf::Sequence ReachedEnd();

    // ---- alert ----
    // Alerts the enemy once: it switches to its cover route and runs to its first point.
    void GetAlert();
    // Clears the alert, ends every sequence and leaves the enemy standing, state Walking.
    void SetEnemytoDefualtState();
    // The enemy is alerted.
    bool isAlerted() const { return isEnemyAert; }
    // One shot: raises EventEnemyFire(true) and aims at the target with a random error of up
    // to `inaccuracy` degrees per axis; rifles spawn a bullet carrying Damage along that aim.
    void StartFiring();
    // Turns toward the target (rockets: at once, pitch included; rifles: smoothly, level).
    void RotateTowardTarget();
    // Raises EventEnemyCrouching with (i == 3).
    void CanCrouching(int i);
    // Reads the next value of the fire-and-hide script into hideAndFire.
    void StateCheck();
    // Hides at the first cover point, then starts the cover cycle.
    rf::Sequence WaitInCover();
    // One pass of the cover cycle at the current cover point; ends by starting the next.
    rf::Sequence AgentAlertBeh();
    // One fire-and-hide pass of a hide-and-fire-only enemy; ends by starting the next.
    rf::Sequence AgentHideAndHide();

    // The route has ended (shared end test of the walking sequences).
    bool routeEnded() const;
    // Number of waypoints in the working copy.
    int length() const { return static_cast<int>(waypoints.size()); }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<Enemy_Controller>& t);

private:
    // Sets the NavAgent destination to waypoints[index]; false (logged) when it cannot.
    bool setDestinationTo(int index);
    bool warpTo(rf::SceneObject* waypoint);
    rf::SceneObject* waypointAt(int index) const;
    // The route index a "Waypoint N" name stands for; -1 when it is not of that form.
    static int indexFromName(const std::string& name);
    // A uniform draw in [range[0], range[1]]; `fallback` (logged once) without two values.
    // Min above max is logged once and drawn between them the other way round.
    float drawBetween(const std::vector<float>& range, const char* field, float fallback);
    // "Engage": EventEnemyEngage, crouch by the script value, Shooting, isFiring.
    void engage();
    // The rocket of a firing phase: 1 s, EventEnemyRocketLauncher, 0.2 s, Shoot, 2 s.
    rf::Sequence fireRocket();
    // The hide of a cover pass: IdleState, crouch, 0.2 s, disengage, r(AttackDelay).
    rf::Sequence hide();
    // Switches the muzzle flash's renderer.
    void setMuzzleFlash(bool on);
    // The target, looked up again by the "Player" tag while it is empty.
    rf::SceneObject* target();
    rf::NavAgent* liveAgent();
    void warnOnce(std::uint32_t bit, const std::string& message);
    // Bound "SetPath": the PathContainer of the object at a world path.
    void setPathByName(const std::string& objectPath);
    // Bound "Pause" with no argument.
    void pauseNow() { Pause(0.0f); }

    bool isEnemyAert = false;  // alerted; set once by GetAlert
    std::uint32_t warned_ = 0;  // content faults already logged
};

namespace rf {
template <>
struct EnumNames<Enemy_Controller::LoopType> {
    static constexpr std::array names{std::string_view("none"), std::string_view("loop"),
                                      std::string_view("pingPong"), std::string_view("random"),
                                      std::string_view("AI")};
};
template <>
struct EnumNames<Enemy_Controller::EnemyState> {
    static constexpr std::array names{std::string_view("Walking"), std::string_view("Running"),
                                      std::string_view("Shooting"), std::string_view("ChangePosition"),
                                      std::string_view("IdleState")};
};
}  // namespace rf
