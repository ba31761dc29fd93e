/*
 * Walks an enemy along a route of waypoints with its navigation agent and, once alerted, runs its
 * combat. The work is a chain of sequences: a step waits, acts and starts its successor, so Stop
 * breaks the chain by cancelling what is running. Route types other than AI go through Move,
 * NextWaypoint and ReachedEnd; the AI type enters at AgentMove, then patrols with
 * AgentNextWaypoint or fights with AgentAlertBeh. The sequences set enemyState and isFiring, and
 * OnTick reads them to turn the body, shoot and reload. StartMove copies the route into waypoints,
 * and currentPoint carries the position from step to step.
 */
#include "enemy/enemy_controller.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "core/log.hpp"
#include "core/object.hpp"
#include "core/random.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "enemy/enemy_master.hpp"
#include "platform/ai/ai.hpp"
#include "platform/render/render.hpp"

namespace {

// Content faults logged once per controller.
enum Warning : std::uint32_t {
    // One bit per kind of fault in the 32-bit warned_ mask. Two faults that share a bit silence
    // each other, so a new kind needs its own unused bit.
    kNoAgent = 1u << 0,
    kNoHub = 1u << 1,
    kBadPausedTime = 1u << 2,
    kBadAttackDelay = 1u << 3,
    kBadWaypointName = 1u << 4,
    kMissingWaypoint = 1u << 5,
    kEmptyRoute = 1u << 6,
    kBadFireDelay = 1u << 7,
    kEmptyScript = 1u << 8,
    kNoLauncher = 1u << 9,
    kNoBullet = 1u << 10,
    kNoTarget = 1u << 11,
    kNoCoverRoute = 1u << 12,
    kNoMuzzle = 1u << 13,
    kEndlessPhase = 1u << 14,
    // The reversed kinds are apart from the bad ones: bad means fewer than two values were given,
    // reversed means the min is above the max and the range is still used.
    kReversedPausedTime = 1u << 15,
    kReversedAttackDelay = 1u << 16,
    kReversedFireDelay = 1u << 17,
    kNoBulletComponent = 1u << 18,
};

constexpr const char* kPrefix = "Enemy_Controller: ";

}  // namespace

// ---------------------------------------------------------------------------------------------
// set-up and per frame

void Enemy_Controller::OnCreate() {
    // A missing agent or hub is logged but not fatal: later uses test the reference again, so the
    // enemy still runs whatever does not need it.
    agent = object().getComponent<rf::NavAgent>();
    if (!agent) warnOnce(kNoAgent, object().path() + " has no NavAgent; it cannot walk its routes");
    // A Target set beforehand wins over the tag lookup. If nothing is tagged yet, target() repeats
    // the lookup at a later use.
    if (!Target) Target = world().findWithTag("Player");
    enemyMaster = object().getComponent<Enemy_Master>();
    if (!enemyMaster) warnOnce(kNoHub, object().path() + " has no Enemy_Master; its events go unheard");
}

// The full clip must be remembered before the first shot, because fireClip itself counts down and
// a reload refills it from totalClip.
void Enemy_Controller::OnBegin() {
    totalClip = fireClip;
    if (onStart) StartMove();
    // Move sets no speed of its own, so routes that are not of the AI type take their walking
    // speed from here.
    if (enemyState == EnemyState::Walking) ChangeSpeed(WalkSpeed);
    else if (enemyState == EnemyState::Running) ChangeSpeed(RunningSpeed);
}

// Per frame part of the AI type. A reload takes precedence over firing and runs to its end even if
// isFiring drops meanwhile; the rifle block is skipped for rocket enemies, whose shots come from
// fireRocket.
void Enemy_Controller::OnTick() {
    if (loopType != LoopType::AI) return;
    Enemy_Master* hub = enemyMaster.get();
    const float dt = world().time().deltaTime;
    if (!isRocketLauncher) {
        if (ReloadAnim) {
            setMuzzleFlash(false);
            if (hub) hub->CallEventEnemyFire(false);
            reloadTime += dt;
            if (reloadTime > ReloadDelay) {
                ReloadAnim = false;
                reloadTime = 0.0f;
            }
        } else if (isFiring) {
            // With FireRate 0.1 and frames of 0.03 s the sum reaches 0.12 on the fourth frame and
            // fires there; the 0.02 over is lost, so the real rate depends on the frame time.
            TimeToFire += dt;
            if (TimeToFire > FireRate) {
                // The remainder is dropped: the next bullet waits a whole FireRate again.
                TimeToFire = 0.0f;
                StartFiring();
                setMuzzleFlash(true);
                if (CanReload) {
                    // A clip of 3 counts 2, 1, 0: the third bullet starts the reload. The clip is
                    // refilled at once, but ReloadAnim holds back the next shot until ReloadDelay
                    // has passed.
                    fireClip -= 1;
                    if (fireClip <= 0) {
                        ReloadAnim = true;
                        fireClip = totalClip;
                        if (hub) hub->CallEventEnemyReload();
                    }
                }
            } else {
                setMuzzleFlash(false);  // the flash shows for one frame per bullet
            }
        } else if (hub) {
            hub->CallEventEnemyFire(false);
        }
    }
    // When a sequence clears isFiring just after a shot, the firing branch no longer runs to
    // switch the flash off, so it is done here.
    if (!isFiring && !RocketLauncher) setMuzzleFlash(false);
    switch (enemyState) {
    case EnemyState::Shooting:
        RotateTowardTarget();
        break;
    case EnemyState::Running:
        if (hub) hub->CallEventEnemyWalking();
        break;
    case EnemyState::Walking:
        // With onStartFiring the enemy shoots while it walks to cover, so the body has to face the
        // target during the walk too.
        if (onStartFiring) RotateTowardTarget();
        if (hub) hub->CallEventEnemyWalking();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// route operations

void Enemy_Controller::StartMove() {
    rf::PathContainer* route = walkingPints.get();
    if (route == nullptr) {
        world().log().write(object().name() + " has no path! Please set Path Container.");
        return;
    }
    waypoints.clear();
    for (rf::Transform* t : route->points()) waypoints.emplace_back(&t->object());
    const int n = length();
    if (n == 0) {
        warnOnce(kEmptyRoute, object().path() + ": its route " + route->object().path() + " has no waypoints");
        return;
    }
    // The clamped value is written back, so an out of range startPoint is corrected for the later
    // GoToWaypoint call as well.
    startPoint = std::clamp(startPoint, 0, n - 1);
    if (reverse) {
        std::reverse(waypoints.begin(), waypoints.end());
        // startPoint counts in route order while currentPoint indexes the reversed list. With 5
        // points and startPoint 1, currentPoint becomes 3, which after the reversal holds the same
        // waypoint.
        currentPoint = n - 1 - startPoint;
    } else {
        currentPoint = startPoint;
    }
    while (static_cast<int>(events.size()) < n) events.emplace_back();
    // The old chain must end before a new one starts; otherwise two chains would advance
    // currentPoint and send the agent to different places.
    Stop();
    if (loopType == LoopType::AI) startSequence(AgentMove(), "AgentMove");
    else startSequence(Move(), "Move");
}

// Sets moveToPath so that the enemy walks to the start of the new route instead of being warped
// there. An empty reference stops the enemy and leaves it standing, since StartMove then finds no
// route.
void Enemy_Controller::SetPath(rf::Ref<rf::PathContainer> newPath) {
    Stop();
    moveToPath = true;
    walkingPints = newPath;
    StartMove();
}

void Enemy_Controller::setPathByName(const std::string& objectPath) {
    rf::SceneObject* o = world().find(objectPath);
    rf::PathContainer* path = o ? o->getComponent<rf::PathContainer>() : nullptr;
    if (path == nullptr)
        world().log().write(kPrefix + object().path() + ": no PathContainer at \"" + objectPath + "\"");
    // Reached after a failed lookup too: the empty reference halts the present walk rather than
    // letting it go on.
    SetPath(rf::Ref<rf::PathContainer>(path));
}

// Cancels the sequences of this component, the resume timer started by Pause among them, and halts
// the agent if it is enabled. Whoever walks again must release the agent with setStopped(false),
// as Move, AgentMove and the go-to methods do.
void Enemy_Controller::Stop() {
    stopAllSequences();
    if (rf::NavAgent* a = agent.get(); a && a->enabled()) a->setStopped(true);
}

// Takes the first point from the route itself, so it does not depend on StartMove having filled
// waypoints. It starts no sequence: the enemy stands there until a caller sets it walking.
void Enemy_Controller::ResetToStart() {
    Stop();
    currentPoint = 0;
    rf::PathContainer* route = walkingPints.get();
    if (route == nullptr) return;
    const std::vector<rf::Transform*> points = route->points();
    if (!points.empty()) warpTo(&points.front()->object());
}

void Enemy_Controller::ChangeSpeed(float value) {
    if (rf::NavAgent* a = agent.get()) a->speed = value;
}

// Holds the enemy in two ways: the halted agent stops a walk in progress, and waiting keeps a step
// from choosing its next point. With seconds at 0 or below no timer starts, and the hold lasts
// until Resume is called.
void Enemy_Controller::Pause(float seconds) {
    waiting = true;
    if (rf::NavAgent* a = agent.get()) a->setStopped(true);
    if (seconds > 0.0f) startSequence(Wait(seconds), "Wait");
}

rf::Sequence Enemy_Controller::Wait(float secs) {
    co_await rf::WaitSeconds{secs};
    Resume();
}

void Enemy_Controller::Resume() {
    waiting = false;
    if (rf::NavAgent* a = agent.get()) a->setStopped(false);
}

// Turns the walk round from where it is. Turning backward with 5 points and currentPoint 3,
// startPoint becomes 2, the point before. Turning forward from reversed index 2, startPoint
// becomes 5 - 2 = 3, the point after. Values past an end, such as -1 from point 0, are clamped in
// StartMove.
void Enemy_Controller::Reverse() {
    reverse = !reverse;
    if (reverse) {
        startPoint = currentPoint - 1;
    } else {
        std::reverse(waypoints.begin(), waypoints.end());
        startPoint = length() - currentPoint;
    }
    moveToPath = true;
    StartMove();
}

// Warps to a point given in route order and walks on from there. On a reversed route of 5, index 1
// becomes 3, so callers pass the unreversed number. NextWaypoint then raises the event of this
// point and heads for the one after it.
void Enemy_Controller::GoToWaypoint(int index) {
    const int n = length();
    if (n == 0) return;
    if (reverse) index = n - 1 - index;
    index = std::clamp(index, 0, n - 1);
    Stop();
    currentPoint = index;
    warpTo(waypointAt(index));
    // Stop() halted the agent; the walk goes on from the new place.
    if (rf::NavAgent* a = agent.get()) a->setStopped(false);
    startSequence(NextWaypoint(), "NextWaypoint");
}

// The counterpart of GoToWaypoint for the AI type: the same warp, but the walk goes on through
// AgentNextWaypoint with its drawn pauses.
void Enemy_Controller::AgentGoToWaypoint(int index) {
    const int n = length();
    if (n == 0) return;
    if (reverse) index = n - 1 - index;
    index = std::clamp(index, 0, n - 1);
    Stop();
    currentPoint = index;
    warpTo(waypointAt(index));
    if (rf::NavAgent* a = agent.get()) a->setStopped(false);
    startSequence(AgentNextWaypoint(), "AgentNextWaypoint");
}

void Enemy_Controller::RandomizeWaypoints() {
    rf::PathContainer* route = walkingPints.get();
    if (route == nullptr) return;
    std::vector<rf::Ref<rf::SceneObject>> ordered;
    for (rf::Transform* t : route->points()) ordered.emplace_back(&t->object());
    waypoints = ordered;
    rf::Random& rand = world().random();
    // Shuffles from the back, swapping slot i with a slot from 0 to i. The upper bound i + 1 is
    // exclusive; a draw equal to it would index past the list on the first pass.
    for (int i = length() - 1; i >= 1; --i) std::swap(waypoints[i], waypoints[rand.range(0, i + 1)]);
    // currentPoint is a place in route order, so the present waypoint is looked up in ordered, not
    // in the shuffled list. Moving it to the front, where rndIndex restarts, keeps the next step,
    // which goes to slot 1, from choosing the point the enemy stands on.
    if (currentPoint >= 0 && currentPoint < static_cast<int>(ordered.size())) {
        rf::SceneObject* here = ordered[currentPoint].get();
        for (auto& w : waypoints)
            if (w.get() == here) {
                std::swap(w, waypoints.front());
                break;
            }
    }
    rndIndex = 0;
}

// Events are stored in route order, so a reversed index is turned back first: with 5 points, index
// 3 raises event 1. Indices without an entry are ignored.
void Enemy_Controller::OnWaypointChange(int index) {
    if (reverse) index = length() - 1 - index;
    if (index < 0 || index >= static_cast<int>(events.size())) return;
    if (!events[index].empty()) events[index].invoke(world());
}

// A forward pass ends at the last index, a backward one, with repeat set, at 0, and a shuffled one
// when rndIndex reaches the last slot. In random mode currentPoint is a route number and tells
// nothing about progress through the shuffle, so the first test leaves that mode out.
bool Enemy_Controller::routeEnded() const {
    const int last = length() - 1;
    return (loopType != LoopType::random && currentPoint == last) || rndIndex == last || (repeat && currentPoint == 0);
}

// ---------------------------------------------------------------------------------------------
// route sequences

rf::Sequence Enemy_Controller::Move() {
    if (rf::NavAgent* a = liveAgent()) {
        a->setStopped(false);
        a->updateRotation = updateRotation;
    }
    if (moveToPath) {
        setDestinationTo(currentPoint);
        co_await WaitForDestination();
    }
    // A random route begins in ReachedEnd because that is where the list is shuffled; NextWaypoint
    // follows from there.
    if (loopType == LoopType::random) {
        startSequence(ReachedEnd(), "ReachedEnd");
    } else if (moveToPath) {
        startSequence(NextWaypoint(), "NextWaypoint");
    } else {
        // Passes startPoint rather than currentPoint because GoToWaypoint does the conversion for
        // reversed routes itself.
        GoToWaypoint(startPoint);
    }
    moveToPath = false;
}

rf::Sequence Enemy_Controller::NextWaypoint() {
    const int n = length();
    if (n == 0) co_return;
    // The event of a point is raised on leaving it, at the start of the next step, not on arrival.
    // A step that ends the chain or resets currentPoint therefore has to raise it itself, as
    // ReachedEnd does.
    OnWaypointChange(currentPoint);
    co_await rf::EndOfFrame{};
    while (waiting) co_await rf::WaitSeconds{0.2f};

    int destination = -1;
    if (loopType == LoopType::random) {
        // Two indices are in play here: rndIndex walks the shuffled list and gives the
        // destination, while currentPoint takes the point's route number for its event. If
        // shuffled slot 1 holds "Waypoint 3", the agent goes to slot 1 and currentPoint becomes 3.
        rndIndex = std::min(rndIndex + 1, n - 1);
        rf::SceneObject* next = waypointAt(rndIndex);
        const int named = next ? indexFromName(next->name()) : -1;
        if (named >= 0) {
            currentPoint = named;
        } else if (next != nullptr) {
            warnOnce(kBadWaypointName, object().path() + ": waypoint " + next->path() +
                                           " of a random route is not named \"Waypoint N\"; its place in the route is used");
            if (rf::PathContainer* route = walkingPints.get()) {
                const auto points = route->points();
                for (std::size_t i = 0; i < points.size(); ++i)
                    if (&points[i]->object() == next) currentPoint = static_cast<int>(i);
            }
        }
        destination = rndIndex;
    } else {
        // The clamp below catches a step past either end, so the index stays within 0 to n - 1.
        currentPoint += (loopType == LoopType::pingPong && repeat) ? -1 : 1;
    }
    currentPoint = std::clamp(currentPoint, 0, n - 1);
    if (destination < 0) destination = currentPoint;
    setDestinationTo(destination);
    co_await WaitForDestination();

    if (routeEnded()) startSequence(ReachedEnd(), "ReachedEnd");
    else startSequence(NextWaypoint(), "NextWaypoint");
}

rf::Sequence Enemy_Controller::AgentMove() {
    // The reaction delay is served once: WaitForAlert is cleared here and no method of this class
    // sets it again, so a second alert starts without it.
    if (isEnemyAert && WaitForAlert) {
        co_await rf::WaitSeconds{AlertTime};
        WaitForAlert = false;
    }
    // The speed follows the state that GetAlert set just before, so the state must be chosen
    // before this sequence starts.
    if (enemyState == EnemyState::Walking) ChangeSpeed(WalkSpeed);
    else if (enemyState == EnemyState::Running || enemyState == EnemyState::Shooting) ChangeSpeed(RunningSpeed);
    if (rf::NavAgent* a = liveAgent()) {
        a->setStopped(false);
        a->updateRotation = updateRotation;
    }
    if (moveToPath) {
        setDestinationTo(currentPoint);
        // Raising isFiring before the wait lets OnTick shoot during the whole walk to the first
        // point.
        if (onStartFiring) {
            if (Enemy_Master* hub = enemyMaster.get()) hub->CallEventEnemyEngage();
            isFiring = true;
        }
        co_await WaitForDestination();
    }
    if (isEnemyAert) {
        // Both ways lead to the firing cycle; WaitInCover first crouches for one AttackDelay.
        if (onStartGoToCover) startSequence(WaitInCover(), "WaitInCover");
        else startSequence(AgentAlertBeh(), "AgentAlertBeh");
    } else if (moveToPath) {
        startSequence(AgentNextWaypoint(), "AgentNextWaypoint");
    } else {
        AgentGoToWaypoint(startPoint);
    }
    moveToPath = false;
}

rf::Sequence Enemy_Controller::AgentNextWaypoint() {
    const int n = length();
    if (n == 0) co_return;
    OnWaypointChange(currentPoint);
    co_await rf::EndOfFrame{};
    // A pause drawn as 0 would start no resume timer and hold the patrol for good: skip it.
    const float pause = drawBetween(PausedTime, "PausedTime", 0.0f);
    // Pause starts the timer that clears waiting, and the loop looks every 0.2 s. A pause of 0.5 s
    // therefore ends at about 0.6 s, the third look.
    if (pause > 0.0f) Pause(pause);
    while (waiting) co_await rf::WaitSeconds{0.2f};

    // With EnemyPingPong off the index keeps rising and is clamped, so a patrol that has reached
    // its last point stays there, raising that point's event on every round.
    currentPoint += (EnemyPingPong && repeat) ? -1 : 1;
    currentPoint = std::clamp(currentPoint, 0, n - 1);
    setDestinationTo(currentPoint);
    co_await WaitForDestination();

    if (routeEnded()) startSequence(ReachedEnd(), "ReachedEnd");
    else startSequence(AgentNextWaypoint(), "AgentNextWaypoint");
}

// Returns once the agent has arrived. The first frame and the pathPending loop let a new path be
// worked out, so the distance is not read too early. Without an agent it goes on waiting frame by
// frame until the sequence is cancelled.
rf::Sequence Enemy_Controller::WaitForDestination() {
    co_await rf::EndOfFrame{};
    while (agent && agent->pathPending()) co_await rf::WaitSeconds{0.2f};
    co_await rf::EndOfFrame{};
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    for (;;) {
        if (rf::NavAgent* a = agent.get()) {
            const float remaining = a->remainingDistance();
            // An infinite distance counts as far. With a stoppingDistance of 0.5, a remaining 0.5
            // is arrival and 0.51 is not. The path must also be Complete, so stopping at the end
            // of a partial path does not count.
            const bool far = std::isinf(remaining) || remaining - a->stoppingDistance > kTiny;
            if (!far && a->pathStatus() == rf::NavPathStatus::Complete) co_return;
        }
        co_await rf::NextFrame{};
    }
}

// Decides what follows a finished pass. An empty route ends the chain at once, which is why
// AgentAlertBeh checks length before coming here.
rf::Sequence Enemy_Controller::ReachedEnd() {
    world().log().write("DesReached");
    const int n = length();
    if (n == 0) co_return;
    switch (loopType) {
    case LoopType::none:
        OnWaypointChange(n - 1);
        co_return;
    case LoopType::loop:
        // Raised here because currentPoint is set to 0 below, so the next step will raise the
        // event of point 0 instead of the last one.
        OnWaypointChange(n - 1);
        if (closeLoop) {
            setDestinationTo(0);
            co_await WaitForDestination();
        } else {
            warpTo(waypointAt(0));
        }
        currentPoint = 0;
        break;
    case LoopType::pingPong:
    case LoopType::AI:
        // With 3 points in pingPong, arrival at 2 sets repeat and the walk goes 1, 0; at 0
        // routeEnded is true again, repeat clears and the walk goes 1, 2.
        repeat = !repeat;
        break;
    case LoopType::random:
        RandomizeWaypoints();
        break;
    }
    if (loopType != LoopType::AI) startSequence(NextWaypoint(), "NextWaypoint");
    else if (isEnemyAert) startSequence(AgentAlertBeh(), "AgentAlertBeh");
    else startSequence(AgentNextWaypoint(), "AgentNextWaypoint");
}

// ---------------------------------------------------------------------------------------------
// alert

void Enemy_Controller::GetAlert() {
    if (isEnemyAert) return;
    isEnemyAert = true;
    if (target() == nullptr)
        warnOnce(kNoTarget, object().path() + " has no Target and there is no object tagged \"Player\"; it fires at nothing");
    // This kind of enemy gets no route: it alternates firing and hiding on the spot in a sequence
    // that restarts itself.
    if (isHideAndFireOnly) {
        enemyState = EnemyState::IdleState;
        Stop();
        if (Enemy_Master* hub = enemyMaster.get()) hub->CallEventEnemyIdle();
        startSequence(AgentHideAndHide(), "AgentHideAndHide");
        return;
    }
    if (onStartFiring && !isRocketLauncher) {
        enemyState = EnemyState::Walking;
        ChangeSpeed(WalkSpeed);
    } else {
        enemyState = EnemyState::Running;
        ChangeSpeed(RunningSpeed);
    }
    Stop();
    moveToPath = true;
    rf::PathContainer* cover = AttackingPoints.get();
    if (loopType == LoopType::AI && (cover == nullptr || cover->points().empty())) {
        // Without cover points it still fights: the cycle runs where it stands.
        warnOnce(kNoCoverRoute, object().path() + " has no cover route (AttackingPoints); it fights where it stands");
        walkingPints = AttackingPoints;
        waypoints.clear();
        // With moveToPath off and waypoints empty, AgentMove skips the walk and goes straight to
        // the firing cycle, which leaves out its movement when length is 0.
        moveToPath = false;
        startSequence(AgentMove(), "AgentMove");
        return;
    }
    walkingPints = AttackingPoints;
    StartMove();
}

// Ends the fight but starts no walk. After a fight from cover, walkingPints still refers to the
// cover route, so a caller that wants the patrol back gives its route through SetPath.
void Enemy_Controller::SetEnemytoDefualtState() {
    isEnemyAert = false;
    isFiring = false;
    Stop();
    enemyState = EnemyState::Walking;
}

// Fires one shot per call; the rate and the clip are kept by OnTick. The hub is told first, so its
// listeners hear of the shot even when no bullet is spawned.
void Enemy_Controller::StartFiring() {
    if (Enemy_Master* hub = enemyMaster.get()) hub->CallEventEnemyFire(true);
    rf::SceneObject* muzzle = bulletSpawn.get();
    if (muzzle == nullptr)
        warnOnce(kNoMuzzle, object().path() + " has no bulletSpawn; its shots leave from its own position");
    const rf::Vec3 from = muzzle ? muzzle->transform().position() : transform().position();
    rf::SceneObject* aimAt = target();
    rf::Quat aim = muzzle ? muzzle->transform().rotation() : transform().rotation();
    if (aimAt != nullptr) {
        const rf::Vec3 to = aimAt->transform().position() - from;
        // A target on top of the muzzle gives no direction, and normalizing a zero vector would
        // yield an invalid rotation; the muzzle's own rotation is kept then.
        if (glm::length(to) > 1e-6f) aim = rf::lookRotation(glm::normalize(to), rf::kUp);
    }
    rf::Random& rand = world().random();
    const float rx = rand.range(-inaccuracy, inaccuracy);
    const float ry = rand.range(-inaccuracy, inaccuracy);
    // The scatter is multiplied on the right, so it tilts the shot about the axes of the aim
    // itself, whichever way the enemy faces.
    fireRotation = aim * rf::eulerToQuat(rf::Vec3(rx, ry, 0.0f));
    if (isRocketLauncher) return;
    if (aimAt == nullptr) return;  // logged at the alert: no shot at nothing
    if (bulletObject.empty()) {
        warnOnce(kNoBullet, object().path() + " has no bulletObject; its rifle fires nothing");
        return;
    }
    rf::SceneObject* bullet = world().spawn(bulletObject, from, fireRotation);
    if (bullet == nullptr) {
        warnOnce(kNoBullet, object().path() + ": its bulletObject does not spawn; its rifle fires nothing");
        return;
    }
    if (auto* b = bullet->getComponent<rf::AiBullet>()) {
        b->damage = Damage;
        // The owner is the enemy's object, so the bullet can tell who shot it.
        b->owner = rf::Ref<rf::SceneObject>(&object());
    } else {
        warnOnce(kNoBulletComponent, object().path() + ": its bulletObject has no AiBullet; its bullets hurt nobody");
    }
}

void Enemy_Controller::RotateTowardTarget() {
    rf::SceneObject* aimAt = target();
    if (aimAt == nullptr) return;
    rf::Transform& self = transform();
    const rf::Vec3 to = aimAt->transform().position() - self.position();
    // The rocket enemy turns at once and with pitch, because its launcher shoots along its own
    // axis and the body does the aiming.
    if (isRocketLauncher) {
        if (glm::length(to) > 1e-6f) self.setRotation(rf::lookRotation(glm::normalize(to)));
        return;
    }
    // The rifle enemy turns about the vertical only, so a higher or lower target does not tilt the
    // body; StartFiring aims the bullet at the true height.
    const rf::Vec3 flat(to.x, 0.0f, to.z);
    if (glm::length(flat) <= 1e-6f) return;
    const rf::Quat goal = rf::lookRotation(glm::normalize(flat));
    // At 0.02 s per frame the body closes 0.2 of the remaining angle; from 0.1 s on the factor is
    // held at 1, so a long frame cannot turn it past the goal.
    const float t = std::clamp(10.0f * world().time().deltaTime, 0.0f, 1.0f);
    self.setRotation(glm::slerp(self.rotation(), goal, t));
}

// Takes a Hide_And_Fire value: 3 means fire crouched, other values stand the enemy up.
void Enemy_Controller::CanCrouching(int i) {
    if (Enemy_Master* hub = enemyMaster.get()) hub->CallEventEnemyCrouching(i == 3);
}

// Reads the next script value into hideAndFire and advances, wrapping at the end: a script of 1, 0
// gives 1, 0, 1 on three calls. The index is checked before use because it may lie outside a
// script that has changed length.
void Enemy_Controller::StateCheck() {
    if (Hide_And_Fire.empty()) {
        // Without a script it still fires and moves on at every cover point.
        warnOnce(kEmptyScript, object().path() + ": Hide_And_Fire is empty; it fires and moves on at every cover point");
        hideAndFire = 0;
        return;
    }
    if (HideAndFireIndex < 0 || HideAndFireIndex >= static_cast<int>(Hide_And_Fire.size())) HideAndFireIndex = 0;
    hideAndFire = Hide_And_Fire[HideAndFireIndex];
    HideAndFireIndex += 1;
    if (HideAndFireIndex >= static_cast<int>(Hide_And_Fire.size())) HideAndFireIndex = 0;
}

rf::Sequence Enemy_Controller::WaitInCover() {
    if (Enemy_Master* hub = enemyMaster.get()) {
        hub->CallEventSetDisengage();
        hub->CallEventEnemyCrouching(true);
    }
    enemyState = EnemyState::IdleState;
    co_await rf::WaitSeconds{drawBetween(AttackDelay, "AttackDelay", 0.0f)};
    startSequence(AgentAlertBeh(), "AgentAlertBeh");
}

// One round at a cover point: fire, then act on the script value. 0 runs to the next point, 1
// hides and fires a second time before reading a new value, 2 hides and stays. Any other value,
// such as 3, goes straight on to the next round. The script 1, 0 thus gives fire, hide, fire, run.
rf::Sequence Enemy_Controller::AgentAlertBeh() {
    StateCheck();
    OnWaypointChange(currentPoint);
    co_await rf::EndOfFrame{};

    // The firing phase.
    if (isRocketLauncher) {
        engage();
        co_await fireRocket();
    } else {
        const float phase = drawBetween(FireDelay, "FireDelay", 1.0f);
        if (phase <= 0.0f)
            warnOnce(kEndlessPhase, object().path() + ": a FireDelay draw of " + rf::formatFloat(phase) +
                                        " s starts no end of the firing phase; it keeps firing");
        // The waiting flag serves as the timer of the firing phase: Pause halts the agent and its
        // Wait clears the flag, while OnTick does the shooting as long as isFiring is set.
        Pause(phase);
        engage();
        while (waiting) co_await rf::WaitSeconds{0.1f};
    }
    isFiring = false;

    if (hideAndFire == 1) {
        co_await hide();
        engage();
        if (isRocketLauncher) co_await fireRocket();
        else co_await rf::WaitSeconds{drawBetween(FireDelay, "FireDelay", 1.0f)};
        // The second volley reads a fresh value, and the tests below act on that one. Another 1
        // hides and starts a new round at the same point; 0 or 2 falls through to the branches
        // that follow.
        StateCheck();
        isFiring = false;
        if (hideAndFire == 1) {
            co_await hide();
            startSequence(AgentAlertBeh(), "AgentAlertBeh");
            co_return;
        }
    }
    if (hideAndFire == 0) {
        if (Enemy_Master* hub = enemyMaster.get()) hub->CallEventSetDisengage();
        CanCrouching(0);
        enemyState = EnemyState::Running;
        const int n = length();
        if (n > 0) {
            // PingPongWhileAttack steers the walk between cover points as EnemyPingPong does for
            // the patrol; both use the same repeat flag, which ReachedEnd flips.
            const int next = (PingPongWhileAttack && repeat) ? currentPoint - 1 : currentPoint + 1;
            currentPoint = std::clamp(next, 0, n - 1);
            setDestinationTo(currentPoint);
            co_await WaitForDestination();
        }
    }
    if (hideAndFire == 2) co_await hide();

    // The length test matters without cover points: routeEnded could be true with repeat set and
    // currentPoint 0, and ReachedEnd would return on the empty route and end the fight.
    if (length() > 0 && routeEnded()) startSequence(ReachedEnd(), "ReachedEnd");
    else startSequence(AgentAlertBeh(), "AgentAlertBeh");
}

// Fires for one phase, crouches for one AttackDelay and starts itself again, so it goes on until
// its sequences are stopped.
rf::Sequence Enemy_Controller::AgentHideAndHide() {
    if (isEnemyAert && WaitForAlert) {
        co_await rf::WaitSeconds{AlertTime};
        WaitForAlert = false;
    }
    Enemy_Master* hub = enemyMaster.get();
    if (hub) {
        hub->CallEventEnemyEngage();
        hub->CallEventEnemyCrouching(false);
    }
    enemyState = EnemyState::Shooting;
    isFiring = true;
    if (isRocketLauncher) co_await fireRocket();
    else co_await rf::WaitSeconds{drawBetween(FireDelay, "FireDelay", 1.0f)};

    isFiring = false;
    // The hub is fetched anew after each wait, because it may have gone while the sequence was
    // suspended; the pointer taken before must not be used again.
    if ((hub = enemyMaster.get())) hub->CallEventEnemyCrouching(true);
    co_await rf::WaitSeconds{0.2f};
    if ((hub = enemyMaster.get())) hub->CallEventSetDisengage();
    enemyState = EnemyState::IdleState;
    co_await rf::WaitSeconds{drawBetween(AttackDelay, "AttackDelay", 0.0f)};
    startSequence(AgentHideAndHide(), "AgentHideAndHide");
}

// Sets the two values OnTick works from, the Shooting state that turns the body and isFiring that
// lets the rifle shoot. hideAndFire must be current, since it decides the crouch.
void Enemy_Controller::engage() {
    if (Enemy_Master* hub = enemyMaster.get()) hub->CallEventEnemyEngage();
    CanCrouching(hideAndFire);
    enemyState = EnemyState::Shooting;
    isFiring = true;
}

// Takes 3.2 s in all: 1 s to turn to the target, 0.2 s between the hub event and the launch, and 2
// s afterwards. For rocket enemies this stands in for the FireDelay draw.
rf::Sequence Enemy_Controller::fireRocket() {
    co_await rf::WaitSeconds{1.0f};
    if (Enemy_Master* hub = enemyMaster.get()) hub->CallEventEnemyRocketLauncher();
    co_await rf::WaitSeconds{0.2f};
    if (WS_WeaponLauncher* launcher = RocketLauncher.get()) {
        launcher->Shoot();  // the launcher aims along its own axis; the body faces the target
    } else {
        warnOnce(kNoLauncher, object().path() + " is a rocket enemy without a RocketLauncher; it fires nothing");
    }
    co_await rf::WaitSeconds{2.0f};
}

// Crouches, disengages 0.2 s later and waits out an AttackDelay. It leaves isFiring alone, so
// callers clear it first or OnTick would go on shooting from cover.
rf::Sequence Enemy_Controller::hide() {
    enemyState = EnemyState::IdleState;
    if (Enemy_Master* hub = enemyMaster.get()) hub->CallEventEnemyCrouching(true);
    co_await rf::WaitSeconds{0.2f};
    if (Enemy_Master* hub = enemyMaster.get()) hub->CallEventSetDisengage();
    co_await rf::WaitSeconds{drawBetween(AttackDelay, "AttackDelay", 0.0f)};
}

void Enemy_Controller::setMuzzleFlash(bool on) {
    if (rf::SceneObject* flash = BulletMuzzle.get())
        if (auto* r = flash->getComponent<rf::MeshRenderer>()) r->setEnabled(on);
}

// Looks for the player again whenever the reference is empty, so a player that appears later is
// picked up. The result may still be null and callers test it.
rf::SceneObject* Enemy_Controller::target() {
    if (!Target) Target = world().findWithTag("Player");
    return Target.get();
}

// ---------------------------------------------------------------------------------------------
// helpers

rf::SceneObject* Enemy_Controller::waypointAt(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    return waypoints[index].get();
}

bool Enemy_Controller::setDestinationTo(int index) {
    rf::SceneObject* w = waypointAt(index);
    if (w == nullptr) {
        warnOnce(kMissingWaypoint, object().path() + ": waypoint " + std::to_string(index) + " of its route is gone");
        return false;
    }
    rf::NavAgent* a = liveAgent();
    return a != nullptr && a->setDestination(w->transform().position());
}

bool Enemy_Controller::warpTo(rf::SceneObject* waypoint) {
    rf::NavAgent* a = liveAgent();
    if (waypoint == nullptr || a == nullptr) return false;
    return a->warp(waypoint->transform().position());
}

// Accepts the stem followed by digits up to the end of the name: "Waypoint 12" gives 12, while
// "Waypoint ", "Waypoint 3a" and "Waypoint -2" give -1. from_chars stops at the first character it
// cannot read, hence the test that it reached the end.
int Enemy_Controller::indexFromName(const std::string& name) {
    constexpr std::string_view kStem = "Waypoint ";
    if (name.size() <= kStem.size() || std::string_view(name).substr(0, kStem.size()) != kStem) return -1;
    int value = -1;
    const char* first = name.data() + kStem.size();
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || value < 0) return -1;
    return value;
}

// Draws a duration from a [min, max] pair. With fewer than two values it returns the fallback, 0
// to skip the step or 1 for a firing phase. A pair of 3, 1 is read as 1 to 3. The field name must
// be one of the three tested here, as other names are logged under the FireDelay bits.
float Enemy_Controller::drawBetween(const std::vector<float>& range, const char* field, float fallback) {
    const std::string_view name(field);
    if (range.size() < 2) {
        const std::uint32_t bit = name == "PausedTime" ? kBadPausedTime : name == "AttackDelay" ? kBadAttackDelay : kBadFireDelay;
        warnOnce(bit, object().path() + ": " + field + " needs two values [min, max]; " +
                          (fallback > 0.0f ? "its phases last " + rf::formatFloat(fallback) + " s" : "the step is skipped"));
        return fallback;
    }
    float lo = range[0];
    float hi = range[1];
    if (lo > hi) {
        const std::uint32_t bit = name == "PausedTime"    ? kReversedPausedTime
                                  : name == "AttackDelay" ? kReversedAttackDelay
                                                          : kReversedFireDelay;
        warnOnce(bit, object().path() + ": " + field + " has its min above its max; they are read the other way round");
        std::swap(lo, hi);
    }
    return world().random().range(lo, hi);
}

rf::NavAgent* Enemy_Controller::liveAgent() {
    rf::NavAgent* a = agent.get();
    if (a == nullptr) warnOnce(kNoAgent, object().path() + " has no NavAgent; it cannot walk its routes");
    return a;
}

// Tests the bit and not the text, so a later message with the same bit is dropped even if it names
// another waypoint or cause.
void Enemy_Controller::warnOnce(std::uint32_t bit, const std::string& message) {
    if ((warned_ & bit) != 0) return;
    warned_ |= bit;
    world().log().write(kPrefix + message);
}

// ---------------------------------------------------------------------------------------------
// description

void Enemy_Controller::describe(rf::TypeBuilder<Enemy_Controller>& t) {
    using C = Enemy_Controller;
    // Fields and methods are registered under these strings, so renaming a member does not change
    // the name it is known by; the odd spellings are part of those names.
    t.field("walkingPints", &C::walkingPints);
    t.field("AttackingPoints", &C::AttackingPoints);
    t.field("onStart", &C::onStart);
    t.field("moveToPath", &C::moveToPath);
    t.field("reverse", &C::reverse);
    t.field("startPoint", &C::startPoint);
    t.field("currentPoint", &C::currentPoint);
    t.field("closeLoop", &C::closeLoop);
    t.field("updateRotation", &C::updateRotation);
    t.field("events", &C::events);
    t.field("loopType", &C::loopType);
    t.field("enemyState", &C::enemyState);
    t.field("isEnemyAert", &C::isEnemyAert);
    t.field("AlertTime", &C::AlertTime);
    t.field("EnemyPingPong", &C::EnemyPingPong);
    t.field("PingPongWhileAttack", &C::PingPongWhileAttack);
    t.field("WalkSpeed", &C::WalkSpeed);
    t.field("RunningSpeed", &C::RunningSpeed);
    t.field("FireRate", &C::FireRate);
    t.field("ReloadDelay", &C::ReloadDelay);
    t.field("fireClip", &C::fireClip);
    t.field("isRocketLauncher", &C::isRocketLauncher);
    t.field("RocketLauncher", &C::RocketLauncher);
    t.field("bulletObject", &C::bulletObject);
    t.field("Damage", &C::Damage);
    t.field("inaccuracy", &C::inaccuracy);
    t.field("totalClip", &C::totalClip);
    t.field("onStartFiring", &C::onStartFiring);
    t.field("onStartGoToCover", &C::onStartGoToCover);
    t.field("CanReload", &C::CanReload);
    t.field("ReloadAnim", &C::ReloadAnim);
    t.field("isHideAndFireOnly", &C::isHideAndFireOnly);
    t.field("PausedTime", &C::PausedTime);
    t.field("AttackDelay", &C::AttackDelay);
    t.field("FireDelay", &C::FireDelay);
    t.field("Hide_And_Fire", &C::Hide_And_Fire);
    // From here on mostly running state is registered rather than settings: values such as
    // waypoints and currentPoint are overwritten by StartMove.
    t.field("waypoints", &C::waypoints);
    t.field("repeat", &C::repeat);
    t.field("agent", &C::agent);
    t.field("rndIndex", &C::rndIndex);
    t.field("waiting", &C::waiting);
    t.field("enemyMaster", &C::enemyMaster);
    t.field("Target", &C::Target);
    t.field("bulletSpawn", &C::bulletSpawn);
    t.field("BulletMuzzle", &C::BulletMuzzle);
    t.field("fireRotation", &C::fireRotation);
    t.field("TimeToFire", &C::TimeToFire);
    t.field("reloadTime", &C::reloadTime);
    t.field("isFiring", &C::isFiring);
    t.field("WaitForAlert", &C::WaitForAlert);
    t.field("HideAndFireIndex", &C::HideAndFireIndex);
    t.field("hideAndFire", &C::hideAndFire);

    t.method("StartMove", &C::StartMove);
    // The bound name leads to the variant that takes an object path; SetPath itself takes a
    // reference and is not bound.
    t.method("SetPath", &C::setPathByName);
    t.method("Stop", &C::Stop);
    t.method("ResetToStart", &C::ResetToStart);
    t.method("ChangeSpeed", &C::ChangeSpeed);
    // Two methods are bound under the one name Pause; the second is the one that takes the
    // seconds.
    t.method("Pause", &C::pauseNow);
    t.method("Pause", &C::Pause);
    t.method("Wait", &C::Wait);
    t.method("Resume", &C::Resume);
    t.method("Reverse", &C::Reverse);
    t.method("GoToWaypoint", &C::GoToWaypoint);
    t.method("AgentGoToWaypoint", &C::AgentGoToWaypoint);
    t.method("RandomizeWaypoints", &C::RandomizeWaypoints);
    t.method("OnWaypointChange", &C::OnWaypointChange);
    t.method("Move", &C::Move);
    t.method("NextWaypoint", &C::NextWaypoint);
    t.method("AgentMove", &C::AgentMove);
    t.method("AgentNextWaypoint", &C::AgentNextWaypoint);
    t.method("WaitForDestination", &C::WaitForDestination);
    t.method("ReachedEnd", &C::ReachedEnd);
    t.method("GetAlert", &C::GetAlert);
    t.method("SetEnemytoDefualtState", &C::SetEnemytoDefualtState);
    t.method("StartFiring", &C::StartFiring);
    t.method("RotateTowardTarget", &C::RotateTowardTarget);
    t.method("CanCrouching", &C::CanCrouching);
    t.method("StateCheck", &C::StateCheck);
    t.method("WaitInCover", &C::WaitInCover);
    t.method("AgentAlertBeh", &C::AgentAlertBeh);
    t.method("AgentHideAndHide", &C::AgentHideAndHide);
    t.method("RouteEnded", &C::routeEnded);
    t.method("IsAlerted", &C::isAlerted);
}
