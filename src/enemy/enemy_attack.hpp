#pragma once
// Enemy_Attack: the close attack. Once every attackRate seconds, when the target published by
// detection (EventEnemySetNavTarget) is within attackRange, the enemy turns level toward it,
// raises EventEnemyAttack and leaves its route (the hub's isOnRoute is cleared). The attack
// itself is only that announcement; the animation plays it. EventEnemyDie disables it.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/render/render.hpp"

class Enemy_Master;

class Enemy_Attack : public rf::Component {
public:
    float attackRate = 1.0f;                // seconds between two attack checks
    rf::Ref<rf::MeshRenderer> muzzleFlash;  // switched by MuzzuleFlash / MuzzuleFlashDisable

    void OnActivate() override;
    void OnDeactivate() override;
    void OnTick() override;

    // EventEnemySetNavTarget: the target to attack.
    void SetAttackTarget(rf::Ref<rf::SceneObject> targetTransform);
    // One attack check (see the header comment).
    void TryToAttack();
    // Switch the muzzle-flash renderer on / off (content-bound, e.g. animation events).
    void MuzzuleFlash();
    void MuzzuleFlashDisable();
    // Does nothing.
    void OnEnemyAttack() {}
    // Disables this component.
    void DisableThis();

    rf::SceneObject* target() const { return attackTarget.get(); }
    float range() const { return attackRange; }

    static void describe(rf::TypeBuilder<Enemy_Attack>& t);

private:
    void setAttackTargetByPath(const std::string& path);

    rf::Ref<Enemy_Master> enemyMaster;    // hub on the same object (found on activation)
    rf::Ref<rf::SceneObject> attackTarget;  // set by EventEnemySetNavTarget
    rf::Ref<rf::SceneObject> myTranform;  // own object
    float attackRange = 60.0f;            // greatest distance of an attack
    float nextAttack = 0.0f;              // game time of the next attack check
    rf::Ref<Enemy_Master> subscribed_;
    bool warned_ = false;
};
