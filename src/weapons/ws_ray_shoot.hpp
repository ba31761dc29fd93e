#pragma once
// WS_RayShoot: an instant shot, spawned like a projectile. At its start it casts a ray along its
// forward axis up to Range: the hit object is sent "ApplyDamage" with Damage, and the Explosion
// template spawns where the ray ends (hit point, or Range ahead on a miss) and inherits the
// shot's TargetTag. The Trail is drawn from the shooter to that point; the shot object is
// removed after LifeTime seconds.

#include "core/reflection.hpp"
#include "core/spawn_template.hpp"
#include "weapons/ws_weapon_base.hpp"

class TrailLine;

class WS_RayShoot : public WS_WeaponBase {
public:
    // Length of the ray.
    int Range = 10000;
    // Where the ray ended.
    rf::Vec3 AimPoint{0.0f};
    // Spawned at AimPoint; may be empty.
    rf::SpawnTemplate Explosion;
    // Seconds before the shot object is removed.
    float LifeTime = 1.0f;
    // The line drawn from the shooter to AimPoint; may be empty.
    rf::Ref<TrailLine> Trail;

    // The shot (see the header comment).
    void OnBegin() override;

    // Fields for content and the console.
    static void describe(rf::TypeBuilder<WS_RayShoot>& t);
};
