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

std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

}  // namespace

// ---- syncing and stepping ----

// The fields keyOf writes (shapeFields), compared with the built key in place: every collider
// is checked every step, and most never change.
bool BulletPhysics::keyMatches(ColliderSlot& s, const Vec3& scale) const {
    using Form = ColliderSlot::Form;
    if (s.form == Form::Unknown) return keyOf(s, scale) == s.key;
    const auto& bits = s.key.bits;
    std::size_t n = 0;
    bool same = true;
    const void* mesh = shapeFields(s, scale, [&](std::uint32_t b) { same = same && bits[n++] == b; });
    // The built key came from keyOf for this same form, which leaves the bits past its fields
    // at 0: they need no look.
    return same && s.key.mesh == mesh && s.key.trigger == s.collider->isTrigger;
}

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

void BulletPhysics::applySettingsIfChanged(ObjectRecord& r) {
    const RigidBody& b = *r.body;
    const std::array<std::uint32_t, 3> seen{bitsOf(b.mass), bitsOf(b.drag), bitsOf(b.angularDrag)};
    if (r.settingsKnown && seen == r.settingsSeen && b.useGravity == r.gravitySeen) return;
    applyBodySettings(r, false);
    r.settingsSeen = seen;
    r.gravitySeen = b.useGravity;
    r.settingsKnown = true;
}

void BulletPhysics::syncTransforms() {
    compactRecords();
    flush();
    // One pass over the records: changed shapes, trigger flags and kinematic flags mark the
    // record for a rebuild; the others get their body settings and are listed when they moved.
    // Rebuilds all happen before any record is placed, and records are placed in their order,
    // as two separate passes would do (a body's settings touch that body alone, so applying
    // them before the rebuilds of others changes nothing).
    auto& pending = syncPending_;
    pending.clear();
    for (auto& r : records_) {
        if (!r) continue;
        const Transform& t = r->object->transform();
        const Vec3 scale = t.lossyScale();
        bool changed = r->body != nullptr && r->body->isKinematic != r->kinematic;
        for (auto& s : r->slots) changed = changed || !keyMatches(*s, scale);
        if (changed) {
            markDirty(*r);
            pending.emplace_back(r.get(), true);
            continue;
        }
        if (r->rb) applySettingsIfChanged(*r);
        if (t.position() != r->position || t.rotation() != r->rotation) pending.emplace_back(r.get(), false);
    }
    flush();
    for (auto [r, rebuilt] : pending) {
        if (rebuilt && r->rb) applySettingsIfChanged(*r);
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
