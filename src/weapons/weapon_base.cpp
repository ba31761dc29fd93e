/*
 * Implements the tag filter that decides what a weapon may damage, and the cached physics body
 * lookup for derived classes. The console form resolves a path and then applies the same filter;
 * an empty IgnoreTag lets every existing object pass.
 */
#include "weapons/weapon_base.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "weapons/weapon_support.hpp"

bool WeaponBase::DoDamageCheck(const rf::SceneObject& gob) const { return !weapons::tagIn(gob, IgnoreTag); }

bool WeaponBase::DoDamageCheckAt(const std::string& objectPath) const {
    const rf::SceneObject* o = world().find(objectPath);
    return o != nullptr && DoDamageCheck(*o);
}

rf::RigidBody* WeaponBase::physicsBody() {
    // Components only join at the end of the list, so the first live body stays the first.
    if (rf::RigidBody* b = body_.get(); b != nullptr && !b->destroyPending()) return b;
    // Reached when nothing is cached or the cached body is being destroyed. A null result is not
    // remembered, so an object without a body is searched on each call.
    rf::RigidBody* b = object().getComponent<rf::RigidBody>();
    body_ = rf::Ref<rf::RigidBody>(b);
    return b;
}

void WeaponBase::describe(rf::TypeBuilder<WeaponBase>& t) {
    t.field("Owner", &WeaponBase::Owner);
    t.field("Target", &WeaponBase::Target);
    t.field("TargetTag", &WeaponBase::TargetTag);
    t.field("IgnoreTag", &WeaponBase::IgnoreTag);
    t.field("RigidbodyProjectile", &WeaponBase::RigidbodyProjectile);
    t.field("TorqueSpeedAxis", &WeaponBase::TorqueSpeedAxis);
    t.field("TorqueObject", &WeaponBase::TorqueObject);
    t.method("DoDamageCheck", &WeaponBase::DoDamageCheckAt);
}
