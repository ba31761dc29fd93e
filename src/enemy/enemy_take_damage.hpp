#pragma once
// Enemy_TakeDamage: a damage relay anywhere in an enemy's hierarchy. ProcessDamage turns an
// integer damage into the hub's EventEnemyDeductHealth (times damageMultipler). At the death
// it can strip its object's collider and rigid body, then removes itself.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"

class Enemy_Master;

class Enemy_TakeDamage : public rf::Component {
public:
    bool shouldRemoveCollider = false;  // at the death, destroy this object's collider and rigid body
    rf::Ref<Enemy_Master> enemyMaster;  // hub on the root of the hierarchy (found on activation)
    int damageMultipler = 1;            // multiplies every damage passed on

    void OnActivate() override;
    void OnDeactivate() override;

    // Raises EventEnemyDeductHealth with damage x damageMultipler.
    void ProcessDamage(int damage);
    // The death: the collider and rigid body when shouldRemoveCollider, then this component.
    void RemoveThis();

    static void describe(rf::TypeBuilder<Enemy_TakeDamage>& t);

private:
    rf::Ref<Enemy_Master> subscribed_;
    bool warned_ = false;
};
