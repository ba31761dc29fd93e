#pragma once
// Patrol: a stand-alone patroller for any object with a NavAgent. It walks the agent through
// PatrolPositions in order, holds PatrolHoldTime seconds at each and wraps round at the end.
// The first leg (to position 0) starts before the first tick. Without a NavAgent or positions
// the whole object is destroyed at creation, with one log line naming it.
//
// A leg ends when the agent's destination is nearer than StopThresholdDistance to the object;
// a StoppingDistance of that much or more keeps the agent short of it, so the patrol stops
// at its first destination.

#include <vector>

#include "core/component.hpp"
#include "core/math.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "platform/navigation/navigation.hpp"

class Patrol : public rf::Component {
public:
    float BaseAcceleration = 10.0f;       // NavAgent acceleration set before the first tick
    float BaseSpeed = 5.0f;               // NavAgent speed set before the first tick
    float StoppingDistance = 0.0f;        // NavAgent stopping distance set before the first tick
    float StopThresholdDistance = 0.1f;   // a leg is over this near its destination
    float PatrolHoldTime = 0.0f;          // seconds held at each position
    std::vector<rf::Vec3> PatrolPositions;  // the positions, in patrol order

    void OnCreate() override;
    // Sets the agent's acceleration, speed and stopping distance; starts the first leg.
    void OnBegin() override;
    // Ends a leg that has arrived.
    void OnTick() override;
    // Holds, then walks to the next position.
    rf::Sequence Hold();

    int positionIndex() const { return _patrolPositionIndex; }
    bool moving() const { return _moving; }

    static void describe(rf::TypeBuilder<Patrol>& t);

private:
    rf::Ref<rf::NavAgent> _agent;          // the NavAgent of the same object
    rf::Ref<rf::SceneObject> _thisTransform;  // own object
    int _patrolPositionIndex = 0;          // position being walked to
    bool _moving = false;                  // a leg is under way
};
