// RigidBody: content fields and the calls game code makes; the Bullet work is in body_bullet.cpp.

#include <cmath>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/physics/physics_bullet.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"

namespace rf {

// Returns true when the value was refused, so callers leave at once and neither the stored field
// nor the simulation sees a NaN or infinity.
bool RigidBody::refuse(const char* what, const Vec3& v) const {
    if (isFinite(v)) return false;
    world().log().write("physics: RigidBody on " + object().path() + " refused a non-finite " + what +
                        "; nothing changed");
    return true;
}

// While attached, the simulation holds the current value; velocity_ is read only when there is no
// record. The angular pair works the same way.
Vec3 RigidBody::velocity() const { return record_ ? record_->physics->velocity(*this) : velocity_; }

void RigidBody::setVelocity(const Vec3& v) {
    if (refuse("velocity", v)) return;
    if (record_)
        record_->physics->setVelocity(*this, v);
    else
        velocity_ = v;
}

Vec3 RigidBody::angularVelocity() const { return record_ ? record_->physics->angularVelocity(*this) : angularVelocity_; }

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (refuse("angular velocity", w)) return;
    if (record_)
        record_->physics->setAngularVelocity(*this, w);
    else
        angularVelocity_ = w;
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (refuse("force", force)) return;
    // Without a record the force is dropped, not kept for a later activation.
    if (record_) record_->physics->push(*this, force, mode);
}

void RigidBody::addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !isFinite(position) || !std::isfinite(radius) || radius < 0.0f ||
        !std::isfinite(upwardsModifier)) {
        world().log().write("physics: RigidBody on " + object().path() +
                            " refused an explosion force: force, position and upwards modifier must be finite and "
                            "the radius finite and at least 0");
        return;
    }
    // Checked after the arguments, so bad input is logged even for a body that would not be
    // pushed.
    if (record_ == nullptr || isKinematic) return;
    const Vec3 com = worldCenterOfMass();
    const float distance = glm::length(com - position);
    // A radius of 0 switches off both this range test and the falloff below, so the full force
    // applies at any distance.
    if (radius > 0.0f && distance > radius) return;
    // Falls off linearly to zero at the edge: force 100, radius 10 and distance 2.5 give 75. The
    // distance is measured from the real blast point, not the lowered one.
    const float strength = radius > 0.0f ? force * (1.0f - distance / radius) : force;
    // Lowering the blast point tilts the push upward.
    Vec3 dir = com - (position - Vec3(0.0f, upwardsModifier, 0.0f));
    // With the blast 3 units to the side and a modifier of 4, dir is (3,4,0) with length 5, giving
    // (0.6,0.8,0). When the length is almost zero there is no direction to normalise, so the push
    // goes straight up.
    const float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : kUp;
    addForce(dir * strength, mode);
}

bool RigidBody::isSleeping() const { return record_ != nullptr && record_->physics->sleeping(*this); }

void RigidBody::sleep() {
    if (record_) record_->physics->setSleeping(*this, true);
}

void RigidBody::wakeUp() {
    if (record_) record_->physics->setSleeping(*this, false);
}

Vec3 RigidBody::worldCenterOfMass() const {
    // An unattached body has no computed centre, so the object's position stands in.
    return record_ ? record_->physics->centerOfMass(*this) : object().transform().position();
}

void RigidBody::OnActivate() {
    // In a world without the physics service nothing is attached, and the body keeps working on
    // its stored fields.
    if (auto* physics = world().service<PhysicsWorld>()) physics->backend().attach(*this);
}

void RigidBody::OnDeactivate() {
    if (record_ != nullptr) record_->physics->detach(*this);
}

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
    t.field("mass", &RigidBody::mass);
    t.field("drag", &RigidBody::drag);
    t.field("angularDrag", &RigidBody::angularDrag);
    t.field("useGravity", &RigidBody::useGravity);
    t.field("isKinematic", &RigidBody::isKinematic);
    // Exposed as properties, not fields, so that writes through reflection pass the finite check
    // and reach the simulation when the body is attached.
    t.property<Vec3>(
        "velocity", [](const RigidBody& b) { return b.velocity(); }, [](RigidBody& b, Vec3 v) { b.setVelocity(v); });
    t.property<Vec3>(
        "angularVelocity", [](const RigidBody& b) { return b.angularVelocity(); },
        [](RigidBody& b, Vec3 w) { b.setAngularVelocity(w); });
    t.method("wakeUp", &RigidBody::wakeUp);
    t.method("sleep", &RigidBody::sleep);
    t.method("isSleeping", &RigidBody::isSleeping);
}

}  // namespace rf
