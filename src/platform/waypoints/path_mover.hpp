#pragma once
// PathMover: moves its object along a PathContainer at a constant speed, on game time
// (frame time: nothing moves while the time scale is 0).
//
// A ride: setPath(p) or startMove() begins one at waypoint `startPoint` (clamped to the
// path). The start is resolved at the mover's next update, so options set in the same frame
// after the call still apply: with `moveToPath` the object travels from where it stands to
// the start waypoint, otherwise it jumps there (a jump needs no time, so it happens even at
// time scale 0). The mover then visits the waypoints in order. At the last one:
//   none      the ride ends there (isMoving() turns false);
//   loop      on to waypoint 0, travelling with `closeLoop`, jumping without it;
//   pingPong  back the other way, turning at either end.
// A path of one waypoint ends the ride on arrival, whatever the loop type. A ride follows the
// waypoints its path had when it began; changes to the list apply to the next ride.
//
// Events: each entry of `events` runs its SceneEvent every time the mover reaches waypoint
// `waypoint` (the start waypoint included, once per arrival). An event may stop the mover or
// set another path; the rest of that frame's movement is then dropped.
//
// Bad input: starting without a path, or with a path that has no waypoints, logs one line
// and leaves the mover standing; a negative or non-finite speed counts as 0 (one log line);
// a waypoint destroyed during the ride ends the ride with one log line. Disabling the
// component or deactivating its object holds the ride where it is; enabling resumes it.

#include <cstdint>
#include <string>
#include <vector>

#include "core/binding.hpp"
#include "core/component.hpp"
#include "core/reflection.hpp"
#include "platform/waypoints/path_container.hpp"

namespace rf {

// What follows the last waypoint (see the header comment).
enum class PathLoopType { none, loop, pingPong };

// Content names of the loop types.
template <>
struct EnumNames<PathLoopType> {
    static constexpr std::array names{std::string_view("none"), std::string_view("loop"), std::string_view("pingPong")};
};

// An action run when the mover reaches one waypoint.
struct PathWaypointEvent {
    int waypoint = 0;  // index in route order
    SceneEvent event;  // the calls made on arrival
    // Fields "waypoint" and "event".
    static void describe(TypeBuilder<PathWaypointEvent>& t);
};

class PathMover : public Component {
public:
    Ref<PathContainer> path;           // the path ridden; may be empty until setPath
    float speed = 5.0f;                // units per second of game time
    bool moveToPath = false;           // travel to the start waypoint instead of jumping there
    PathLoopType loopType = PathLoopType::none;
    bool closeLoop = false;            // loop: travel from the last waypoint back to the first
    int startPoint = 0;                // index of the first waypoint of a ride
    bool rotateToPath = false;         // turn the object's forward axis along its travel
    bool moveOnStart = false;          // begin a ride before the first tick
    std::vector<PathWaypointEvent> events;

    // Rides `newPath` from its start (stopping any ride). nullptr: stops, with a log line.
    void setPath(PathContainer* newPath);
    // Begins a ride on `path` from `startPoint`.
    void startMove();
    // Ends the ride; the object stays where it is.
    void stop();
    // Holds the ride where it is; resume() continues it.
    void pause();
    void resume();

    // A ride is under way: begun, not ended, not paused, and the component live.
    bool isMoving() const;
    // pause() holds the ride.
    bool isPaused() const { return paused_; }
    // Index of the waypoint being travelled to; the last one reached once a ride has ended.
    int currentPoint() const { return current_; }
    // The speed field.
    float getSpeed() const { return speed; }
    // Refuses negative or non-finite values (log line; the speed stays).
    void setSpeed(float value);

    // Begins a ride when moveOnStart is set.
    void OnBegin() override;
    // Moves the object for this frame's game time.
    void OnTick() override;
    // Its fields, and the methods StartMove, Stop, Pause, Resume, IsMoving, GetCurrentPoint,
    // GetSpeed, SetSpeed(float) and SetPath(string: the world path of a PathContainer's object).
    static void describe(TypeBuilder<PathMover>& t);

private:
    enum class State { Idle, Starting, Running, Finished };

    // Bound "SetPath": the PathContainer of the object at a world path ("/Paths/Route2").
    void setPathByName(const std::string& objectPath);
    void advance(float dt);
    // Runs arrival at waypoint `index`: its events, then the choice of the next waypoint.
    // False when the ride changed or ended meanwhile.
    bool arrive(int index);
    // The waypoint's transform, or nullptr (ending the ride with a log line) when it is gone.
    Transform* waypoint(int index);
    float usableSpeed();
    void warn(const std::string& message);

    State state_ = State::Idle;
    std::vector<Ref<SceneObject>> route_;  // waypoints of the ride, fixed at its start
    int current_ = 0;
    int direction_ = 1;
    bool paused_ = false;
    std::uint64_t ride_ = 0;  // changes with every start and stop
    bool warnedSpeed_ = false;
};

}  // namespace rf
