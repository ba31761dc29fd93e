/*
 * Turns the hub's myTarget into destinations for the NavAgent. Each tick asks for a check, and the
 * timer lets one through per interval. A check sets the destination, then judges by the remaining
 * distance whether the enemy has to run; Enemy_NavDestinationReached later clears the on-route
 * flag set here.
 */
#include "enemy/enemy_nav_pursue.hpp"

#include "core/object.hpp"
#include "core/random.hpp"
#include "core/world.hpp"
#include "enemy/enemy_master.hpp"

void Enemy_NavPursue::OnActivate() {
    enemyMaster = Enemy_Master::onObjectOf(*this);
    myNevMeshAgent = object().getComponent<rf::NavAgent>();
    checkRate = world().random().range(0.1f, 0.2f);
    Enemy_Master* hub = enemyMaster.get();
    if (hub == nullptr) {
        reportMissingHub(*this, warned_);
        return;
    }
    hub->EventEnemyDie.add(this, &Enemy_NavPursue::DisableThis);
    subscribed_ = hub;
}

void Enemy_NavPursue::OnDeactivate() {
    if (Enemy_Master* hub = subscribed_.get()) hub->EventEnemyDie.remove(this, &Enemy_NavPursue::DisableThis);
    subscribed_.reset();
}

void Enemy_NavPursue::OnTick() { TryToChaseTarget(); }

void Enemy_NavPursue::TryToChaseTarget() {
    const float now = static_cast<float>(world().time().gameTime);
    if (!(now > nextCheck)) return;
    nextCheck = now + checkRate;
    Enemy_Master* hub = enemyMaster.get();
    rf::NavAgent* agent = myNevMeshAgent.get();
    // A pause only skips this check; the target stays in the hub, so the chase resumes at the
    // first check after the flag clears.
    if (hub == nullptr || agent == nullptr || hub->isNavPaused) return;
    rf::SceneObject* target = hub->myTarget.get();
    if (target == nullptr) return;
    if (!agent->isActiveAndEnabled()) return;
    // Passes a position, not the object, so a moving target is followed only because this is
    // repeated at every check.
    agent->setDestination(target->transform().position());
    // With a stopping distance of 2, a remaining 10 raises the running event again at each check,
    // while 1.5 raises nothing and leaves isOnRoute as it was.
    if (agent->remainingDistance() > agent->stoppingDistance) {
        hub->CallEventEnemyRunning();
        hub->isOnRoute = true;
    }
}

void Enemy_NavPursue::DisableThis() {
    // With the agent disabled, the pause and wander components also leave it alone, as both test
    // isActiveAndEnabled first.
    if (rf::NavAgent* agent = myNevMeshAgent.get()) agent->setEnabled(false);
    setEnabled(false);
}

void Enemy_NavPursue::describe(rf::TypeBuilder<Enemy_NavPursue>& t) {
    t.field("enemyMaster", &Enemy_NavPursue::enemyMaster);
    t.field("myNevMeshAgent", &Enemy_NavPursue::myNevMeshAgent);
    t.field("checkRate", &Enemy_NavPursue::checkRate);
    t.field("nextCheck", &Enemy_NavPursue::nextCheck);
    t.method("TryToChaseTarget", &Enemy_NavPursue::TryToChaseTarget);
    t.method("DisableThis", &Enemy_NavPursue::DisableThis);
}
