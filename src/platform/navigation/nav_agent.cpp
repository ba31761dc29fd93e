// NavAgent: placement on the mesh, path planning and the per-frame walk along a Detour corridor.
//
// Index
//   1. motion state and helpers
//   2. description and lifetime
//   3. operations (setDestination, warp, resetPath)
//   4. placement and following the object
//   5. the frame step

#include "platform/navigation/nav_agent.hpp"

#include <algorithm>
#include <cmath>
#include <recastnavigation/DetourPathCorridor.h>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/navigation/nav_query.hpp"
#include "platform/navigation/nav_service.hpp"

namespace rf {

// ---- 1. motion state and helpers ----

namespace {

constexpr int kMaxCorners = 64;
// Resting this close beyond the stopping distance counts as there.
constexpr float kArriveSlack = 1e-4f;
// Object moves smaller than this are the agent's own rounding, not an outside move.
constexpr float kMovedEpsilon = 1e-4f;

Vec3 flat(Vec3 v) {
    v.y = 0.0f;
    return v;
}

Vec3 toVec(const float* p) { return Vec3(p[0], p[1], p[2]); }

std::string describePoint(const Vec3& v) {
    return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
}

float approach(float value, float goal, float maxDelta) {
    if (value < goal) return std::min(goal, value + maxDelta);
    return std::max(goal, value - maxDelta);
}

// Fastest speed from which slowing by `accel` per second, in frames of `dt`, stops within
// `distance`: solves v^2 / 2a + v dt / 2 = distance (the per-frame steps summed).
float brakingSpeed(float distance, float accel, float dt) {
    if (!(accel > 0.0f)) return 0.0f;  // an agent that cannot change speed never starts
    // With distance 1 and accel 8, a dt near 0 gives 8 * sqrt(0.25) = 4; at dt 0.02 it is about
    // 3.92, a little lower because the speed drops in steps and not continuously.
    return accel * (std::sqrt(dt * dt * 0.25f + 2.0f * distance / accel) - dt * 0.5f);
}

// A setting as used by the motion: finite and not negative, else 0.
float usable(float v) { return std::isfinite(v) && v >= 0.0f ? v : 0.0f; }

}  // namespace

// The Detour state of one agent, kept behind a pointer so that the header needs no Detour types.
// The corridor holds the position, the target and the polygons between them; corners, flags and
// polys are parallel arrays filled by findCorners in measure(), valid up to cornerCount.
struct NavAgentMotion {
    dtPathCorridor corridor;
    float corners[3 * kMaxCorners];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    int cornerCount = 0;

    NavAgentMotion() { corridor.init(NavQuery::kMaxPathPolys); }
    Vec3 pos() const { return toVec(corridor.getPos()); }
    Vec3 corner(int i) const { return toVec(&corners[3 * i]); }
    void resetAt(dtPolyRef ref, const Vec3& p) { corridor.reset(ref, asFloats(p)); }
    // Back to a corridor of the one polygon the agent stands on.
    void dropPath() {
        const Vec3 p = pos();
        corridor.reset(corridor.getFirstPoly(), asFloats(p));
        cornerCount = 0;
    }
    // Walks `distance` along pos -> corners over the mesh, corner by corner so that it keeps to
    // the path instead of cutting across a turn. Returns the distance actually covered.
    float walk(float distance, NavQuery& q) {
        float covered = 0.0f;
        // With corners 1 and 3 units along the path and distance 2, the first pass reaches the
        // first corner and leaves 1; the second goes halfway to the next corner and leaves -1,
        // which ends the loop.
        for (int i = 0; i < cornerCount && distance > 0.0f; ++i) {
            const Vec3 p = pos(), c = corner(i);
            const float d = glm::distance(p, c);
            const Vec3 to = d > distance ? p + (c - p) * (distance / d) : c;
            corridor.movePosition(asFloats(to), &q.detour(), &q.filter());
            // Measured from where the corridor really ended, since movePosition is held back by
            // mesh edges and may fall short of the point asked for.
            covered += glm::distance(p, pos());
            distance -= d;
        }
        return covered;
    }
};

// ---- 2. description and lifetime ----

NavAgent::NavAgent() = default;
NavAgent::~NavAgent() = default;

void NavAgent::describe(TypeBuilder<NavAgent>& t) {
    t.field("speed", &NavAgent::speed);
    t.field("acceleration", &NavAgent::acceleration);
    t.field("angularSpeed", &NavAgent::angularSpeed);
    t.field("stoppingDistance", &NavAgent::stoppingDistance);
    t.field("updateRotation", &NavAgent::updateRotation);
    t.field("updatePosition", &NavAgent::updatePosition);
    t.field("radius", &NavAgent::radius);
    t.field("height", &NavAgent::height);
    t.field("autoBraking", &NavAgent::autoBraking);
    t.method("SetDestination", &NavAgent::SetDestination);
    t.method("Warp", &NavAgent::Warp);
    t.method("ResetPath", &NavAgent::ResetPath);
    t.method("SetStopped", &NavAgent::SetStopped);
    t.method("IsStopped", &NavAgent::IsStopped);
    t.method("RemainingDistance", &NavAgent::RemainingDistance);
    t.method("PathStatus", &NavAgent::PathStatus);
    t.method("HasPath", &NavAgent::HasPath);
    t.method("IsOnNavMesh", &NavAgent::IsOnNavMesh);
}

Navigation* NavAgent::service() const { return registeredWith_ ? registeredWith_ : world().service<Navigation>(); }

std::string NavAgent::where() const { return "NavAgent on " + object().path(); }

void NavAgent::OnActivate() {
    if (Navigation* nav = service()) {
        nav->addAgent(*this);
        if (nav->hasNavMesh()) ensurePlaced();
    }
}

void NavAgent::OnDeactivate() {
    if (registeredWith_ != nullptr) registeredWith_->removeAgent(*this);
    // Must run while onMesh_ is still set, or the corridor would keep its old polygons. The flags
    // are reset after it so that the next activation tries to place the agent again and may log
    // again.
    clearPath();
    onMesh_ = false;
    placementTried_ = false;
    offMeshLogged_ = false;
    currentSpeed_ = 0.0f;
    velocity_ = Vec3(0.0f);
}

// ---- 3. operations ----

bool NavAgent::refuseWhenInactive(const char* operation) {
    if (isActiveAndEnabled()) return false;
    world().log().write(std::string("navigation: ") + operation + " on the inactive " + where() + " is ignored");
    return true;
}

bool NavAgent::setDestination(const Vec3& target) {
    if (refuseWhenInactive("SetDestination")) return false;
    if (!isFinite(target)) {
        world().log().write("navigation: " + where() + " refused destination " + describePoint(target) +
                            " (not a finite point)");
        return false;
    }
    if (!ensurePlaced()) return false;
    // Takes in an outside move made since the last frame, so that the path starts where the object
    // is now; dt 0 leaves velocity_ alone. The move may have taken the agent off the mesh, hence
    // the onMesh_ test below.
    followObject(0.0f);
    return onMesh_ && plan(target);
}

Vec3 NavAgent::destination() const { return hasPath_ ? pathEnd_ : transform().position(); }

void NavAgent::resetPath() {
    if (refuseWhenInactive("ResetPath")) return;
    clearPath();
    currentSpeed_ = 0.0f;
    velocity_ = Vec3(0.0f);
}

bool NavAgent::warp(const Vec3& position) {
    if (refuseWhenInactive("Warp")) return false;
    if (!isFinite(position)) {
        world().log().write("navigation: " + where() + " refused warp to " + describePoint(position) +
                            " (not a finite point)");
        return false;
    }
    // Done first, while the agent still counts as placed; with hasPath_ false, ensurePlaced()
    // below has no path to plan again.
    clearPath();
    currentSpeed_ = 0.0f;
    velocity_ = Vec3(0.0f);
    transform().setPosition(position);
    onMesh_ = false;
    placementTried_ = false;
    offMeshLogged_ = false;
    if (!ensurePlaced()) return false;
    transform().setPosition(motion_->pos());  // a warp moves the object even without updatePosition
    lastObjectPosition_ = transform().position();
    return true;
}

bool NavAgent::plan(const Vec3& target) {
    Navigation* nav = service();
    if (nav == nullptr || !onMesh_ || !motion_) return false;
    NavQuery& q = nav->query();
    // Starts from the corridor's own first polygon and position, because setCorridor() keeps that
    // position and needs the new polygon list to begin there. On Invalid nothing has been changed
    // yet, so an earlier path stays in use.
    const NavPlan p = q.plan(motion_->corridor.getFirstPoly(), motion_->pos(), target, nav->settings().snapExtents);
    if (p.status == NavPathStatus::Invalid) {
        world().log().write("navigation: " + where() + " found no path to " + describePoint(target));
        return false;
    }
    motion_->corridor.setCorridor(asFloats(p.end), q.planPolys(), p.polyCount);
    // The raw request is kept beside the reachable end: after a mesh rebuild ensurePlaced() plans
    // to target_ again, so a point that was out of reach may then be reached.
    target_ = target;
    pathEnd_ = p.end;
    status_ = p.status;
    hasPath_ = true;
    measure();
    return true;
}

void NavAgent::clearPath() {
    hasPath_ = false;
    status_ = NavPathStatus::Invalid;
    remaining_ = std::numeric_limits<float>::infinity();
    heading_ = Vec3(0.0f);
    desiredVelocity_ = Vec3(0.0f);
    if (motion_ && onMesh_) motion_->dropPath();
}

// ---- 4. placement and following the object ----

bool NavAgent::ensurePlaced() {
    Navigation* nav = service();
    if (nav == nullptr) return false;
    if (registeredWith_ == nullptr && isActiveAndEnabled()) nav->addAgent(*this);
    if (nav->sceneSwitching()) return false;  // the mesh of the scene being loaded comes next
    if (onMesh_ && meshGeneration_ == nav->meshGeneration()) return true;
    const Vec3 p = transform().position();
    // Polygon refs belong to one mesh, so a rebuild voids both the old placement and an old
    // failure; hasPath_ and target_ survive for the new plan at the end.
    if (meshGeneration_ != nav->meshGeneration()) {
        onMesh_ = false;
        placementTried_ = false;
        meshGeneration_ = nav->meshGeneration();
    }
    // Spares a query per frame while the object rests off the mesh; the exact compare means that
    // the least move tries again.
    if (placementTried_ && p == lastObjectPosition_) return false;  // nothing changed since it failed

    Vec3 reach = nav->settings().snapExtents;
    reach.y = std::max(reach.y, usable(height));
    const std::optional<NavSnap> hit = nav->query().snap(p, reach);
    lastObjectPosition_ = p;
    if (!hit) {
        placementTried_ = true;
        const bool hadPath = hasPath_;
        clearPath();
        if (!offMeshLogged_) {
            world().log().write("navigation: " + where() + " at " + describePoint(p) + " is not on the navmesh" +
                                (nav->hasNavMesh() ? "" : " (none is built)") +
                                (hadPath ? "; its path is dropped" : "") + "; it stays put until moved onto it");
            offMeshLogged_ = true;
        }
        return false;
    }
    if (!motion_) motion_ = std::make_unique<NavAgentMotion>();
    motion_->resetAt(hit->ref, hit->point);
    onMesh_ = true;
    placementTried_ = false;
    offMeshLogged_ = false;
    if (updatePosition) {
        transform().setPosition(hit->point);
        lastObjectPosition_ = transform().position();
    }
    // A path that outlived a mesh rebuild or a long jump no longer fits the corridor just reset,
    // so it is planned anew to the same target or given up.
    if (hasPath_ && !plan(target_)) clearPath();
    return true;
}

void NavAgent::followObject(float dt) {
    if (!onMesh_) return;
    const Vec3 p = transform().position();
    const Vec3 moved = p - lastObjectPosition_;
    if (glm::length(moved) <= kMovedEpsilon) {
        if (!updatePosition && dt > 0.0f) velocity_ = Vec3(0.0f);
        return;
    }
    // dt 0 comes from setDestination(): no time has passed, so there is no velocity to derive. At
    // dt 0.02 a move of 0.1 reads as 5 units per second.
    if (!updatePosition && dt > 0.0f) velocity_ = moved / dt;
    Navigation* nav = service();
    const Vec3 reach = nav->settings().snapExtents;
    // Within snap reach the corridor is dragged over the surface, which keeps the path. For a
    // longer move such a slide could stop at an edge on the way and leave the agent apart from its
    // object.
    if (glm::length(flat(moved)) <= reach.x && std::abs(moved.y) <= std::max(reach.y, usable(height))) {
        NavQuery& q = nav->query();
        motion_->corridor.movePosition(asFloats(p), &q.detour(), &q.filter());
        lastObjectPosition_ = p;
    } else {
        onMesh_ = false;  // a long jump: snap onto the mesh where it landed (re-plans the path)
        ensurePlaced();
        lastObjectPosition_ = p;
    }
}

// ---- 5. the frame step ----

void NavAgent::measure() {
    if (!motion_ || !hasPath_) return;
    NavQuery& q = service()->query();
    NavAgentMotion& m = *motion_;
    m.cornerCount = m.corridor.findCorners(m.corners, m.flags, m.polys, kMaxCorners, &q.detour(), &q.filter());
    const Vec3 target = toVec(m.corridor.getTarget());
    if (m.cornerCount == 0 && glm::distance(m.pos(), target) > kMovedEpsilon) {
        // Detour drops a target within 1 cm; walk the last few millimetres too.
        std::copy_n(m.corridor.getTarget(), 3, m.corners);
        m.cornerCount = 1;
    }
    Vec3 prev = m.pos();
    float total = 0.0f;
    for (int i = 0; i < m.cornerCount; ++i) {
        total += glm::distance(prev, m.corner(i));
        prev = m.corner(i);
    }
    // With the corner buffer full the path may go on; the straight line to the target is a lower
    // bound for the rest, and adds 0 when the last corner is the target itself.
    if (m.cornerCount == kMaxCorners) total += glm::distance(prev, target);
    heading_ = Vec3(0.0f);
    if (m.cornerCount > 0) {
        const Vec3 d = m.corner(0) - m.pos();
        if (glm::length(d) > 1e-6f) heading_ = glm::normalize(d);
    }
    const float stop = usable(stoppingDistance);
    // Rounding can leave the agent a hair short of its goal: with stop 0.5 a total of 0.50005
    // reads as 0.5, which frameStep() takes as arrived. A total already below stop is reported as
    // it is.
    remaining_ = (total > stop && total - stop <= kArriveSlack) ? stop : total;
}

void NavAgent::turnToward(const Vec3& heading, float dt) {
    const Vec3 h = flat(heading);
    if (!updateRotation || glm::length(h) < 1e-4f) return;
    const Vec3 f = flat(transform().forward());
    const float current = glm::length(f) > 1e-6f ? glm::degrees(std::atan2(f.x, f.z)) : 0.0f;
    const float goal = glm::degrees(std::atan2(h.x, h.z));
    // Brings the turn into -180 to 180 so that the short way round is taken: current 170 and goal
    // -170 give fmod(200, 360) - 180 = 20, not -340. Adding 540 keeps the fmod argument positive.
    float delta = std::fmod(goal - current + 540.0f, 360.0f) - 180.0f;
    if (std::abs(delta) < 1e-3f) return;
    const float maxTurn = usable(angularSpeed) * dt;
    delta = std::clamp(delta, -maxTurn, maxTurn);
    // Built from yaw alone, so any pitch or roll of the object is dropped when it turns.
    transform().setRotation(glm::angleAxis(glm::radians(current + delta), kUp));
}

void NavAgent::frameStep(float dt) {
    // This is also where a rebuilt mesh is noticed, so it runs before anything reads the corridor,
    // even at dt 0.
    if (!ensurePlaced()) {
        velocity_ = desiredVelocity_ = Vec3(0.0f);
        currentSpeed_ = 0.0f;
        return;
    }
    if (!(dt > 0.0f)) return;  // time scale 0: nothing moves
    followObject(dt);
    if (!onMesh_) return;
    if (!badSettingsLogged_ &&
        (usable(speed) != speed || usable(acceleration) != acceleration || usable(stoppingDistance) != stoppingDistance ||
         usable(angularSpeed) != angularSpeed)) {
        world().log().write("navigation: " + where() +
                            " has a negative or non-finite speed, acceleration, angularSpeed or stoppingDistance; "
                            "it is used as 0");
        badSettingsLogged_ = true;
    }
    const float top = usable(speed), accel = usable(acceleration), stop = usable(stoppingDistance);
    // Reads remaining_ at each call, so its second use, after the walk, gives the speed for the
    // new place.
    auto wantedSpeed = [&] {
        const float left = std::max(0.0f, remaining_ - stop);
        if (stopped_ || left <= 0.0f) return 0.0f;
        return autoBraking ? std::min(top, brakingSpeed(left, accel, dt)) : top;
    };

    if (hasPath_ && updatePosition) {
        measure();
        const float left = std::max(0.0f, remaining_ - stop);
        // From rest with speed 3.5, acceleration 8 and dt 0.02, far from the end, the speed
        // becomes 0.16 and the step 0.0032. Without autoBraking the speed drops to 0 in one frame
        // at the stopping distance; an agent stopped before that still slows by acceleration.
        currentSpeed_ = (!autoBraking && left <= 0.0f) ? 0.0f : approach(currentSpeed_, wantedSpeed(), accel * dt);
        const float step = std::min(currentSpeed_ * dt, left);
        const Vec3 from = motion_->pos();
        const float covered = step > 0.0f ? motion_->walk(step, service()->query()) : 0.0f;
        // Distance covered along the path per second, pointing the way the object went.
        const Vec3 moved = motion_->pos() - from;
        velocity_ = glm::length(moved) > 1e-6f ? glm::normalize(moved) * (covered / dt) : Vec3(0.0f);
        measure();
    } else if (updatePosition) {
        currentSpeed_ = 0.0f;
        velocity_ = Vec3(0.0f);
    }
    if (hasPath_) {
        if (!updatePosition) measure();
        if (remaining_ <= stop) currentSpeed_ = 0.0f;
        // The speed aimed for, without the ramp of currentSpeed_, so a controller that moves the
        // object itself does its own speeding up.
        desiredVelocity_ = heading_ * wantedSpeed();
    } else {
        desiredVelocity_ = Vec3(0.0f);
    }
    // Skips writes that would change nothing but rounding; after a slide in followObject() it also
    // brings the object back onto the surface.
    if (updatePosition && glm::distance(transform().position(), motion_->pos()) > kMovedEpsilon)
        transform().setPosition(motion_->pos());
    // Takes in the agent's own write, or the next followObject() would see it as an outside move.
    lastObjectPosition_ = transform().position();
    // Turns along the real movement, which can differ from the heading at a mesh edge; when almost
    // still it uses the wanted direction.
    turnToward(glm::length(flat(velocity_)) > 1e-3f ? velocity_ : desiredVelocity_, dt);
}

}  // namespace rf
