#pragma once
// Enemy_NavPursue: walks the enemy's NavAgent to the target its detection published (the
// hub's myTarget), re-aimed every 0.1-0.2 s (drawn on activation), except while the agent is
// paused after an impact. While the way is longer than the stopping distance it raises
// EventEnemyRunning and marks the enemy on route. EventEnemyDie disables the agent and this.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/navigation/navigation.hpp"

class Enemy_Master;

class Enemy_NavPursue : public rf::Component {
public:
    rf::Ref<Enemy_Master> enemyMaster;     // hub on the same object (found on activation)
    rf::Ref<rf::NavAgent> myNevMeshAgent;  // NavAgent of the same object, when there is one
    float checkRate = 0.15f;               // seconds between checks, drawn in [0.1, 0.2] on activation
    float nextCheck = 0.0f;                // game time of the next check

    void OnActivate() override;
    void OnDeactivate() override;
    void OnTick() override;

    // One check when it is due: the destination follows the target.
    void TryToChaseTarget();
    // Disables the NavAgent (when there is one), then this component.
    void DisableThis();

    static void describe(rf::TypeBuilder<Enemy_NavPursue>& t);

private:
    rf::Ref<Enemy_Master> subscribed_;
    bool warned_ = false;
};
