/*
 * Drives a NavAgent round a list of positions as a two-state cycle, with _moving as the switch.
 * While it is true, OnTick compares the distance to the destination; on arrival Hold clears it,
 * waits, picks the next position and sets it again.
 */
#include "enemy/patrol.hpp"

#include "core/log.hpp"
#include "core/object.hpp"
#include "core/world.hpp"

void Patrol::OnCreate() {
    _agent = object().getComponent<rf::NavAgent>();
    _thisTransform = rf::Ref<rf::SceneObject>(&object());
    if (!_agent || PatrolPositions.empty()) {
        world().log().write("Patrol: " + object().path() + (_agent ? " has no PatrolPositions" : " has no NavAgent") +
                            "; the object is removed");
        world().destroy(&object());
    }
}

void Patrol::OnBegin() {
    rf::NavAgent* agent = _agent.get();
    // OnCreate has already asked for the object's destruction in these cases; the check keeps
    // PatrolPositions[0] from reading an empty list.
    if (agent == nullptr || PatrolPositions.empty()) return;
    agent->acceleration = BaseAcceleration;
    agent->speed = BaseSpeed;
    agent->stoppingDistance = StoppingDistance;
    // Nothing else would start the first leg: walk to the first position.
    _patrolPositionIndex = 0;
    // If the agent returns false here, _moving stays false and OnTick starts no Hold.
    if (agent->setDestination(PatrolPositions[0])) _moving = true;
}

void Patrol::OnTick() {
    if (!_moving) return;
    rf::NavAgent* agent = _agent.get();
    if (agent == nullptr) return;
    if (glm::distance(agent->destination(), transform().position()) < StopThresholdDistance)
        startSequence(Hold(), "Hold");
}

rf::Sequence Patrol::Hold() {
    // Cleared before the wait, or OnTick would start another Hold on each tick spent near the
    // destination.
    _moving = false;
    co_await rf::WaitSeconds{PatrolHoldTime};
    // Checked again after the wait because the list is open to content; an empty one would make
    // the modulo below divide by zero.
    if (PatrolPositions.empty()) co_return;
    // With three positions the index runs 0, 1, 2, 0; with one it stays 0.
    _patrolPositionIndex = (_patrolPositionIndex + 1) % static_cast<int>(PatrolPositions.size());
    if (rf::NavAgent* agent = _agent.get()) agent->setDestination(PatrolPositions[_patrolPositionIndex]);
    _moving = true;
}

void Patrol::describe(rf::TypeBuilder<Patrol>& t) {
    t.field("BaseAcceleration", &Patrol::BaseAcceleration);
    t.field("BaseSpeed", &Patrol::BaseSpeed);
    t.field("StoppingDistance", &Patrol::StoppingDistance);
    t.field("StopThresholdDistance", &Patrol::StopThresholdDistance);
    t.field("PatrolHoldTime", &Patrol::PatrolHoldTime);
    t.field("PatrolPositions", &Patrol::PatrolPositions);
    t.field("_agent", &Patrol::_agent);
    t.field("_thisTransform", &Patrol::_thisTransform);
    t.field("_patrolPositionIndex", &Patrol::_patrolPositionIndex);
    t.field("_moving", &Patrol::_moving);
    t.method("Hold", &Patrol::Hold);
}
