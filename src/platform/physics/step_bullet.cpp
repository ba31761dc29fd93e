// Syncing and stepping: pushing moved objects into Bullet, the step, writing dynamic bodies
// back.

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/object.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_bullet.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace rf::physics_detail {

namespace {

int depthOf(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.parent(); p != nullptr; p = p->parent()) ++d;
    return d;
}

}  // namespace

// ---- syncing and stepping ----

void BulletPhysics::placeRecord(ObjectRecord& r) {
    r.restingWritten = false;
    for (auto& s : r.slots) {
        if (!s->own) continue;
        // A collider that moves is kept awake from now on, so sleeping bodies it reaches feel it.
        if (s->own->getActivationState() == ISLAND_SLEEPING) s->own->forceActivationState(ACTIVE_TAG);
        s->own->setWorldTransform(standaloneTransform(*s, r));
        dynamics_->updateSingleAabb(s->own.get());
    }
    if (!r.rb) return;
    r.rb->setWorldTransform(bodyTransform(r));
    if (!r.kinematic) {
        // A dynamic body moved from code teleports (Bullet derives kinematic velocity instead).
        r.rb->setInterpolationWorldTransform(r.rb->getWorldTransform());
        r.rb->activate(true);
    }
    dynamics_->updateSingleAabb(r.rb.get());
}

void BulletPhysics::syncTransforms() {
    compactRecords();
    flush();
    // Changed shapes, trigger flags and kinematic flags rebuild the record.
    for (auto& r : records_) {
        if (!r) continue;
        const Vec3 scale = r->object->transform().lossyScale();
        bool changed = r->body != nullptr && r->body->isKinematic != r->kinematic;
        for (auto& s : r->slots) changed = changed || keyOf(*s, scale) != s->key;
        if (changed) markDirty(*r);
    }
    flush();
    for (auto& r : records_) {
        if (!r) continue;
        if (r->rb) applyBodySettings(*r, false);
        const Transform& t = r->object->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (p == r->position && q == r->rotation) continue;
        r->position = p;
        r->rotation = q;
        placeRecord(*r);
    }
}

void BulletPhysics::writeBackBodies() {
    auto& bodies = writeBack_;  // (depth, record); kept between steps to spare the allocation
    bodies.clear();
    for (auto& r : records_) {
        if (!r || !r->dynamic()) continue;
        const bool asleep = r->rb->getActivationState() == ISLAND_SLEEPING;
        if (asleep && r->restingWritten) continue;
        r->restingWritten = asleep;
        bodies.emplace_back(depthOf(*r->object), r.get());
    }
    // Parents first, so a child body's world pose is not dragged by its parent's later move.
    const auto shallower = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(bodies.begin(), bodies.end(), shallower))
        std::stable_sort(bodies.begin(), bodies.end(), shallower);
    for (auto [depth, r] : bodies) {
        const btTransform& bt = r->rb->getWorldTransform();
        const Quat q = r->rotationOf(bt.getBasis());
        const Vec3 p = toVec(bt.getOrigin()) - q * r->com;
        if (!isFinite(p) || !isFinite(q)) {
            logOnce(*r, "RigidBody on " + r->object->path() +
                            " reached a non-finite pose (forces too large?); it was put back and stopped");
            r->rb->setLinearVelocity(btVector3(0, 0, 0));
            r->rb->setAngularVelocity(btVector3(0, 0, 0));
            r->rb->clearForces();
            placeRecord(*r);
            continue;
        }
        if (p == r->position && q == r->rotation) continue;
        r->object->transform().setPositionAndRotation(p, q);
    }
    // Read back what the transforms hold, so the next sync sees no move from code.
    for (auto [depth, r] : bodies) {
        r->position = r->object->transform().position();
        r->rotation = r->object->transform().rotation();
    }
}

void BulletPhysics::step(float dt) {
    syncTransforms();
    for (auto& r : records_)
        if (r && r->rb) r->stepVelocity = toVec(r->rb->getLinearVelocity());
    dynamics_->stepSimulation(dt, 0, dt);
    writeBackBodies();
    collectAndDeliverEvents();
}

}  // namespace rf::physics_detail
