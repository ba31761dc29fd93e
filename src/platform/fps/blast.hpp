#pragma once
// Blasts of grenades, mines and explosive props. Every collider overlapping the sphere (trigger
// volumes included, the exploding object's own excluded) is visited once, in the physics
// world's order; for each:
//   - every DamageReceiver on its object: ApplyDamage(damage, zero, centre, source, false, true);
//   - the VehicleDamageReceiver on its object or an ancestor, at most once per blast;
//   - the ExplosiveProp on its object or an ancestor, once per blast (chain explosions);
//   - the FpsPlayer on its object or an ancestor, once, with damage falling off linearly to
//     nothing at the edge (the player's own grenade hurts less the farther it lands);
//   - its rigid body, once: an explosion force of `force` from the centre.
// No damage falls off for the game's receivers.

#include "core/math.hpp"
#include "core/ref.hpp"

namespace rf {

class World;
class SceneObject;

struct Blast {
    Vec3 centre{0.0f};
    float radius = 5.0f;
    float damage = 100.0f;
    float force = 0.0f;         // explosion force on rigid bodies (0: none)
    Ref<SceneObject> source;    // the exploding object (its own colliders are skipped)
    int mask = -1;              // layers the blast reaches (bit per layer)
    bool hurtsPlayer = true;    // the player takes (falling-off) damage too
};

// What a blast reached.
struct BlastOutcome {
    int colliders = 0;   // colliders visited
    int receivers = 0;   // DamageReceiver calls
    int vehicles = 0;
    int props = 0;
    int bodies = 0;      // rigid bodies pushed
    bool player = false;
};

// Applies `blast` now. Without a PhysicsWorld nothing is found (one log line); a radius that is
// not above 0 or a non-finite centre logs a line and reaches nothing.
BlastOutcome detonate(World& world, const Blast& blast);

class SpawnTemplate;

// Blows `object` up where it stands: detonates `blast` (its centre and source set to the
// object), spawns `effect` there for `effectLifetime` seconds when given, and destroys the object.
BlastOutcome explodeObject(SceneObject& object, Blast blast, const SpawnTemplate& effect, float effectLifetime);

}  // namespace rf
