#pragma once
// WS_ChainDamage: spawns chain projectiles (ChainObject) toward several targets when it starts.
// Per tag of TargetTag the active objects carrying it are taken in hierarchy order: each one
// nearer than every earlier candidate of that tag (and within Distance) becomes the new best,
// and, when it also lies within the Direction cone in front and the count allows, gets a chain
// object spawned here and turned to look at it. At most NumberChain + 1 are spawned in all.
// A chain object receives this chain's Owner, TargetTag and IgnoreTag like a launched projectile,
// and its mover the object it was aimed at as Target.
//
// Bad content: no ChainObject, or no tagged objects, spawns nothing and logs one line.

#include "core/reflection.hpp"
#include "core/spawn_template.hpp"
#include "weapons/ws_weapon_base.hpp"

class WS_ChainDamage : public WS_WeaponBase {
public:
    // The chain projectile.
    rf::SpawnTemplate ChainObject;
    // Count limit (NumberChain + 1 are spawned at most).
    int NumberChain = 5;
    // Search radius.
    int Distance = 100;
    // Minimum dot between the forward axis and the unit direction to a target.
    float Direction = 0.5f;

    // The chain; how many chain objects were spawned.
    int Chain();
    // Chain().
    void OnBegin() override { Chain(); }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<WS_ChainDamage>& t);

private:
    // Gives a chain object this chain's owner and tags, and its mover the target it looks at.
    void handOver(rf::SceneObject& link, rf::SceneObject& aimedAt) const;
};
