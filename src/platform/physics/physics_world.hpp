#pragma once
// PhysicsWorld: the physics service of a World (Bullet underneath). Install it once with
// installPhysics(world); find it with world.service<PhysicsWorld>().
//
// Stepping: one simulation step per fixed step of the World (0.02 s of game time, after every
// OnPhysicsTick of that step); no step runs at time scale 0. Gravity is (0, -9.81, 0).
// After each step, in this order:
//   1. dynamic bodies write their pose into their object's transform;
//   2. volume entries: for every collider pair newly overlapping where at least one is a trigger
//      and at least one side has a RigidBody, OnVolumeEnter(other collider) runs on every active
//      component of both objects (the trigger's object first); leaving and entering again
//      reports again;
//   3. contacts: for every solid collider pair newly touching with a dynamic body involved,
//      OnHit runs on every active component of both objects.
// Callbacks run after the step, never inside Bullet; objects destroyed or deactivated by an
// earlier callback are skipped. Events are ordered by the colliders' activation order, so a
// run is deterministic for the same inputs.
//
// Queries see colliders as of the last fixed step: colliders (de)activated since are seen at
// once, objects moved since only after the next step or syncTransforms(). Every query takes a
// layer mask (default all) and a trigger option (default: triggers are hit). Colliders that are
// disabled, on inactive objects or waiting to be destroyed are never hit. A mask of 0 hits
// nothing; a bad origin, direction or radius (NaN, infinite, zero direction, negative radius)
// logs one line and hits nothing. Distances are capped at kMaxQueryDistance.

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/math.hpp"
#include "core/ref.hpp"
#include "core/service.hpp"
#include "platform/physics/layers.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace rf {

class World;
class Collider;

namespace physics_detail {
class BulletPhysics;
}

class PhysicsWorld final : public Service {
public:
    // Longest distance a query looks (longer ones are cut here).
    static constexpr float kMaxQueryDistance = 100000.0f;
    // The default cast distance: as far as kMaxQueryDistance.
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Use installPhysics(world) rather than building one by hand.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- settings ----
    // World gravity, (0, -9.81, 0) unless changed.
    Vec3 gravity() const;
    // Non-finite values log a line and keep the old gravity.
    void setGravity(const Vec3& g);
    // Passes of the contact solver per step, kDefaultSolverIterations unless changed: fewer are
    // cheaper, more settle stacks and piles more firmly. Values outside 1..kMaxSolverIterations
    // log a line and keep the old count.
    static constexpr int kDefaultSolverIterations = 10;
    static constexpr int kMaxSolverIterations = 100;
    int solverIterations() const;
    void setSolverIterations(int iterations);
    // Stops (or restores) contacts and volume entries between two layers; outside 0..31 logs.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    // True when contacts between the two layers are off (false for layers outside 0..31).
    bool layerCollisionIgnored(int layerA, int layerB) const;
    // Stops (or restores) contacts and volume entries between two colliders, until one is
    // destroyed. For bodies made of several colliders the whole pair of bodies is affected.
    void ignoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    // True when ignoreCollision turned this pair off.
    bool collisionIgnored(const Collider& a, const Collider& b) const;

    // ---- queries ----
    // First collider along the ray within maxDistance; `direction` need not be unit length.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                      LayerMask mask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide) const;
    // Every collider along the ray (one hit each), nearest first.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                       LayerMask mask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide) const;
    // First collider met by a sphere of `radius` swept from `origin`; colliders the sphere
    // already overlaps at the start are not reported.
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                         float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide) const;
    // First collider on the segment from `from` to `to` (nothing when they coincide).
    std::optional<RaycastHit> lineCast(const Vec3& from, const Vec3& to, LayerMask mask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide) const;
    // Every collider touching or inside the sphere, in activation order.
    std::vector<Ref<Collider>> overlapSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::Collide) const;
    // Pushes objects moved since the last step into the simulation now (queries then see them).
    void syncTransforms();

    // ---- Service ----
    // Steps the simulation and delivers its callbacks.
    void onFixedStep(World& world, float dt) override;

    // The Bullet side (internal: for the package's own sources and benchmarks).
    physics_detail::BulletPhysics& backend() const { return *backend_; }

private:
    std::unique_ptr<physics_detail::BulletPhysics> backend_;
};

}  // namespace rf
