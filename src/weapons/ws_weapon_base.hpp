#pragma once
// WS_WeaponBase: the common part of the damage components (WS_Damage, WS_ChainDamage,
// WS_RayShoot): the effect they spawn, who fired, how much damage, and which tags they aim at
// or never damage. The launcher fills Owner, TargetTag, IgnoreTag (and Damage) at the spawn.

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/spawn_template.hpp"
#include "platform/fps/fps.hpp"

class WS_WeaponBase : public rf::Component, public rf::ProjectileOwnerReceiver {
public:
    // Spawned on detonation (or death); may be empty.
    rf::SpawnTemplate Effect;
    // The firing object; may be empty.
    rf::Ref<rf::SceneObject> Owner;
    // Damage dealt.
    float Damage = 20.0f;
    // Tags of targets.
    std::vector<std::string> TargetTag{"Enemy"};
    // Tags of objects that are never damaged.
    std::vector<std::string> IgnoreTag;

    // False when gob's tag is one of IgnoreTag.
    bool DoDamageCheck(const rf::SceneObject& gob) const;
    // The same for the object at a world path (false when there is none), for the console.
    bool DoDamageCheckAt(const std::string& objectPath) const;

    // The player's firearm fired this projectile.
    void setProjectileOwner(rf::Ref<rf::SceneObject> owner) override { Owner = owner; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<WS_WeaponBase>& t);
};
