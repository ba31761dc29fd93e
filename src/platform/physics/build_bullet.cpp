// Building and tearing down records: the Bullet shapes, bodies and standalone objects of
// dirty records.

#include <algorithm>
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

// Bullet's damping factor (fraction of velocity lost per second) for a drag rate.
btScalar dampingFor(float drag) { return btScalar(1.0f - std::exp(-std::max(drag, 0.0f))); }

}  // namespace

// ---- building and tearing down records ----

void BulletPhysics::rebuildDirty() {
    // The swap empties dirty_ before any build runs, so a record added to it during the loop waits
    // for the next call. Both vectors keep their storage from one round to the next.
    rebuilding_.clear();
    rebuilding_.swap(dirty_);
    // A level's worth of new objects goes into the broadphase in one go.
    const bool bulk = rebuilding_.size() >= std::size_t(BatchBroadphase::kBulkProxies);
    // Rebuilding a record that already has Bullet objects removes their proxies, and a removal
    // inserts whatever is waiting at that moment. The batch stays open, but it gains most when the
    // records are new.
    if (bulk) broadphase_->openBatch();
    for (std::size_t i = 0; i < rebuilding_.size(); ++i) {
        ObjectRecord* r = rebuilding_[i];
        if (r == nullptr) continue;  // dropped while waiting
        // Cleared before the build, so a mark set while building is not wiped afterwards.
        r->dirty = false;
        build(*r);
    }
    if (bulk) broadphase_->closeBatch();
    rebuilding_.clear();
}

// Condenses what the shape is built from into plain bits, the mesh and the trigger flag, so that
// two states of a collider can be compared without building anything.
ShapeKey BulletPhysics::keyOf(ColliderSlot& s, const Vec3& scale) const {
    using Form = ColliderSlot::Form;
    const Collider& c = *s.collider;
    if (s.form == Form::Unknown) {
        // The chain of casts runs once per slot and its result stays in s.form, as an object's
        // class cannot change.
        s.form = dynamic_cast<const BoxCollider*>(&c)       ? Form::Box
                 : dynamic_cast<const SphereCollider*>(&c)  ? Form::Sphere
                 : dynamic_cast<const CapsuleCollider*>(&c) ? Form::Capsule
                 : dynamic_cast<const MeshCollider*>(&c)    ? Form::Mesh
                                                            : Form::Other;
    }
    ShapeKey k;
    std::size_t n = 0;
    k.mesh = shapeFields(s, scale, [&](std::uint32_t bits) { k.bits[n++] = bits; });
    k.trigger = c.isTrigger;
    return k;
}

// Makes the slot's shape but no collision object. `sized` turns true only on the last line, so
// each early return leaves a slot that build and buildBody pass over. The key is stored even then,
// and records which field values failed.
void BulletPhysics::buildShape(ColliderSlot& s, const Vec3& scale) {
    s.key = keyOf(s, scale);
    s.trigger = s.collider->isTrigger;
    s.sized = false;
    s.child = -1;
    // The shape goes before the mesh, because a triangle mesh shape points into its mesh.
    s.shape.reset();
    s.mesh.reset();
    s.dims = ShapeDims{};
    std::string problem, note;
    // Named only for a log line: building a level's colliders makes no strings.
    const auto who = [&s] { return s.collider->typeName() + " on " + s.collider->object().path(); };
    const bool ok = shapeDims(*s.collider, scale, s.dims, problem, note);
    if (!note.empty()) logOnce(*s.record, who() + ": " + note);
    if (!ok) {
        logOnce(*s.record, who() + " " + problem + "; it is left out of the simulation");
        return;
    }
    const ShapeDims& d = s.dims;
    switch (d.kind) {
        case ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(d.halfExtents));
            // Bullet keeps the margin inside the box: small boxes need a smaller one.
            const float smallest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
            // A fifth of the smallest half extent, capped at 0.04: a half extent of 0.1 gives
            // 0.02, while 0.5 would give 0.1 and gets 0.04.
            box->setMargin(std::min(btScalar(0.04f), btScalar(0.2f * smallest)));
            s.shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere: s.shape = std::make_unique<btSphereShape>(d.radius); break;
        case ShapeKind::Capsule:
            // Bullet has one class per capsule axis, the plain one standing along Y. `cylinder` is
            // the length between the cap centres, so radius 0.5 with cylinder 1 is 2 long overall.
            if (d.axis == 0)
                s.shape = std::make_unique<btCapsuleShapeX>(d.radius, d.cylinder);
            else if (d.axis == 2)
                s.shape = std::make_unique<btCapsuleShapeZ>(d.radius, d.cylinder);
            else
                s.shape = std::make_unique<btCapsuleShape>(d.radius, d.cylinder);
            break;
        case ShapeKind::Mesh: {
            auto mesh = std::make_unique<btTriangleMesh>(true, false);
            // An incomplete triple at the end is ignored: 7 indices give two triangles.
            for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3) {
                const Vec3 a = d.vertices[d.indices[i]], b = d.vertices[d.indices[i + 1]], c = d.vertices[d.indices[i + 2]];
                if (glm::length(glm::cross(b - a, c - a)) <= 0.0f) continue;  // no area: nothing to touch
                // The false skips Bullet's search for duplicate vertices, which scans all the
                // earlier ones for each new vertex.
                mesh->addTriangle(toBt(a), toBt(b), toBt(c), false);
            }
            if (mesh->getNumTriangles() == 0) {
                logOnce(*s.record, who() + " has no size (every triangle of its mesh is degenerate); it is left out "
                                         "of the simulation");
                return;
            }
            // The shape keeps only a pointer to the triangles, so the slot must own the mesh for
            // as long as the shape lives. Moving the unique_ptr leaves the mesh at the same
            // address.
            s.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            s.mesh = std::move(mesh);
            break;
        }
    }
    // Leads from a Bullet shape back to its slot, also when the shape is one child of a compound.
    s.shape->setUserPointer(&s);
    s.sized = true;
}

// The teardown must come first: the old Bullet objects still point at the shapes buildShape is
// about to replace, and it saves the velocities that buildBody restores. The pose is read once
// into the record, and everything built below is placed from that copy.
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

// Solid shapes join the body; triggers and meshes keep child at -1 and become standalone objects
// at the end. The order matters: shape, body, pose, kinematic flags, settings, motion, and only
// then the world.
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
    // Volumes 1 and 3 at x = 0 and x = 4 give 12 / 4 = 3, so the children sit at -3 and +1 from
    // the body's origin. With no solids the centre is the object's own position.
    r.com = volume > 0.0f ? weighted / volume : Vec3(0.0f);
    // The centre of mass of one solid is that solid's own offset, so its shape can sit at the
    // body's origin without a compound around it.
    if (solids.size() == 1) {
        r.single = solids[0];
        r.single->child = 0;
        r.shape = r.single->shape.get();
    } else {
        // Also reached with no solids: the empty compound still gives the body a shape.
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
    // Mass 0 makes Bullet flag the body as static. For a dynamic body setMassProps lifts that flag
    // in applyBodySettings; a kinematic one keeps mass 0 and has its flags changed by hand below.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, r.shape, btVector3(0, 0, 0));
    r.rb = std::make_unique<btRigidBody>(info);
    r.rb->setUserIndex(kLinkBody);
    r.rb->setUserPointer(&r);
    r.rb->setWorldTransform(bodyTransform(r));
    // Bullet derives a kinematic body's velocity from the gap between these two transforms. Left
    // at the identity, the first step would take the distance from the world's origin as motion.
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
        // The force that had gathered on the old body and was not yet stepped, saved by teardown.
        r.rb->applyCentralForce(toBt(r.pendingForce));
        // Fast small bodies sweep their motion instead of passing through thin walls.
        if (!solids.empty()) {
            // A box with edges 0.2, 1 and 1 gets a threshold of 0.1 and a sphere of radius 0.08:
            // sweeping starts once it moves more than 0.1 in one step. The sphere stays inside the
            // shape, as its radius is under half the thinnest side.
            btVector3 lo, hi;
            r.shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 ext = hi - lo;
            const float smallest = std::min({ext.x(), ext.y(), ext.z()});
            r.rb->setCcdMotionThreshold(0.5f * smallest);
            r.rb->setCcdSweptSphereRadius(0.4f * smallest);
        }
    }
    // Cleared for a kinematic body too, so an old force does not come back when it turns dynamic
    // later.
    r.pendingForce = Vec3(0.0f);
    dynamics_->addRigidBody(r.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // addRigidBody hands every dynamic body the world's gravity; ours may have it off.
    r.rb->setGravity(r.gravity ? toBt(gravity_) : btVector3(0, 0, 0));
    for (auto& s : r.slots)
        if (s->sized && s->child < 0) addStandalone(*s, r);
}

// The record remembers the values Bullet was last given, and only differences are sent. `force`
// sends everything, which a fresh body needs because the record may still hold values from the one
// before.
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
        // A kinematic body keeps the zero mass it was constructed with, so contacts cannot push
        // it.
        if (!r.kinematic) {
            btVector3 inertia(0, 0, 0);
            // `single` is tested first because the compound exists only when it is null. Without
            // any solid the inertia is 2/5 of the mass per axis: a mass of 5 gives 2.
            if (r.single != nullptr || r.compound->getNumChildShapes() > 0)
                r.shape->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(0.4f, 0.4f, 0.4f) * mass;  // a unit ball
            rb.setMassProps(mass, inertia);
            // setMassProps sets the local inertia only; this brings the world-space tensor in line
            // with it.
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
        // Bullet scales velocity by (1 - damping) to the power of the time step, so drag 1 becomes
        // a damping of about 0.63 and leaves about 37% of the speed after one second.
        rb.setDamping(dampingFor(drag), dampingFor(angularDrag));
    }
    if (force || body.useGravity != r.gravity) {
        r.gravity = body.useGravity;
        if (r.gravity)
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(r.gravity ? toBt(gravity_) : btVector3(0, 0, 0));
        // A body asleep in mid-air would not start to fall when its gravity comes on.
        if (!force) rb.activate(true);
    }
}

// Gives a slot a static collision object of its own. The world holds a bare pointer and the slot
// owns the object, so teardown must remove it from the world before releasing it.
void BulletPhysics::addStandalone(ColliderSlot& s, ObjectRecord& r) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // Overlaps are still detected, but nothing is pushed.
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setWorldTransform(standaloneTransform(s, r));
    o->setUserIndex(kLinkSlot);
    o->setUserPointer(&s);
    // Asleep, as Bullet keeps its own static bodies, until placeRecord first moves it: a
    // collider that stays put is not re-bounded every step nor tested against sleeping bodies.
    o->setActivationState(ISLAND_SLEEPING);
    dynamics_->addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    s.own = std::move(o);
}

// Takes the record's objects out of the world and leaves the slots' shapes alive. For each object
// the order is fixed: wake the neighbours while the contact manifolds still name it, remove it,
// redirect the manifolds that remain, then free it.
void BulletPhysics::teardown(ObjectRecord& r) {
    if (r.rb) {
        // Without a RigidBody component there is nowhere to save the motion, and it is lost.
        if (r.body != nullptr) {
            r.body->velocity_ = toVec(r.rb->getLinearVelocity());
            r.body->angularVelocity_ = toVec(r.rb->getAngularVelocity());
            r.pendingForce = toVec(r.rb->getTotalForce());
        }
        wakeTouching(r.rb.get());
        dynamics_->removeRigidBody(r.rb.get());
        orphanManifolds(r.rb.get());
        r.rb.reset();
    }
    // Released only after the body that pointed at it.
    r.compound.reset();
    r.single = nullptr;
    r.shape = nullptr;
    for (auto& s : r.slots) {
        if (s->own) {
            wakeTouching(s->own.get());
            dynamics_->removeCollisionObject(s->own.get());
            orphanManifolds(s->own.get());
            s->own.reset();
        }
        s->child = -1;
    }
}

// A body asleep on top of the removed object would otherwise stay hanging in the air. Neighbours
// are found through the contact manifolds, so each call scans all of them.
void BulletPhysics::wakeTouching(const btCollisionObject* o) {
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : m->getBody1() == o ? m->getBody0() : nullptr;
        // Bodies only: a static collider stays asleep (it would be tested against sleepers again).
        if (other != nullptr && !other->isStaticObject()) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

// Manifolds that outlive the removal would keep a pointer to freed memory. Their contact points
// are dropped and the side that named the object now names orphan_; the other side stays as it
// was.
void BulletPhysics::orphanManifolds(const btCollisionObject* o) {
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getBody0() != o && m->getBody1() != o) continue;
        m->clearManifold();
        m->setBodies(m->getBody0() == o ? &orphan_ : m->getBody0(), m->getBody1() == o ? &orphan_ : m->getBody1());
    }
}

// The offset is turned but not scaled, since shapeDims was already given the scale.
btTransform BulletPhysics::standaloneTransform(const ColliderSlot& s, const ObjectRecord& r) const {
    return btTransform(toBt(r.rotation), toBt(r.position + r.rotation * s.dims.offset));
}

// Bullet puts a body's origin at its centre of mass. An object at (5, 0, 0) turned 90 degrees
// about Z, with its centre at (1, 0, 0), has its body at (5, 1, 0). Reading a pose back has to
// subtract the same turned offset.
btTransform BulletPhysics::bodyTransform(const ObjectRecord& r) const {
    return btTransform(toBt(r.rotation), toBt(r.position + r.rotation * r.com));
}

void BulletPhysics::logOnce(ObjectRecord& r, const std::string& line) {
    // insert reports true only for a text this record has not logged yet, so a message with a new
    // value in it is logged again.
    if (r.logged.insert(line).second) log(line);
}

}  // namespace rf::physics_detail
