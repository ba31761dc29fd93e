#pragma once
// Enemy_Detection: the enemy's eyes. At a randomised interval it looks for objects tagged
// "Player" among the colliders of `playerLayer` within `detectionRadius`, and tests a sight
// line from `head` to each in turn against `sightLayer`. The first one the line reaches becomes
// the hub's target (CallEventEnemySetNavTarget); every candidate the line does not reach, and
// an empty search, clears it (CallEventEnemyLostTarget). EventEnemyDie disables it.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/physics/physics.hpp"

class Enemy_Master;

class Enemy_Detection : public rf::Component {
public:
    rf::Ref<Enemy_Master> enemyMaster;      // hub on the same object (found on activation)
    rf::Ref<rf::SceneObject> myTranform;    // own object
    rf::Ref<rf::SceneObject> head;          // eye point of the sight line; own object when empty
    int playerLayer = 0;                    // layers searched for the player (bit per layer)
    int sightLayer = 0;                     // layers that block or complete the sight line
    float checkRate = 1.0f;                 // seconds between checks, drawn in [0.8, 1.2] on activation
    float nextCheck = 0.0f;                 // game time of the next check
    float detectionRadius = 80.0f;          // search radius

    // Finds the hub, draws the check interval, listens for the death.
    void OnActivate() override;
    void OnDeactivate() override;
    // Runs the check when it is due.
    void OnTick() override;

    // One check when the game time has passed nextCheck.
    void CarryOutDection();
    // The sight line to `potentialTarget`; sets or clears the hub's target by the answer.
    bool CanPotentialTargetBeSeen(rf::Ref<rf::SceneObject> potentialTarget);
    // Disables this component.
    void DisableThis();
    // The object the latest sight line touched first, or nullptr.
    rf::SceneObject* lastHit() const { return hit.object.get(); }

    static void describe(rf::TypeBuilder<Enemy_Detection>& t);

private:
    bool seenByPath(const std::string& path);
    std::string lastHitPath() const;
    rf::RaycastHit hit;  // the latest sight line's hit
    rf::Ref<Enemy_Master> subscribed_;
    bool warned_ = false;
    bool warnedPhysics_ = false;
};
