/*
 * Turns one physics bone from scripted to falling when the enemy's hub raises its death event.
 * Activation looks up the hub and the object's own collider and body, then adds the handler;
 * deactivation takes the handler off again.
 */
#include "enemy/enemy_ragdoll_activation.hpp"

#include "core/object.hpp"
#include "enemy/enemy_master.hpp"

void Enemy_RagdollActivation::OnActivate() {
    enemyMaster = Enemy_Master::onRootOf(*this);
    myCollider = object().getComponent<rf::Collider>();
    myRigidbody = object().getComponent<rf::RigidBody>();
    Enemy_Master* hub = enemyMaster.get();
    if (hub == nullptr) {
        reportMissingHub(*this, warned_);
        return;
    }
    // The collider and body were looked up before this point, so the handler finds them ready
    // however soon the event comes.
    hub->EventEnemyDie.add(this, &Enemy_RagdollActivation::ActivateRagdoll);
    subscribed_ = hub;
}

void Enemy_RagdollActivation::OnDeactivate() {
    // Uses subscribed_ rather than enemyMaster, since enemyMaster is a field open to content and
    // may no longer name the hub that holds the handler.
    if (Enemy_Master* hub = subscribed_.get()) hub->EventEnemyDie.remove(this, &Enemy_RagdollActivation::ActivateRagdoll);
    subscribed_.reset();
}

void Enemy_RagdollActivation::ActivateRagdoll() {
    if (rf::RigidBody* body = myRigidbody.get()) {
        body->isKinematic = false;
        body->useGravity = true;
    }
    if (rf::Collider* collider = myCollider.get()) {
        collider->isTrigger = false;
        collider->setEnabled(true);
    }
}

void Enemy_RagdollActivation::describe(rf::TypeBuilder<Enemy_RagdollActivation>& t) {
    t.field("enemyMaster", &Enemy_RagdollActivation::enemyMaster);
    t.field("myCollider", &Enemy_RagdollActivation::myCollider);
    t.field("myRigidbody", &Enemy_RagdollActivation::myRigidbody);
    t.method("ActivateRagdoll", &Enemy_RagdollActivation::ActivateRagdoll);
}
