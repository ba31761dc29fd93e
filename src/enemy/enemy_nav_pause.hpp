#pragma once
// Enemy_NavPause: after an impact (EventEnemyDeductHealth) the enemy's NavAgent drops its path
// and the hub's isNavPaused is set for `pauseTime` seconds; the pursuit sets a new destination
// once it clears. EventEnemyDie ends the pause's sequence. Without a NavAgent it does nothing.

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "platform/navigation/navigation.hpp"

class Enemy_Master;

class Enemy_NavPause : public rf::Component {
public:
    rf::Ref<Enemy_Master> enemyMaster;      // hub on the same object (found on activation)
    rf::Ref<rf::NavAgent> myNevMeshAgent;   // NavAgent of the same object, when there is one
    float pauseTime = 1.0f;                 // seconds the agent stays paused

    // Finds the hub and the agent, then listens for impacts and the death.
    void OnActivate() override;
    void OnDeactivate() override;

    // Drops the agent's path and pauses navigation for pauseTime (the argument is ignored).
    void PauseMavMeshAgent(float dummy);
    // Ends this component's sequences.
    void DisableThis();
    // Waits pauseTime, then clears isNavPaused.
    rf::Sequence RestartNavMeshAgent();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<Enemy_NavPause>& t);

private:
    rf::Ref<Enemy_Master> subscribed_;
    bool warned_ = false;
};
