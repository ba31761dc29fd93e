// The Bullet world: membership, building records, syncing transforms, stepping, settings and
// pair filtering.
//
// Index
//   1. Bullet plumbing: dispatcher, near callback, broadphase filter
//   2. construction
//   3. membership
//   4. building and tearing down records
//   5. syncing and stepping
//   6. settings and filtering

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

// Bullet's damping factor (fraction of velocity lost per second) for a drag rate.
btScalar dampingFor(float drag) { return btScalar(1.0f - std::exp(-std::max(drag, 0.0f))); }

std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

int depthOf(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.parent(); p != nullptr; p = p->parent()) ++d;
    return d;
}

}  // namespace

// ---- 2. construction ----

BulletPhysics::BulletPhysics(World& world) : world_(world) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    auto dispatcher = std::make_unique<Dispatcher>(config_.get(), *this);
    dispatcher->setNearCallback(&nearCallback);
    dispatcher_ = std::move(dispatcher);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    filter_ = std::make_unique<BroadphaseFilter>(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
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
    if (auto it = byObject_.find(&o); it != byObject_.end()) return *it->second;
    auto r = std::make_unique<ObjectRecord>();
    r->object = &o;
    r->physics = this;
    ObjectRecord& ref = *r;
    r->index = records_.size();
    records_.push_back(std::move(r));
    byObject_[&o] = &ref;
    return ref;
}

void BulletPhysics::markDirty(ObjectRecord& r) {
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
    purgePairs(s->serial);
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
    byObject_.erase(r.object);
    ++recordHoles_;
    records_[r.index].reset();  // deletes r
}

void BulletPhysics::compactRecords() {
    if (recordHoles_ == 0) return;
    std::erase_if(records_, [](const std::unique_ptr<ObjectRecord>& p) { return p == nullptr; });
    for (std::size_t i = 0; i < records_.size(); ++i) records_[i]->index = i;
    recordHoles_ = 0;
}

// ---- 4. building and tearing down records ----

void BulletPhysics::rebuildDirty() {
    rebuilding_.clear();
    rebuilding_.swap(dirty_);
    for (std::size_t i = 0; i < rebuilding_.size(); ++i) {
        ObjectRecord* r = rebuilding_[i];
        if (r == nullptr) continue;  // dropped while waiting
        r->dirty = false;
        build(*r);
    }
    rebuilding_.clear();
}

ShapeKey BulletPhysics::keyOf(const Collider& c, const Vec3& scale) const {
    ShapeKey k;
    std::size_t n = 0;
    auto put = [&](float f) { k.bits[n++] = bitsOf(f); };
    auto putVec = [&](const Vec3& v) { put(v.x), put(v.y), put(v.z); };
    putVec(scale);
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        putVec(box->center);
        putVec(box->size);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        putVec(sphere->center);
        put(sphere->radius);
    } else if (const auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        putVec(cap->center);
        put(cap->radius);
        put(cap->height);
        k.bits[n++] = static_cast<std::uint32_t>(cap->direction);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        k.mesh = mesh->mesh.data();
    }
    k.trigger = c.isTrigger;
    return k;
}

void BulletPhysics::buildShape(ColliderSlot& s, const Vec3& scale) {
    s.key = keyOf(*s.collider, scale);
    s.trigger = s.collider->isTrigger;
    s.sized = false;
    s.child = -1;
    s.shape.reset();
    s.mesh.reset();
    s.dims = ShapeDims{};
    std::string problem, note;
    const std::string who = s.collider->typeName() + " on " + s.collider->object().path();
    const bool ok = shapeDims(*s.collider, scale, s.dims, problem, note);
    if (!note.empty()) logOnce(*s.record, who + ": " + note);
    if (!ok) {
        logOnce(*s.record, who + " " + problem + "; it is left out of the simulation");
        return;
    }
    const ShapeDims& d = s.dims;
    switch (d.kind) {
        case ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(d.halfExtents));
            // Bullet keeps the margin inside the box: small boxes need a smaller one.
            const float smallest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
            box->setMargin(std::min(btScalar(0.04f), btScalar(0.2f * smallest)));
            s.shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere: s.shape = std::make_unique<btSphereShape>(d.radius); break;
        case ShapeKind::Capsule:
            if (d.axis == 0)
                s.shape = std::make_unique<btCapsuleShapeX>(d.radius, d.cylinder);
            else if (d.axis == 2)
                s.shape = std::make_unique<btCapsuleShapeZ>(d.radius, d.cylinder);
            else
                s.shape = std::make_unique<btCapsuleShape>(d.radius, d.cylinder);
            break;
        case ShapeKind::Mesh: {
            auto mesh = std::make_unique<btTriangleMesh>(true, false);
            for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3) {
                const Vec3 a = d.vertices[d.indices[i]], b = d.vertices[d.indices[i + 1]], c = d.vertices[d.indices[i + 2]];
                if (glm::length(glm::cross(b - a, c - a)) <= 0.0f) continue;  // no area: nothing to touch
                mesh->addTriangle(toBt(a), toBt(b), toBt(c), false);
            }
            if (mesh->getNumTriangles() == 0) {
                logOnce(*s.record, who + " has no size (every triangle of its mesh is degenerate); it is left out "
                                         "of the simulation");
                return;
            }
            s.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            s.mesh = std::move(mesh);
            break;
        }
    }
    s.shape->setUserPointer(&s);
    s.sized = true;
}

void BulletPhysics::build(ObjectRecord& r) {
    teardown(r);
    const Transform& t = r.object->transform();
    r.position = t.position();
    r.rotation = t.rotation();
    r.scale = t.lossyScale();
    for (auto& s : r.slots) buildShape(*s, r.scale);
    if (r.body != nullptr) {
        buildBody(r);
    } else {
        for (auto& s : r.slots)
            if (s->sized) addStandalone(*s, r);
    }
}

void BulletPhysics::buildBody(ObjectRecord& r) {
    RigidBody& body = *r.body;
    r.kinematic = body.isKinematic;
    // Solid shapes make the compound; the centre of mass is their volume-weighted centre.
    std::vector<ColliderSlot*> solids;
    float volume = 0.0f;
    Vec3 weighted{0.0f};
    for (auto& s : r.slots) {
        if (!s->sized || s->trigger) continue;
        if (s->dims.kind == ShapeKind::Mesh) {
            logOnce(r, "MeshCollider on " + r.object->path() +
                           " is static only; its RigidBody leaves it out and it follows the object as a static shape");
            continue;
        }
        solids.push_back(s.get());
        volume += s->dims.volume();
        weighted += s->dims.volume() * s->dims.offset;
    }
    r.com = volume > 0.0f ? weighted / volume : Vec3(0.0f);
    if (solids.size() == 1) {
        r.single = solids[0];
        r.single->child = 0;
        r.shape = r.single->shape.get();
    } else {
        r.compound = std::make_unique<btCompoundShape>(true, int(solids.size()));
        for (ColliderSlot* s : solids) {
            btTransform local;
            local.setIdentity();
            local.setOrigin(toBt(s->dims.offset - r.com));
            s->child = r.compound->getNumChildShapes();
            r.compound->addChildShape(local, s->shape.get());
        }
        r.shape = r.compound.get();
    }
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, r.shape, btVector3(0, 0, 0));
    r.rb = std::make_unique<btRigidBody>(info);
    r.rb->setUserIndex(kLinkBody);
    r.rb->setUserPointer(&r);
    r.rb->setWorldTransform(bodyTransform(r));
    r.rb->setInterpolationWorldTransform(r.rb->getWorldTransform());
    if (r.kinematic) {
        r.rb->setCollisionFlags((r.rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        r.rb->setActivationState(DISABLE_DEACTIVATION);
    }
    applyBodySettings(r, true);
    if (!r.kinematic) {
        r.rb->setLinearVelocity(toBt(body.velocity_));
        r.rb->setAngularVelocity(toBt(body.angularVelocity_));
        r.rb->applyCentralForce(toBt(r.pendingForce));
        // Fast small bodies sweep their motion instead of passing through thin walls.
        if (!solids.empty()) {
            btVector3 lo, hi;
            r.shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 ext = hi - lo;
            const float smallest = std::min({ext.x(), ext.y(), ext.z()});
            r.rb->setCcdMotionThreshold(0.5f * smallest);
            r.rb->setCcdSweptSphereRadius(0.4f * smallest);
        }
    }
    r.pendingForce = Vec3(0.0f);
    dynamics_->addRigidBody(r.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // addRigidBody hands every dynamic body the world's gravity; ours may have it off.
    r.rb->setGravity(r.gravity ? toBt(gravity_) : btVector3(0, 0, 0));
    for (auto& s : r.slots)
        if (s->sized && s->child < 0) addStandalone(*s, r);
}

void BulletPhysics::applyBodySettings(ObjectRecord& r, bool force) {
    RigidBody& body = *r.body;
    btRigidBody& rb = *r.rb;
    float mass = body.mass;
    if (!std::isfinite(mass) || !(mass > 0.0f)) {
        if (!r.massLogged && !r.kinematic)
            log("RigidBody on " + r.object->path() + " has mass " + formatFloat(body.mass) +
                "; a body needs a finite mass above 0, it weighs 1");
        r.massLogged = true;
        mass = 1.0f;
    }
    if (force || mass != r.mass) {
        r.mass = mass;
        if (!r.kinematic) {
            btVector3 inertia(0, 0, 0);
            if (r.single != nullptr || r.compound->getNumChildShapes() > 0)
                r.shape->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(0.4f, 0.4f, 0.4f) * mass;  // a unit ball
            rb.setMassProps(mass, inertia);
            rb.updateInertiaTensor();
        }
    }
    auto checked = [&](float value, const char* field) {
        if (std::isfinite(value) && value >= 0.0f) return value;
        logOnce(r, "RigidBody on " + r.object->path() + " has " + field + " " + formatFloat(value) +
                       "; it must be finite and at least 0, read as 0");
        return 0.0f;
    };
    const float drag = checked(body.drag, "drag");
    const float angularDrag = checked(body.angularDrag, "angularDrag");
    if (force || drag != r.drag || angularDrag != r.angularDrag) {
        r.drag = drag;
        r.angularDrag = angularDrag;
        rb.setDamping(dampingFor(drag), dampingFor(angularDrag));
    }
    if (force || body.useGravity != r.gravity) {
        r.gravity = body.useGravity;
        if (r.gravity)
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(r.gravity ? toBt(gravity_) : btVector3(0, 0, 0));
        if (!force) rb.activate(true);
    }
}

void BulletPhysics::addStandalone(ColliderSlot& s, ObjectRecord& r) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setWorldTransform(standaloneTransform(s, r));
    o->setUserIndex(kLinkSlot);
    o->setUserPointer(&s);
    dynamics_->addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    s.own = std::move(o);
}

void BulletPhysics::teardown(ObjectRecord& r) {
    if (r.rb) {
        if (r.body != nullptr) {
            r.body->velocity_ = toVec(r.rb->getLinearVelocity());
            r.body->angularVelocity_ = toVec(r.rb->getAngularVelocity());
            r.pendingForce = toVec(r.rb->getTotalForce());
        }
        wakeTouching(r.rb.get());
        dynamics_->removeRigidBody(r.rb.get());
        r.rb.reset();
    }
    r.compound.reset();
    r.single = nullptr;
    r.shape = nullptr;
    for (auto& s : r.slots) {
        if (s->own) {
            wakeTouching(s->own.get());
            dynamics_->removeCollisionObject(s->own.get());
            s->own.reset();
        }
        s->child = -1;
    }
}

void BulletPhysics::wakeTouching(const btCollisionObject* o) {
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : m->getBody1() == o ? m->getBody0() : nullptr;
        if (other != nullptr) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

btTransform BulletPhysics::standaloneTransform(const ColliderSlot& s, const ObjectRecord& r) const {
    return btTransform(toBt(r.rotation), toBt(r.position + r.rotation * s.dims.offset));
}

btTransform BulletPhysics::bodyTransform(const ObjectRecord& r) const {
    return btTransform(toBt(r.rotation), toBt(r.position + r.rotation * r.com));
}

void BulletPhysics::logOnce(ObjectRecord& r, const std::string& line) {
    if (r.logged.insert(line).second) log(line);
}

// ---- 5. syncing and stepping ----

void BulletPhysics::placeRecord(ObjectRecord& r) {
    for (auto& s : r.slots) {
        if (!s->own) continue;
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
        for (auto& s : r->slots) changed = changed || keyOf(*s->collider, scale) != s->key;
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
    std::vector<std::pair<int, ObjectRecord*>> bodies;  // (depth, record)
    for (auto& r : records_)
        if (r && r->dynamic()) bodies.emplace_back(depthOf(*r->object), r.get());
    // Parents first, so a child body's world pose is not dragged by its parent's later move.
    std::stable_sort(bodies.begin(), bodies.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto [depth, r] : bodies) {
        const btTransform& bt = r->rb->getWorldTransform();
        const Quat q = toQuat(bt.getRotation());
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

// ---- 6. settings and filtering ----

void BulletPhysics::setGravity(const Vec3& g) {
    gravity_ = g;
    dynamics_->setGravity(toBt(g));
    for (auto& r : records_) {
        if (!r || !r->rb || r->kinematic || !r->gravity) continue;
        r->rb->setGravity(toBt(g));
        r->rb->activate(true);
    }
}

void BulletPhysics::wakeAll() {
    for (auto& r : records_)
        if (r && r->rb && !r->kinematic) r->rb->activate(true);
}

void BulletPhysics::ignoreLayers(int a, int b, bool ignore) {
    const std::uint32_t bitA = 1u << a, bitB = 1u << b;
    if (ignore) {
        layerIgnore_[a] |= bitB;
        layerIgnore_[b] |= bitA;
    } else {
        layerIgnore_[a] &= ~bitB;
        layerIgnore_[b] &= ~bitA;
    }
    wakeAll();  // resting bodies may now fall through, or stop doing so
}

std::uint64_t BulletPhysics::handleKey(const Collider& c) {
    return (std::uint64_t(c.handle().index) << 32) | c.handle().generation;
}

void BulletPhysics::ignorePair(const Collider& a, const Collider& b, bool ignore) {
    const PairKey key = pairKey(handleKey(a), handleKey(b));
    if (ignore)
        ignoredPairs_.insert(key);
    else
        ignoredPairs_.erase(key);
    wakeAll();
}

bool BulletPhysics::pairIgnored(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count(pairKey(handleKey(a), handleKey(b))) != 0;
}

void BulletPhysics::forget(const Collider& c) {
    const std::uint64_t k = handleKey(c);
    std::erase_if(ignoredPairs_, [k](const PairKey& p) { return p.first == k || p.second == k; });
}

ObjectRecord* BulletPhysics::recordOf(const btCollisionObject* o) {
    switch (o->getUserIndex()) {
        case kLinkSlot: return static_cast<ColliderSlot*>(o->getUserPointer())->record;
        case kLinkBody: return static_cast<ObjectRecord*>(o->getUserPointer());
        default: return nullptr;
    }
}

ColliderSlot* BulletPhysics::slotOf(const btCollisionObject* o, int child) {
    switch (o->getUserIndex()) {
        case kLinkSlot: return static_cast<ColliderSlot*>(o->getUserPointer());
        case kLinkBody: {
            const auto* r = static_cast<const ObjectRecord*>(o->getUserPointer());
            if (r->single != nullptr) return r->single;
            if (!r->compound || child < 0 || child >= r->compound->getNumChildShapes()) return nullptr;
            return static_cast<ColliderSlot*>(r->compound->getChildShape(child)->getUserPointer());
        }
        default: return nullptr;
    }
}

bool BulletPhysics::broadphaseAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    const ObjectRecord* ra = recordOf(a);
    const ObjectRecord* rb = recordOf(b);
    if (ra == nullptr || rb == nullptr) return true;
    if (ra == rb) return false;
    return ra->rb != nullptr || rb->rb != nullptr;
}

bool BulletPhysics::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    const ObjectRecord* ra = recordOf(a);
    const ObjectRecord* rb = recordOf(b);
    if (ra == nullptr || rb == nullptr) return true;
    if (layersIgnored(ra->object->layer(), rb->object->layer())) return false;
    if (ignoredPairs_.empty()) return true;
    // Visits the colliders a Bullet object stands for (one, or every child of a body compound)
    // until `fn` answers false.
    auto each = [](const btCollisionObject* o, const ObjectRecord* r, auto&& fn) {
        if (o->getUserIndex() == kLinkSlot) return fn(static_cast<const ColliderSlot*>(o->getUserPointer())->collider);
        for (auto& s : r->slots)
            if (s->child >= 0 && !fn(s->collider)) return false;
        return true;
    };
    return each(a, ra, [&](const Collider* x) {
        return each(b, rb, [&](const Collider* y) {
            return ignoredPairs_.count(pairKey(handleKey(*x), handleKey(*y))) == 0;
        });
    });
}

}  // namespace rf::physics_detail
