/*
 * Gives an idle enemy somewhere to go. A timed check first makes sure that no target, route or
 * pause is in force, then draws a random point, snaps it to the navigation mesh and sends the
 * agent there. Setting isOnRoute blocks further draws until Enemy_NavDestinationReached clears it,
 * so each walk is finished before the next begins unless something else steps in.
 */
#include "enemy/enemy_nav_wander.hpp"

#include "core/object.hpp"
#include "core/random.hpp"
#include "core/world.hpp"
#include "enemy/enemy_master.hpp"
#include "platform/navigation/navigation.hpp"

void Enemy_NavWander::OnActivate() {
    enemyMaster = Enemy_Master::onObjectOf(*this);
    myNevMeshAgent = object().getComponent<rf::NavAgent>();
    myTranform = rf::Ref<rf::SceneObject>(&object());
    checkRate = world().random().range(0.3f, 0.4f);
    Enemy_Master* hub = enemyMaster.get();
    if (hub == nullptr) {
        reportMissingHub(*this, warned_);
        return;
    }
    hub->EventEnemyDie.add(this, &Enemy_NavWander::DisableThis);
    subscribed_ = hub;
}

void Enemy_NavWander::OnDeactivate() {
    if (Enemy_Master* hub = subscribed_.get()) hub->EventEnemyDie.remove(this, &Enemy_NavWander::DisableThis);
    subscribed_.reset();
}

void Enemy_NavWander::OnTick() { CheckIfIShouldWander(); }

void Enemy_NavWander::CheckIfIShouldWander() {
    const float now = static_cast<float>(world().time().gameTime);
    if (!(now > nextCheck)) return;
    nextCheck = now + checkRate;
    Enemy_Master* hub = enemyMaster.get();
    if (hub == nullptr || hub->myTarget || hub->isOnRoute || hub->isNavPaused) return;
    rf::Vec3 point;
    if (!RandomWanderTarget(transform().position(), wanderRange, point)) return;
    // Stored before the agent is tested, so wanderTarget can hold a point the enemy does not walk
    // to. After a failed draw it keeps the earlier point.
    wanderTarget = point;
    rf::NavAgent* agent = myNevMeshAgent.get();
    if (agent == nullptr || !agent->isActiveAndEnabled()) return;
    agent->setDestination(point);
    // Set before the raise, so handlers of the walking event already see the enemy as on route.
    hub->isOnRoute = true;
    hub->CallEventEnemyWalking();
}

bool Enemy_NavWander::RandomWanderTarget(const rf::Vec3& center, float /*range*/, rf::Vec3& result) {
    // A draw of (0.6, 0, -0.2) with range 15 moves the centre by (9, 0, -3). The draw has height
    // too: 0.5 upward means 7.5 units, which on flat ground is beyond the 1 unit searched below,
    // so the check fails.
    const rf::Vec3 candidate = center + world().random().insideUnitSphere() * wanderRange;
    // Reset first, so it stays false when the navigation service is absent or the sample misses;
    // navHitPosition then still holds an older hit.
    navHitFound = false;
    if (rf::Navigation* nav = world().service<rf::Navigation>()) {
        if (auto p = nav->samplePosition(candidate, 1.0f)) {
            navHitFound = true;
            navHitPosition = *p;
            result = *p;
            return true;
        }
    }
    result = center;
    return false;
}

bool Enemy_NavWander::randomWanderTargetAt(float x, float y, float z, float range) {
    rf::Vec3 result;
    const bool found = RandomWanderTarget(rf::Vec3(x, y, z), range, result);
    // Stored whether or not a point was found, unlike in the timed check, so after a false result
    // wanderTarget is the given centre.
    wanderTarget = result;
    return found;
}

void Enemy_NavWander::DisableThis() { setEnabled(false); }

void Enemy_NavWander::describe(rf::TypeBuilder<Enemy_NavWander>& t) {
    using W = Enemy_NavWander;
    t.field("enemyMaster", &W::enemyMaster);
    t.field("myNevMeshAgent", &W::myNevMeshAgent);
    t.field("checkRate", &W::checkRate);
    t.field("nextCheck", &W::nextCheck);
    t.field("wanderRange", &W::wanderRange);
    t.field("myTranform", &W::myTranform);
    t.field("navHitFound", &W::navHitFound);
    t.field("navHitPosition", &W::navHitPosition);
    t.field("wanderTarget", &W::wanderTarget);
    t.method("CheckIfIShouldWander", &W::CheckIfIShouldWander);
    // Bound to the variant taking plain numbers; callers get only the bool and read the point from
    // the wanderTarget field.
    t.method("RandomWanderTarget", &W::randomWanderTargetAt);
    t.method("DisableThis", &W::DisableThis);
}
