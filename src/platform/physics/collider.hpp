#pragma once
// Collider: the base of every shape that takes part in physics (BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider). A collider is simulated while it is active and enabled, the
// World has a PhysicsWorld and the shape has a size; a collider without a size (zero or
// negative extent, zero radius, empty mesh) logs one line and is left out.
//
// Without a RigidBody on its object a collider is static: it follows its object's transform
// (moved objects are picked up before the next fixed step). With one, the body simulates it.
// Shapes are scaled by the object's lossy scale.

#include <array>
#include <string_view>
#include <vector>

#include "core/component.hpp"
#include "core/field_codec.hpp"
#include "core/math.hpp"

namespace rf {

template <class T>
class TypeBuilder;
class RigidBody;

namespace physics_detail {
struct ColliderSlot;
class BulletPhysics;
}  // namespace physics_detail

// What the navigation mesh builder makes of a collider's surface.
enum class NavArea { None, Walkable, Obstacle };

template <>
struct EnumNames<NavArea> {
    static constexpr std::array names{std::string_view("None"), std::string_view("Walkable"),
                                      std::string_view("Obstacle")};
};

class Collider : public Component {
public:
    // A trigger reports volume entries (OnVolumeEnter) and never pushes anything.
    bool isTrigger = false;
    // Read by the navigation mesh builder: Walkable surfaces and Obstacles, None is skipped.
    NavArea navArea = NavArea::None;

    // Appends the surface as world-space triangles (3 vertices each); cross(b - a, c - a) of
    // every triangle points out of the shape, so a ground box's top face winds counter-clockwise
    // seen from above. Appends nothing for a collider without a size.
    virtual void collectTriangles(std::vector<Vec3>& out) const = 0;

    // The live RigidBody on this object that simulates this collider, or nullptr.
    RigidBody* attachedRigidBody() const;
    // True while the physics service holds the collider (active, enabled, service installed);
    // one without a size is held but touches nothing.
    bool simulated() const { return slot_ != nullptr; }

    // Join and leave the simulation; subclasses that override them must call these.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

    // Content fields: isTrigger, navArea.
    static void describe(TypeBuilder<Collider>& t);

private:
    friend class physics_detail::BulletPhysics;
    physics_detail::ColliderSlot* slot_ = nullptr;
};

}  // namespace rf
