#pragma once
// Enemy_NavDestinationReached: every 0.3-0.4 s (drawn on activation), while the enemy is on a
// route chosen by pursuit or wander, notices that the NavAgent has come to its stopping
// distance (the agent rests exactly there), clears the on-route flag and raises EventEnemyReachedNavTarget. EventEnemyDie
// disables it.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/navigation/navigation.hpp"

class Enemy_Master;

class Enemy_NavDestinationReached : public rf::Component {
public:
    rf::Ref<Enemy_Master> enemyMaster;     // hub on the same object (found on activation)
    rf::Ref<rf::NavAgent> myNevMeshAgent;  // NavAgent of the same object, when there is one
    float checkRate = 0.35f;               // seconds between checks, drawn in [0.3, 0.4] on activation
    float nextCheck = 0.0f;                // game time of the next check

    void OnActivate() override;
    void OnDeactivate() override;
    void OnTick() override;

    // One check when it is due.
    void CheckIfDestinationReached();
    // Disables this component.
    void DisableThis();

    static void describe(rf::TypeBuilder<Enemy_NavDestinationReached>& t);

private:
    rf::Ref<Enemy_Master> subscribed_;
    bool warned_ = false;
};
