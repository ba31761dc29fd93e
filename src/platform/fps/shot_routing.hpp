#pragma once
// Where a player's shot goes once its ray has hit something: the hit volume's DamageReceivers
// (only for colliders on kEnemyHitLayer), an enemy vehicle (the hit object or an ancestor), an
// explosive prop (same), and a push on the rigid body that was hit.

#include <optional>

#include "core/math.hpp"
#include "core/ref.hpp"
#include "platform/physics/physics.hpp"

namespace rf {

class SceneObject;

// One shot as the receivers see it.
struct ShotInfo {
    float damage = 0.0f;
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit direction of the ray
    Vec3 shooterPosition{0.0f};         // where the shooting player stands
    Ref<SceneObject> shooter;           // the shooting player's object
    float force = 0.0f;                 // impulse on a rigid body hit
};

// What a routed shot reached (for tests and effects).
struct ShotOutcome {
    int receivers = 0;      // DamageReceiver calls
    bool vehicle = false;   // a VehicleDamageReceiver was hit
    bool prop = false;      // an ExplosiveProp was hit
    bool pushed = false;    // a rigid body got the impulse
};

// The first thing a shot ray meets: hits on `shooterRoot`'s own hierarchy are skipped, and so
// are trigger volumes except those on kEnemyHitLayer (living enemies' hit volumes).
std::optional<RaycastHit> firstShotHit(const PhysicsWorld& physics, const Vec3& origin, const Vec3& direction,
                                       float range, LayerMask mask, const SceneObject* shooterRoot);

// Delivers `shot` to what `hit` touched (see the header comment).
ShotOutcome routeShot(const RaycastHit& hit, const ShotInfo& shot);

}  // namespace rf
