/*
 * Passes damage taken by one object up to the enemy's hub as a health deduction, scaled by an
 * integer factor. The hub is found on activation, and its death event leads to RemoveThis, which
 * ends the relay.
 */
#include "enemy/enemy_take_damage.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "enemy/enemy_master.hpp"
#include "platform/physics/physics.hpp"

void Enemy_TakeDamage::OnActivate() {
    enemyMaster = Enemy_Master::onRootOf(*this);
    Enemy_Master* hub = enemyMaster.get();
    if (hub == nullptr) {
        reportMissingHub(*this, warned_);
        return;
    }
    hub->EventEnemyDie.add(this, &Enemy_TakeDamage::RemoveThis);
    subscribed_ = hub;
}

void Enemy_TakeDamage::OnDeactivate() {
    if (Enemy_Master* hub = subscribed_.get()) hub->EventEnemyDie.remove(this, &Enemy_TakeDamage::RemoveThis);
    subscribed_.reset();
}

void Enemy_TakeDamage::ProcessDamage(int damage) {
    // The product is formed in int and only then converted: damage 10 with damageMultipler 3
    // raises the event with 30.0. Without a hub the damage is dropped.
    if (Enemy_Master* hub = enemyMaster.get()) hub->CallEventEnemyDeductHealth(static_cast<float>(damage * damageMultipler));
}

void Enemy_TakeDamage::RemoveThis() {
    if (shouldRemoveCollider) {
        if (rf::Collider* c = object().getComponent<rf::Collider>()) world().destroy(c);
        if (rf::RigidBody* b = object().getComponent<rf::RigidBody>()) world().destroy(b);
    }
    // Destroys this component alone; the object itself stays in the world.
    world().destroy(this);
}

void Enemy_TakeDamage::describe(rf::TypeBuilder<Enemy_TakeDamage>& t) {
    t.field("shouldRemoveCollider", &Enemy_TakeDamage::shouldRemoveCollider);
    t.field("enemyMaster", &Enemy_TakeDamage::enemyMaster);
    t.field("damageMultipler", &Enemy_TakeDamage::damageMultipler);
    t.method("ProcessDamage", &Enemy_TakeDamage::ProcessDamage);
    t.method("RemoveThis", &Enemy_TakeDamage::RemoveThis);
}
