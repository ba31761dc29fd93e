#pragma once
// What the player's weapons damage in the game. Game components derive from these mixins next
// to rf::Component; the package finds them with dynamic_cast over the components of the object
// that was hit, so nothing has to be registered.
//
//   DamageReceiver         a hit volume of an enemy body (collider objects on layer 22 for shots)
//   VehicleDamageReceiver  an enemy vehicle (on the hit object or one of its ancestors)

#include "core/math.hpp"
#include "core/ref.hpp"

namespace rf {

class SceneObject;

// The physics layer of enemy hit volumes: firearm hits reach a DamageReceiver only there.
inline constexpr int kEnemyHitLayer = 22;

// A hit volume that takes damage from shots and blasts.
class DamageReceiver {
public:
    virtual ~DamageReceiver() = default;
    // A shot:  (weapon damage, shot direction, shooter position, shooter object, true, false).
    // A blast: (blast damage, zero vector, blast centre, exploding object, false, true).
    // `attacker` may be empty (the exploding object can already be gone).
    virtual void ApplyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Ref<SceneObject> attacker,
                             bool isPlayer, bool isExplosion) = 0;
};

// An enemy vehicle: damaged by shots on any of its colliders and once per blast.
class VehicleDamageReceiver {
public:
    virtual ~VehicleDamageReceiver() = default;
    // Lowers the vehicle's health by `damage`.
    virtual void ApplyDamage(float damage) = 0;
};

}  // namespace rf
