#pragma once
// Enemy_NavWander: while the enemy has no target, is not on a route and is not paused after an
// impact, it picks a random point within `wanderRange` on the navigation mesh every 0.3-0.4 s
// (drawn on activation), walks there and raises EventEnemyWalking. A point whose nearest mesh
// point is more than 1 unit away is given up: the enemy stands until a later check finds one.
// EventEnemyDie disables it.

#include "core/component.hpp"
#include "core/math.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/navigation/navigation.hpp"

class Enemy_Master;

class Enemy_NavWander : public rf::Component {
public:
    rf::Ref<Enemy_Master> enemyMaster;     // hub on the same object (found on activation)
    rf::Ref<rf::NavAgent> myNevMeshAgent;  // NavAgent of the same object, when there is one
    float checkRate = 0.35f;               // seconds between checks, drawn in [0.3, 0.4] on activation
    float nextCheck = 0.0f;                // game time of the next check
    float wanderRange = 15.0f;             // radius of the random points
    rf::Ref<rf::SceneObject> myTranform;   // own object
    bool navHitFound = false;              // the latest mesh sample found a point
    rf::Vec3 navHitPosition{0.0f};         // where it found it
    rf::Vec3 wanderTarget{0.0f};           // the latest point chosen (or the centre when none)

    void OnActivate() override;
    void OnDeactivate() override;
    void OnTick() override;

    // One check when it is due.
    void CheckIfIShouldWander();
    // A random mesh point around `center` (within wanderRange, whatever `range` says); false
    // with `result` = center when the mesh has no point within 1 unit of the draw.
    bool RandomWanderTarget(const rf::Vec3& center, float range, rf::Vec3& result);
    // Disables this component.
    void DisableThis();

    static void describe(rf::TypeBuilder<Enemy_NavWander>& t);

private:
    // Bound "RandomWanderTarget": the centre as numbers; the result goes into wanderTarget.
    bool randomWanderTargetAt(float x, float y, float z, float range);
    rf::Ref<Enemy_Master> subscribed_;
    bool warned_ = false;
};
