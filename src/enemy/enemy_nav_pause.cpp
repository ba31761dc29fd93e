/*
 * Makes an enemy stop when it is hurt. The damage event drops the agent's path, raises the hub's
 * isNavPaused and starts a sequence that lowers it after a delay. Enemy_NavPursue and
 * Enemy_NavWander read that flag and set no destination while it is up.
 */
#include "enemy/enemy_nav_pause.hpp"

#include "core/object.hpp"
#include "enemy/enemy_master.hpp"

void Enemy_NavPause::OnActivate() {
    enemyMaster = Enemy_Master::onObjectOf(*this);
    myNevMeshAgent = object().getComponent<rf::NavAgent>();
    Enemy_Master* hub = enemyMaster.get();
    if (hub == nullptr) {
        reportMissingHub(*this, warned_);
        return;
    }
    hub->EventEnemyDie.add(this, &Enemy_NavPause::DisableThis);
    hub->EventEnemyDeductHealth.add(this, &Enemy_NavPause::PauseMavMeshAgent);
    subscribed_ = hub;
}

void Enemy_NavPause::OnDeactivate() {
    if (Enemy_Master* hub = subscribed_.get()) {
        hub->EventEnemyDie.remove(this, &Enemy_NavPause::DisableThis);
        hub->EventEnemyDeductHealth.remove(this, &Enemy_NavPause::PauseMavMeshAgent);
    }
    subscribed_.reset();
}

void Enemy_NavPause::PauseMavMeshAgent(float /*dummy*/) {
    rf::NavAgent* agent = myNevMeshAgent.get();
    // Tested before the flag is set, so an enemy without a working agent is not marked as paused.
    if (agent == nullptr || !agent->isActiveAndEnabled()) return;
    // The destination is discarded, not suspended, so movement resumes only when another component
    // sets a new one.
    agent->resetPath();
    if (Enemy_Master* hub = enemyMaster.get()) hub->isNavPaused = true;
    startSequence(RestartNavMeshAgent(), "RestartNavMeshAgent");
}

rf::Sequence Enemy_NavPause::RestartNavMeshAgent() {
    co_await rf::WaitSeconds{pauseTime};
    // The hub is fetched again after the wait, since a pointer taken before it could be out of
    // date.
    if (Enemy_Master* hub = enemyMaster.get()) hub->isNavPaused = false;
}

// The component itself stays enabled. A sequence ended during its wait does not reach the line
// that clears isNavPaused.
void Enemy_NavPause::DisableThis() { stopAllSequences(); }

void Enemy_NavPause::describe(rf::TypeBuilder<Enemy_NavPause>& t) {
    t.field("enemyMaster", &Enemy_NavPause::enemyMaster);
    t.field("myNevMeshAgent", &Enemy_NavPause::myNevMeshAgent);
    t.field("pauseTime", &Enemy_NavPause::pauseTime);
    t.method("PauseMavMeshAgent", &Enemy_NavPause::PauseMavMeshAgent);
    t.method("DisableThis", &Enemy_NavPause::DisableThis);
    t.method("RestartNavMeshAgent", &Enemy_NavPause::RestartNavMeshAgent);
}
