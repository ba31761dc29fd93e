/*
 * Moves an object along a route copied from a PathContainer. startMove() prepares the route and
 * enters Starting; OnTick() then hands the frame time to advance(), which covers the distance and
 * calls arrive() at the waypoints it reaches, to run their events and pick the next target. Events
 * can call back into the mover, so starts and stops raise ride_, which lets arrive() notice that
 * the ride it was serving is over.
 */
#include "platform/waypoints/path_mover.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/waypoints/waypoints.hpp"

namespace rf {

void PathWaypointEvent::describe(TypeBuilder<PathWaypointEvent>& t) {
    t.field("waypoint", &PathWaypointEvent::waypoint);
    t.field("event", &PathWaypointEvent::event);
}

void PathMover::warn(const std::string& message) {
    world().log().write("waypoints: " + object().path() + " (PathMover): " + message);
}

// ---- rides ----

void PathMover::startMove() {
    ++ride_;
    paused_ = false;
    state_ = State::Idle;
    route_.clear();
    PathContainer* p = path.get();
    if (p == nullptr) return warn("has no path to move on; set a PathContainer first");
    // The route keeps Refs instead of the transform pointers, which hold only until objects are
    // destroyed; waypoint() checks each Ref when it is used.
    for (Transform* t : p->points()) route_.emplace_back(&t->object());
    const int n = static_cast<int>(route_.size());
    if (n == 0) return warn("path " + p->object().path() + " has no waypoints; the mover stays");
    // On a path of 4 waypoints a startPoint of 9 becomes 3 and one of -2 becomes 0, so current_ is
    // a valid index of route_.
    current_ = std::clamp(startPoint, 0, n - 1);
    direction_ = 1;
    state_ = State::Starting;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].waypoint < 0 || events[i].waypoint >= n)
            warn("events[" + std::to_string(i) + "] names waypoint " + std::to_string(events[i].waypoint) +
                 " but the path has " + std::to_string(n) + "; it never runs");
}

void PathMover::setPath(PathContainer* newPath) {
    // Stopping comes before the null check, so a null path still ends the ride in progress.
    stop();
    path = Ref<PathContainer>(newPath);
    if (newPath == nullptr) return warn("setPath without a path; the mover stays");
    startMove();
}

void PathMover::setPathByName(const std::string& objectPath) {
    SceneObject* o = world().find(objectPath);
    PathContainer* p = o ? o->getComponent<PathContainer>() : nullptr;
    // Returns before setPath(), whose null case would stop the ride; a mistyped name therefore
    // leaves the mover riding.
    if (p == nullptr) return warn("no PathContainer at \"" + objectPath + "\"; the ride is unchanged");
    setPath(p);
}

void PathMover::stop() {
    ++ride_;
    state_ = State::Idle;
    paused_ = false;
}

void PathMover::pause() {
    if (state_ == State::Starting || state_ == State::Running) paused_ = true;
}

void PathMover::resume() { paused_ = false; }

bool PathMover::isMoving() const {
    return (state_ == State::Starting || state_ == State::Running) && !paused_ && isActiveAndEnabled();
}

void PathMover::setSpeed(float value) {
    // The isfinite test is needed beside the sign test, because NaN < 0 is false and NaN would
    // otherwise be stored.
    if (!std::isfinite(value) || value < 0.0f)
        return warn("refused speed " + formatFloat(value) + "; it stays " + formatFloat(speed));
    speed = value;
}

float PathMover::usableSpeed() {
    // The speed field is public and bound to content, so a value can get here without passing
    // setSpeed(); it is checked again at each use.
    if (std::isfinite(speed) && speed >= 0.0f) return speed;
    if (!warnedSpeed_) {
        warnedSpeed_ = true;
        warn("speed " + formatFloat(speed) + " is not a distance per second; it counts as 0");
    }
    return 0.0f;
}

// ---- movement ----

Transform* PathMover::waypoint(int index) {
    SceneObject* o = index >= 0 && index < static_cast<int>(route_.size()) ? route_[index].get() : nullptr;
    if (o != nullptr && !o->destroyPending()) return &o->transform();
    warn("waypoint " + std::to_string(index) + " of the ride is gone; the ride ends");
    stop();
    return nullptr;
}

bool PathMover::arrive(int index) {
    // Kept to compare after each event. The state alone would not do: an event that restarts the
    // mover leaves a live state, but ride_ differs.
    const std::uint64_t ride = ride_;
    // Copies: an event may change the list.
    std::vector<SceneEvent> due;
    for (const PathWaypointEvent& e : events)
        if (e.waypoint == index) due.push_back(e.event);
    for (const SceneEvent& e : due) {
        e.invoke(world());
        // Ends the arrival at once, dropping the remaining events, because current_ and route_ may
        // now belong to another ride.
        if (ride_ != ride || destroyPending()) return false;
    }
    const int n = static_cast<int>(route_.size());
    // Must come before the loop types: with a single waypoint, pingPong would set current_ to n -
    // 2 = -1.
    if (n <= 1) {
        state_ = State::Finished;
        return false;
    }
    if (direction_ > 0 && index == n - 1) {
        switch (loopType) {
            case PathLoopType::none:
                state_ = State::Finished;
                return false;
            case PathLoopType::loop:
                current_ = 0;
                if (closeLoop) return true;
                // The jump to waypoint 0 counts as an arrival, so its events run in the same
                // frame. The nested call goes no deeper, since n is at least 2 here and index 0 is
                // not the last; it sets current_ to 1.
                if (Transform* first = waypoint(0)) {
                    transform().setPosition(first->position());
                    return arrive(0);
                }
                return false;
            case PathLoopType::pingPong:
                // The turn aims at the neighbour, so an end is not visited twice in a row: 4
                // waypoints give 0, 1, 2, 3, 2, 1, 0, 1.
                direction_ = -1;
                current_ = n - 2;
                return true;
        }
    }
    if (direction_ < 0 && index == 0) {
        direction_ = 1;
        current_ = 1;
        return true;
    }
    current_ = index + direction_;
    return true;
}

void PathMover::advance(float dt) {
    if (state_ == State::Starting) {
        Transform* start = waypoint(current_);
        if (start == nullptr) return;
        state_ = State::Running;
        // With moveToPath nothing is placed here; current_ still names the start waypoint, so the
        // loop below travels to it and runs its arrival.
        if (!moveToPath) {
            transform().setPosition(start->position());
            if (!arrive(current_)) return;
        }
    }
    if (state_ != State::Running || dt <= 0.0f) return;
    float budget = usableSpeed() * dt;
    // Waypoints on one spot would let a loop arrive for ever within one frame.
    int arrivalsLeft = 2 * static_cast<int>(route_.size()) + 2;
    while (budget > 0.0f && state_ == State::Running) {
        Transform* target = waypoint(current_);
        if (target == nullptr) return;
        const Vec3 from = transform().position();
        const Vec3 delta = target->position() - from;
        const float distance = glm::length(delta);
        // Waypoints on practically the same spot give no usable direction, so the object keeps its
        // rotation.
        if (rotateToPath && distance > 1e-6f) transform().setRotation(lookRotation(delta));
        // The target is out of reach this frame: with a budget of 0.5 and a distance of 2 the
        // object covers a quarter of delta.
        if (distance > budget) {
            transform().setPosition(from + delta * (budget / distance));
            return;
        }
        transform().setPosition(target->position());
        // What is left carries on towards the next waypoint, which keeps the speed constant across
        // corners. At speed 5 and dt 0.1 the budget is 0.5; a waypoint 0.2 away leaves 0.3.
        budget -= distance;
        // A route of 3 waypoints allows 8 arrivals in this loop per frame; a ninth returns before
        // arrive() and the remaining distance is dropped.
        if (--arrivalsLeft < 0 || !arrive(current_)) return;
    }
}

void PathMover::OnBegin() {
    // A ride already begun by a call before OnBegin() is not restarted.
    if (moveOnStart && state_ == State::Idle) startMove();
}

void PathMover::OnTick() {
    if (paused_) return;
    advance(world().time().deltaTime);
}

void PathMover::describe(TypeBuilder<PathMover>& t) {
    t.field("path", &PathMover::path);
    t.field("speed", &PathMover::speed);
    t.field("moveToPath", &PathMover::moveToPath);
    t.field("loopType", &PathMover::loopType);
    t.field("closeLoop", &PathMover::closeLoop);
    t.field("startPoint", &PathMover::startPoint);
    t.field("rotateToPath", &PathMover::rotateToPath);
    t.field("moveOnStart", &PathMover::moveOnStart);
    t.field("events", &PathMover::events);
    t.method("StartMove", &PathMover::startMove);
    t.method("Stop", &PathMover::stop);
    t.method("Pause", &PathMover::pause);
    t.method("Resume", &PathMover::resume);
    t.method("IsMoving", &PathMover::isMoving);
    t.method("GetCurrentPoint", &PathMover::currentPoint);
    t.method("GetSpeed", &PathMover::getSpeed);
    t.method("SetSpeed", &PathMover::setSpeed);
    t.method("SetPath", &PathMover::setPathByName);
}

void registerWaypointsTypes(TypeRegistry& registry) {
    registry.add<PathContainer>("PathContainer");
    registry.add<PathMover>("PathMover");
}

}  // namespace rf
