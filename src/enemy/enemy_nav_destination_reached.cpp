/*
 * Ends the routes that Enemy_NavPursue and Enemy_NavWander begin. They set the hub's isOnRoute; a
 * timed check here compares the agent's remaining distance with its stopping distance, clears the
 * flag and announces the arrival. Until the flag is cleared, the wander component picks no new
 * point.
 */
#include "enemy/enemy_nav_destination_reached.hpp"

#include "core/object.hpp"
#include "core/random.hpp"
#include "core/world.hpp"
#include "enemy/enemy_master.hpp"

using Reached = Enemy_NavDestinationReached;

void Reached::OnActivate() {
    enemyMaster = Enemy_Master::onObjectOf(*this);
    myNevMeshAgent = object().getComponent<rf::NavAgent>();
    checkRate = world().random().range(0.3f, 0.4f);
    Enemy_Master* hub = enemyMaster.get();
    if (hub == nullptr) {
        reportMissingHub(*this, warned_);
        return;
    }
    hub->EventEnemyDie.add(this, &Reached::DisableThis);
    // Remembers the hub that holds the handler, because enemyMaster is a field open to content and
    // may point elsewhere by the time the handler is removed.
    subscribed_ = hub;
}

void Reached::OnDeactivate() {
    if (Enemy_Master* hub = subscribed_.get()) hub->EventEnemyDie.remove(this, &Reached::DisableThis);
    subscribed_.reset();
}

void Reached::OnTick() { CheckIfDestinationReached(); }

void Reached::CheckIfDestinationReached() {
    const float now = static_cast<float>(world().time().gameTime);
    if (!(now > nextCheck)) return;
    // The next check is booked before the guards, so one that finds nothing to do also waits a
    // full interval: at 10.0 with a rate of 0.35 the next runs after 10.35.
    nextCheck = now + checkRate;
    Enemy_Master* hub = enemyMaster.get();
    rf::NavAgent* agent = myNevMeshAgent.get();
    if (hub == nullptr || agent == nullptr || !hub->isOnRoute) return;
    // The agent comes to rest exactly at its stopping distance, so standing there counts.
    if (agent->remainingDistance() <= agent->stoppingDistance) {
        // Cleared before the raise, so a handler that starts a new route can set the flag without
        // having it overwritten here.
        hub->isOnRoute = false;
        hub->CallEventEnemyReachedNavTarget();
    }
}

void Reached::DisableThis() { setEnabled(false); }

void Reached::describe(rf::TypeBuilder<Reached>& t) {
    t.field("enemyMaster", &Reached::enemyMaster);
    t.field("myNevMeshAgent", &Reached::myNevMeshAgent);
    t.field("checkRate", &Reached::checkRate);
    t.field("nextCheck", &Reached::nextCheck);
    t.method("CheckIfDestinationReached", &Reached::CheckIfDestinationReached);
    t.method("DisableThis", &Reached::DisableThis);
}
