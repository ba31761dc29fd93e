#pragma once
// The physics package: colliders, rigid bodies, layers, queries, volume entries and contacts.
// Game code includes this header only.
//
//   rf::registerPhysicsTypes(rf::TypeRegistry::global());   // once, before content loads
//   rf::PhysicsWorld& physics = rf::installPhysics(world);  // once per World
//   if (auto hit = physics.raycast(origin, forward, 100.0f, rf::layerBit(22))) ...

#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/layers.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_settings.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace rf {

class TypeRegistry;
class World;

// Registers Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and RigidBody.
void registerPhysicsTypes(TypeRegistry& registry);

// Adds the PhysicsWorld service to `world` (or returns the one already there) and takes in
// every collider and body already active.
PhysicsWorld& installPhysics(World& world);

}  // namespace rf
