// The Bullet world: its plumbing, construction and membership. The rest of BulletPhysics:
// build_bullet.cpp (building records), step_bullet.cpp (syncing and stepping),
// filter_bullet.cpp (settings and filtering), body_bullet.cpp, query_bullet.cpp, events_bullet.cpp.
//
// Index
//   1. Bullet plumbing: dispatcher, near callback, broadphase filter
//   2. construction
//   3. membership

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
#include "platform/physics/sweep_world_bullet.hpp"

namespace rf::physics_detail {

// ---- 1. Bullet plumbing ----

namespace {

// Adds our per-step pair rules to Bullet's (continuous collision asks here too).
class Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, const BulletPhysics& physics)
        : btCollisionDispatcher(config), physics_(physics) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && physics_.pairAllowed(a, b);
    }
    const BulletPhysics& physics() const { return physics_; }

private:
    const BulletPhysics& physics_;
};

// A pair that stops colliding (layer matrix, ignored pair) loses its manifold at once, so
// neither the solver nor the contact report sees stale points.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto& physics = static_cast<Dispatcher&>(dispatcher).physics();
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!physics.pairAllowed(a, b)) {
        if (pair.m_algorithm != nullptr) {
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

class BroadphaseFilter final : public btOverlapFilterCallback {
public:
    explicit BroadphaseFilter(const BulletPhysics& physics) : physics_(physics) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const bool groups = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        return groups && physics_.broadphaseAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    const BulletPhysics& physics_;
};

}  // namespace

// ---- 2. construction ----

BulletPhysics::BulletPhysics(World& world) : world_(world) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    auto dispatcher = std::make_unique<Dispatcher>(config_.get(), *this);
    dispatcher->setNearCallback(&nearCallback);
    dispatcher_ = std::move(dispatcher);
    broadphase_ = std::make_unique<BatchBroadphase>();
    filter_ = std::make_unique<BroadphaseFilter>(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<SweepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    dynamics_->setGravity(toBt(gravity_));
    // Only active objects get their bounds refreshed each step; placeRecord refreshes the bounds
    // of whatever it moves, so a scene's many static colliders cost nothing per step.
    dynamics_->setForceUpdateAllAabbs(false);
}

BulletPhysics::~BulletPhysics() {
    for (auto& r : records_) {
        if (!r) continue;
        teardown(*r);
        for (auto& s : r->slots) s->collider->slot_ = nullptr;
        if (r->body != nullptr) r->body->record_ = nullptr;
    }
    records_.clear();
}

void BulletPhysics::log(const std::string& line) const { world_.log().write("physics: " + line); }

// ---- 3. membership ----

ObjectRecord& BulletPhysics::recordFor(SceneObject& o) {
    // A record lives while one of its object's colliders or its body is registered, and each
    // of those points at it.
    for (auto& c : o.components()) {
        if (const auto* collider = dynamic_cast<const Collider*>(c.get()); collider && collider->slot_)
            return *collider->slot_->record;
        if (const auto* body = dynamic_cast<const RigidBody*>(c.get()); body && body->record_) return *body->record_;
    }
    auto r = std::make_unique<ObjectRecord>();
    r->object = &o;
    r->physics = this;
    ObjectRecord& ref = *r;
    r->index = records_.size();
    records_.push_back(std::move(r));
    return ref;
}

void BulletPhysics::markDirty(ObjectRecord& r) {
    r.restingWritten = false;  // its rebuilt body is written back at least once
    r.settingsKnown = false;   // and gets its settings applied again
    if (r.dirty) return;
    r.dirty = true;
    r.dirtyIndex = dirty_.size();
    dirty_.push_back(&r);
}

void BulletPhysics::attach(Collider& c) {
    if (c.slot_ != nullptr) return;
    ObjectRecord& r = recordFor(c.object());
    auto s = std::make_unique<ColliderSlot>();
    s->collider = &c;
    s->record = &r;
    s->serial = nextSerial_++;
    c.slot_ = s.get();
    r.slots.push_back(std::move(s));
    markDirty(r);
}

void BulletPhysics::detach(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (s == nullptr) return;
    ObjectRecord& r = *s->record;
    teardown(r);  // the collider may be deleted right after this
    c.slot_ = nullptr;
    std::erase_if(r.slots, [s](const std::unique_ptr<ColliderSlot>& p) { return p.get() == s; });
    markDirty(r);
    dropRecordIfEmpty(r);
}

void BulletPhysics::attach(RigidBody& b) {
    if (b.record_ != nullptr) return;
    ObjectRecord& r = recordFor(b.object());
    if (r.body != nullptr) {
        log("a second RigidBody on " + b.object().path() + " is ignored; one body per object");
        dropRecordIfEmpty(r);
        return;
    }
    r.body = &b;
    r.massLogged = false;
    b.record_ = &r;
    markDirty(r);
}

void BulletPhysics::detach(RigidBody& b) {
    ObjectRecord* r = b.record_;
    if (r == nullptr) return;
    teardown(*r);  // keeps the velocity in the component
    r->body = nullptr;
    b.record_ = nullptr;
    markDirty(*r);
    dropRecordIfEmpty(*r);
}

void BulletPhysics::dropRecordIfEmpty(ObjectRecord& r) {
    if (!r.slots.empty() || r.body != nullptr) return;
    teardown(r);
    if (r.dirty) {
        // Waiting for a rebuild, or in the batch being rebuilt right now.
        for (auto* list : {&dirty_, &rebuilding_})
            if (r.dirtyIndex < list->size() && (*list)[r.dirtyIndex] == &r) (*list)[r.dirtyIndex] = nullptr;
    }
    ++recordHoles_;
    records_[r.index].reset();  // deletes r
}

void BulletPhysics::compactRecords() {
    if (recordHoles_ == 0) return;
    std::erase_if(records_, [](const std::unique_ptr<ObjectRecord>& p) { return p == nullptr; });
    for (std::size_t i = 0; i < records_.size(); ++i) records_[i]->index = i;
    recordHoles_ = 0;
}

}  // namespace rf::physics_detail
