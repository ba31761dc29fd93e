/*
 * Turns the impact of a rigid body entering this volume into damage for the enemy. The entering
 * collider leads to its body, strike weighs mass against speed, and the result goes out as a
 * health event on the hub, which is looked up on the root and not on this object. Bodies lighter
 * than the mass requirement are recorded as the last striker but do no damage.
 */
#include "enemy/enemy_collision_field.hpp"

#include <algorithm>
#include <cmath>

#include "core/log.hpp"
#include "core/object.hpp"
#include "core/world.hpp"
#include "enemy/enemy_master.hpp"
#include "platform/physics/physics.hpp"

void Enemy_CollisionField::OnActivate() {
    enemyMaster = Enemy_Master::onRootOf(*this);
    Enemy_Master* hub = enemyMaster.get();
    if (hub == nullptr) {
        reportMissingHub(*this, warned_);
        return;
    }
    hub->EventEnemyDie.add(this, &Enemy_CollisionField::DisableThis);
    subscribed_ = hub;
}

void Enemy_CollisionField::OnDeactivate() {
    if (Enemy_Master* hub = subscribed_.get()) hub->EventEnemyDie.remove(this, &Enemy_CollisionField::DisableThis);
    subscribed_.reset();
}

void Enemy_CollisionField::OnVolumeEnter(rf::Component& otherCollider) {
    auto* collider = dynamic_cast<rf::Collider*>(&otherCollider);
    rf::RigidBody* body = collider ? collider->attachedRigidBody() : nullptr;
    if (body == nullptr) return;
    strike(*body);
}

void Enemy_CollisionField::strike(rf::RigidBody& body) {
    rigidBodyStrikingMe = rf::Ref<rf::RigidBody>(&body);
    if (body.mass < massRequirement) return;
    // Damage grows with mass times speed: a factor of 0.1, a mass of 55 and a speed of 3 give
    // about 16.5, applied as 16. An amount that is not finite becomes 0, since converting it to
    // int would be undefined.
    const double amount = static_cast<double>(damageFactor) * body.mass * glm::length(body.velocity());
    // Truncated toward zero; absurd speeds are held to the int range.
    damageToApply = std::isfinite(amount) ? static_cast<int>(std::trunc(std::clamp(amount, 0.0, 2147483647.0))) : 0;
    if (Enemy_Master* hub = enemyMaster.get()) hub->CallEventEnemyDeductHealth(static_cast<float>(damageToApply));
}

// Switches off the whole object that carries the volume, not just this component.
void Enemy_CollisionField::DisableThis() { object().setActive(false); }

void Enemy_CollisionField::enterByPath(const std::string& path) {
    rf::SceneObject* o = world().find(path);
    rf::Collider* c = o ? o->getComponent<rf::Collider>() : nullptr;
    if (c == nullptr) {
        world().log().write("Enemy_CollisionField: no collider at \"" + path + "\"");
        return;
    }
    // Takes the same route as a real contact, so a collider without a rigid body has no effect
    // here either.
    OnVolumeEnter(*c);
}

void Enemy_CollisionField::describe(rf::TypeBuilder<Enemy_CollisionField>& t) {
    using F = Enemy_CollisionField;
    t.field("enemyMaster", &F::enemyMaster);
    t.field("rigidBodyStrikingMe", &F::rigidBodyStrikingMe);
    t.field("damageToApply", &F::damageToApply);
    t.field("massRequirement", &F::massRequirement);
    t.field("damageFactor", &F::damageFactor);
    t.method("OnVolumeEnter", &F::enterByPath);
    t.method("DisableThis", &F::DisableThis);
}
