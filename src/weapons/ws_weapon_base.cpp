/*
 * Decides whether an object may be damaged from IgnoreTag alone, with TargetTag playing no part,
 * and registers the shared fields under the names content uses.
 */
#include "weapons/ws_weapon_base.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "weapons/weapon_support.hpp"

bool WS_WeaponBase::DoDamageCheck(const rf::SceneObject& gob) const { return !weapons::tagIn(gob, IgnoreTag); }

bool WS_WeaponBase::DoDamageCheckAt(const std::string& objectPath) const {
    const rf::SceneObject* o = world().find(objectPath);
    return o != nullptr && DoDamageCheck(*o);
}

void WS_WeaponBase::describe(rf::TypeBuilder<WS_WeaponBase>& t) {
    t.field("Effect", &WS_WeaponBase::Effect);
    t.field("Owner", &WS_WeaponBase::Owner);
    t.field("Damage", &WS_WeaponBase::Damage);
    t.field("TargetTag", &WS_WeaponBase::TargetTag);
    t.field("IgnoreTag", &WS_WeaponBase::IgnoreTag);
    // The console passes text, so this name runs the variant that takes a path.
    t.method("DoDamageCheck", &WS_WeaponBase::DoDamageCheckAt);
}
