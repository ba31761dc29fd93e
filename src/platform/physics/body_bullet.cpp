// RigidBody calls on the Bullet side. Each flushes pending rebuilds first, so a body spawned
// or switched to dynamic this frame takes a push at once.

#include "core/object.hpp"
#include "platform/physics/physics_bullet.hpp"

namespace rf::physics_detail {

// Every other method here starts with this lookup. An isKinematic that no longer matches the built
// body marks the record dirty first, so the flush rebuilds it; r->rb is read only after that,
// because a rebuild replaces the pointer. Null means there is no record or no built body, and
// callers then use the component's own values or do nothing.
btRigidBody* BulletPhysics::bulletBody(const RigidBody& b) {
    ObjectRecord* r = b.record_;
    if (r == nullptr) return nullptr;
    if (r->rb && b.isKinematic != r->kinematic) markDirty(*r);
    flush();
    return r->rb.get();
}

Vec3 BulletPhysics::velocity(const RigidBody& b) {
    btRigidBody* rb = bulletBody(b);
    return rb ? toVec(rb->getLinearVelocity()) : b.velocity_;
}

// With no body the value waits in velocity_, which buildBody hands to the next dynamic body.
void BulletPhysics::setVelocity(RigidBody& b, const Vec3& v) {
    btRigidBody* rb = bulletBody(b);
    if (rb == nullptr) {
        b.velocity_ = v;
        return;
    }
    rb->setLinearVelocity(toBt(v));
    // Bullet does not move a sleeping body, whatever its velocity.
    rb->activate(true);
}

Vec3 BulletPhysics::angularVelocity(const RigidBody& b) {
    btRigidBody* rb = bulletBody(b);
    return rb ? toVec(rb->getAngularVelocity()) : b.angularVelocity_;
}

void BulletPhysics::setAngularVelocity(RigidBody& b, const Vec3& w) {
    btRigidBody* rb = bulletBody(b);
    if (rb == nullptr) {
        b.angularVelocity_ = w;
        return;
    }
    rb->setAngularVelocity(toBt(w));
    rb->activate(true);
}

void BulletPhysics::push(RigidBody& b, const Vec3& v, ForceMode mode) {
    btRigidBody* rb = bulletBody(b);
    // A non-null rb implies a record, so record_ can be read here. A push without a body is
    // dropped, not stored.
    if (rb == nullptr || b.record_->kinematic) return;
    switch (mode) {
        case ForceMode::Force: rb->applyCentralForce(toBt(v)); break;
        // An impulse of 6 on a mass of 2 adds 3 to the velocity at once; VelocityChange ignores
        // mass.
        case ForceMode::Impulse: rb->applyCentralImpulse(toBt(v)); break;
        case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + toBt(v)); break;
    }
    rb->activate(true);
}

bool BulletPhysics::sleeping(const RigidBody& b) {
    btRigidBody* rb = bulletBody(b);
    return rb != nullptr && rb->getActivationState() == ISLAND_SLEEPING;
}

void BulletPhysics::setSleeping(RigidBody& b, bool asleep) {
    btRigidBody* rb = bulletBody(b);
    if (rb == nullptr || b.record_->kinematic) return;
    if (asleep) {
        // Cleared first, or the old motion would resume on waking.
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->setActivationState(ISLAND_SLEEPING);
    } else {
        rb->activate(true);
    }
}

Vec3 BulletPhysics::centerOfMass(const RigidBody& b) {
    btRigidBody* rb = bulletBody(b);
    return rb ? toVec(rb->getCenterOfMassPosition()) : b.object().transform().position();
}

}  // namespace rf::physics_detail
