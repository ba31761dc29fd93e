// Collider and its shapes: membership in the simulation, content fields, surface triangles.

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_bullet.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/shape_geometry.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace rf {

namespace {

// The same dimensions Bullet is built from, placed at the object's world pose.
void collectWorldTriangles(const Collider& c, std::vector<Vec3>& out) {
    // Colliders follow the object by lossy scale, so the dimensions are worked out scaled first,
    // and only position and rotation are left to apply to the triangles.
    const Transform& t = c.object().transform();
    physics_detail::ShapeDims dims;
    std::string problem, note;
    // A shape that yields no dimensions leaves `out` as it was. `problem` and `note` are dropped
    // here, so asking for triangles logs nothing itself.
    if (!physics_detail::shapeDims(c, t.lossyScale(), dims, problem, note)) return;
    physics_detail::appendTriangles(dims, t.position(), t.rotation(), out);
}

}  // namespace

// ---- Collider ----

RigidBody* Collider::attachedRigidBody() const { return slot_ != nullptr ? slot_->record->body : nullptr; }

// Without the service nothing happens and slot_ stays null; installPhysics takes in colliders that
// were active before it.
void Collider::OnActivate() {
    if (auto* physics = world().service<PhysicsWorld>()) physics->backend().attach(*this);
}

// Leaves through the record that holds the slot rather than looking the service up, so a collider
// that never joined is simply skipped. detach clears slot_, which makes a second call harmless.
void Collider::OnDeactivate() {
    if (slot_ != nullptr) slot_->record->physics->detach(*this);
}

// Ignored pairs are keyed by handle and outlast deactivation, so a collider switched off and on
// keeps them; only destruction drops them here.
void Collider::OnDestroyed() {
    if (auto* physics = world().service<PhysicsWorld>()) physics->backend().forget(*this);
}

// The quoted names are the keys content uses, so renaming one breaks existing content even if the
// member stays.
void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("navArea", &Collider::navArea);
}

// ---- shapes ----

void BoxCollider::collectTriangles(std::vector<Vec3>& out) const { collectWorldTriangles(*this, out); }

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.field("center", &BoxCollider::center);
    t.field("size", &BoxCollider::size);
}

void SphereCollider::collectTriangles(std::vector<Vec3>& out) const { collectWorldTriangles(*this, out); }

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.field("center", &SphereCollider::center);
    t.field("radius", &SphereCollider::radius);
}

void CapsuleCollider::collectTriangles(std::vector<Vec3>& out) const { collectWorldTriangles(*this, out); }

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.field("center", &CapsuleCollider::center);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

void MeshCollider::collectTriangles(std::vector<Vec3>& out) const { collectWorldTriangles(*this, out); }

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) { t.field("mesh", &MeshCollider::mesh); }

}  // namespace rf
