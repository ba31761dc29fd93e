#pragma once
// Internal: the Bullet side of the physics package. Included by the package's own sources and
// its benchmark, never by game code.
//
// Index
//   1. records: what the simulation keeps per collider and per object
//   2. BulletPhysics: membership, building, stepping, bodies, settings, queries, events
//
// Layout in Bullet: every object with colliders or a RigidBody has one ObjectRecord. Without a
// body each collider with a size is its own static btCollisionObject (triggers carry
// CF_NO_CONTACT_RESPONSE). With a body the solid, non-mesh colliders make the shape of one
// btRigidBody whose origin is the centre of mass: a single solid's own shape (convex, so
// continuous collision works), else a btCompoundShape of them all; triggers and meshes stay
// standalone objects that follow the object. btCollisionObject::getUserIndex() tells a
// standalone collider (kLinkSlot, user pointer = ColliderSlot) from a body (kLinkBody, user
// pointer = ObjectRecord); compound child shapes point at their ColliderSlot.
//
// Records change only through dirty marks: joining or leaving, a changed shape, trigger flag or
// kinematic flag rebuilds the record's Bullet objects as a whole at the next flush (before a
// step, a query or a body call). Filtering: a broadphase filter drops pairs that can never
// touch (same object, two static objects); the layer matrix and ignored pairs are checked per
// step in the near callback, which also frees the manifold of a pair that stopped colliding.
// The dynamics world is SweepWorld (sweep_world_bullet.hpp), which uses getUserIndex3() of
// its bodies as their index during a step.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/math.hpp"
#include "core/ref.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/broadphase_bullet.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/layers.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/pair_table.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/shape_geometry.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace rf {
class World;
class SceneObject;
class Collider;
}  // namespace rf

namespace rf::physics_detail {

// ---- 1. records ----

struct ObjectRecord;
class BulletPhysics;

// btCollisionObject::getUserIndex() values.
enum LinkKind : int { kLinkNone = 0, kLinkSlot = 1, kLinkBody = 2 };

// What a collider was built from; any difference rebuilds it. Floats are kept as bits so a NaN
// compares equal to itself (and does not rebuild, and log, every step).
struct ShapeKey {
    std::array<std::uint32_t, 14> bits{};
    const void* mesh = nullptr;
    bool trigger = false;
    bool operator==(const ShapeKey&) const = default;
};

// One registered collider.
struct ColliderSlot {
    Collider* collider = nullptr;
    ObjectRecord* record = nullptr;
    std::uint64_t serial = 0;  // activation order: identity in pairs, order of results
    ShapeKey key;              // as last built
    // The collider's concrete type, found once (keys are made for every collider every step).
    enum class Form : std::uint8_t { Unknown, Box, Sphere, Capsule, Mesh, Other } form = Form::Unknown;
    bool trigger = false;      // as last built
    bool sized = false;        // has a size, so it is in Bullet
    ShapeDims dims;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionObject> own;  // standalone object; empty inside the body compound
    int child = -1;                          // index in the body compound
};

// Hands `put` each number a collider's shape is built from, in the order a ShapeKey keeps
// them: the object's lossy scale, then the fields of the slot's form (floats as their bits).
// Returns the mesh the shape uses, or nullptr. keyOf writes these into a key; keyMatches
// compares them with the built key in place.
template <class Put>
const void* shapeFields(const ColliderSlot& s, const Vec3& scale, Put&& put) {
    using Form = ColliderSlot::Form;
    const auto f = [&](float v) { put(std::bit_cast<std::uint32_t>(v)); };
    const auto vec = [&](const Vec3& v) { f(v.x), f(v.y), f(v.z); };
    vec(scale);
    const Collider& c = *s.collider;
    switch (s.form) {
        case Form::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            vec(box.center);
            vec(box.size);
            return nullptr;
        }
        case Form::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            vec(sphere.center);
            f(sphere.radius);
            return nullptr;
        }
        case Form::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            vec(cap.center);
            f(cap.radius);
            f(cap.height);
            put(static_cast<std::uint32_t>(cap.direction));
            return nullptr;
        }
        case Form::Mesh: return static_cast<const MeshCollider&>(c).mesh.data();
        case Form::Unknown:
        case Form::Other: return nullptr;
    }
    return nullptr;
}

// One object with colliders or a body.
struct ObjectRecord {
    BulletPhysics* physics = nullptr;
    SceneObject* object = nullptr;
    RigidBody* body = nullptr;  // the registered body, or nullptr for a static object
    std::vector<std::unique_ptr<ColliderSlot>> slots;
    std::unique_ptr<btCompoundShape> compound;  // the body's shape when it has 0 or 2+ solids
    ColliderSlot* single = nullptr;  // the body's only solid, whose shape it uses directly
    btCollisionShape* shape = nullptr;          // what the body collides with: compound or single's
    std::unique_ptr<btRigidBody> rb;
    Vec3 com{0.0f};  // centre of mass in the object's frame (scaled, unrotated)
    bool dirty = false;      // waiting in BulletPhysics::dirty_ for a rebuild
    std::size_t dirtyIndex = 0;   // where, while dirty
    std::size_t index = 0;        // where in BulletPhysics::records_
    bool kinematic = false;  // as built
    // Body settings as last applied.
    float mass = 0.0f, drag = -1.0f, angularDrag = -1.0f;
    bool gravity = true;
    bool massLogged = false;
    // The body's mass, drag and angularDrag (as bits) and useGravity when the settings were
    // last applied; while they and the built record stay the same, applying them again does
    // nothing. Forgotten by markDirty.
    std::array<std::uint32_t, 3> settingsSeen{};
    bool gravitySeen = false;
    bool settingsKnown = false;
    Vec3 pendingForce{0.0f};         // force added before a rebuild, handed to the new body
    std::set<std::string> logged;    // lines already logged about this object
    // The object's pose as last pushed to or written from Bullet.
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    Vec3 stepVelocity{0.0f};  // body velocity before the step (contact relative velocity)
    // Asleep at the last write-back and not placed since: Bullet has not moved it, so writing
    // it back again would only repeat the last write.
    bool restingWritten = false;
    // The body's basis as last turned into a rotation, and that rotation: a body that does not
    // turn (most projectiles) skips the conversion.
    std::array<btScalar, 9> basis{};
    Quat basisRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool basisKnown = false;
    Quat rotationOf(const btMatrix3x3& m) {
        const std::array<btScalar, 9> now{m[0].x(), m[0].y(), m[0].z(), m[1].x(), m[1].y(),
                                          m[1].z(), m[2].x(), m[2].y(), m[2].z()};
        if (!basisKnown || std::memcmp(now.data(), basis.data(), sizeof now) != 0) {
            btQuaternion q;
            m.getRotation(q);
            basis = now;
            basisRotation = toQuatOf(q);
            basisKnown = true;
        }
        return basisRotation;
    }
    static Quat toQuatOf(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

    bool dynamic() const { return rb != nullptr && !kinematic; }
};

// Events: one pair as found in the manifolds, its impulses summed and its nearest point.
struct EventTouch {
    std::pair<std::uint64_t, std::uint64_t> key;
    ColliderSlot* a = nullptr;
    ColliderSlot* b = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};  // from b toward a
    float distance = 1e30f;
    float impulse = 0.0f;
};

// What a sphere cast may meet: every broadphase object in reach of its swept box, in the
// broadphase's order, with what the cast reads of it.
// The collider's serial and built key tell a collider rebuilt with other fields, or another one
// built at the same address, from the one the cast saw.
struct SweepNear {
    const btCollisionObject* object = nullptr;
    btTransform pose;
    const ColliderSlot* slot = nullptr;
    std::uint64_t serial = 0;
    ShapeKey key;
    bool visible = false;
};
// One remembered sphere cast: its arguments, what was near it, and its answer. The same
// cast with the same things near it (the same colliders, built from the same fields, in the
// same poses, equally visible) gives the same answer, so it is handed back without sweeping
// again.
struct SweepMemo {
    std::array<std::uint32_t, 9> args{};
    QueryTriggers triggers = QueryTriggers::Ignore;
    bool used = false;
    bool primed = false;  // `near` and the answer are known
    std::vector<SweepNear> near;
    ColliderSlot* slot = nullptr;  // the hit, or nullptr for none
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};
    btScalar fraction = 1;
};
// ---- 2. BulletPhysics ----

class BulletPhysics {
public:
    explicit BulletPhysics(World& world);
    ~BulletPhysics();
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    World& world() const { return world_; }
    // The Bullet world itself (benchmarks compare against it).
    btDiscreteDynamicsWorld& dynamicsWorld() { return *dynamics_; }

    // -- membership --
    void attach(Collider& c);
    void detach(Collider& c);
    void attach(RigidBody& b);
    void detach(RigidBody& b);
    // A collider is gone for good: drops its ignored pairs.
    void forget(const Collider& c);
    // Builds every dirty record.
    void flush() {
        if (!dirty_.empty()) rebuildDirty();
    }
    // Pushes moved objects and changed fields into Bullet.
    void syncTransforms();
    // One simulation step with its callbacks.
    void step(float dt);

    // -- bodies (each flushes first) --
    btRigidBody* bulletBody(const RigidBody& b);
    Vec3 velocity(const RigidBody& b);
    void setVelocity(RigidBody& b, const Vec3& v);
    Vec3 angularVelocity(const RigidBody& b);
    void setAngularVelocity(RigidBody& b, const Vec3& w);
    // addForce on a dynamic body (kinematic ones ignore it).
    void push(RigidBody& b, const Vec3& v, ForceMode mode);
    bool sleeping(const RigidBody& b);
    void setSleeping(RigidBody& b, bool asleep);
    Vec3 centerOfMass(const RigidBody& b);

    // -- settings --
    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);
    int solverIterations() const { return dynamics_->getSolverInfo().m_numIterations; }
    void setSolverIterations(int n) { dynamics_->getSolverInfo().m_numIterations = n; }
    void ignoreLayers(int a, int b, bool ignore);
    bool layersIgnored(int a, int b) const { return (layerIgnore_[a] >> b) & 1u; }
    void ignorePair(const Collider& a, const Collider& b, bool ignore);
    bool pairIgnored(const Collider& a, const Collider& b) const;

    // -- filtering (called from Bullet) --
    // Pairs that may ever touch: not the same object, not two static objects.
    bool broadphaseAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    // Pairs that touch this step: the layer matrix and the ignored pairs.
    bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;

    // -- queries --
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& dir, float maxDistance, LayerMask mask,
                                      QueryTriggers triggers);
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, LayerMask mask,
                                       QueryTriggers triggers);
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                                         LayerMask mask, QueryTriggers triggers);
    std::vector<Ref<Collider>> overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                             QueryTriggers triggers);

    // Sphere casts answered from memory, out of all sphere casts (tests read them).
    std::uint64_t sweepsRemembered() const { return sweepsRemembered_; }
    std::uint64_t sweepsCast() const { return sweepsCast_; }
    // Off, every sphere cast sweeps (tests compare the two).
    void rememberSweeps(bool on) { rememberSweeps_ = on; }

    // -- lookups shared by queries and events --
    static ObjectRecord* recordOf(const btCollisionObject* o);
    // The collider behind a standalone object or, for a body, behind compound child `child`.
    static ColliderSlot* slotOf(const btCollisionObject* o, int child);
    // The collider behind `o` whatever the child index: a standalone collider's, or a body's only
    // one; nullptr for a compound body and for objects that are not ours.
    static ColliderSlot* soleSlotOf(const btCollisionObject* o);
    // True when a query with these settings may see `o` at all.
    static bool visible(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers);
    // A hit record for `slot`.
    static RaycastHit makeHit(const ColliderSlot& slot, const btVector3& point, const btVector3& normal,
                              float distance);

private:
    // membership, building, syncing and stepping (physics_bullet.cpp, build_bullet.cpp,
    // step_bullet.cpp, filter_bullet.cpp)
    ObjectRecord& recordFor(SceneObject& o);
    void markDirty(ObjectRecord& r);
    void rebuildDirty();
    void build(ObjectRecord& r);
    void teardown(ObjectRecord& r);
    void buildShape(ColliderSlot& s, const Vec3& scale);
    void buildBody(ObjectRecord& r);
    void addStandalone(ColliderSlot& s, ObjectRecord& r);
    void dropRecordIfEmpty(ObjectRecord& r);
    void wakeTouching(const btCollisionObject* o);
    // Points the dispatcher's manifolds that still name `o` at orphan_ once `o` has left the
    // world. Bullet's predictive contacts (bodies with motion clamping) live until the next
    // step and are not dropped when a body is removed; left alone they would name freed memory.
    void orphanManifolds(const btCollisionObject* o);
    ShapeKey keyOf(ColliderSlot& s, const Vec3& scale) const;
    // keyOf(s, scale) == s.key, compared field by field without building the key.
    bool keyMatches(ColliderSlot& s, const Vec3& scale) const;
    void applyBodySettings(ObjectRecord& r, bool force);
    // applyBodySettings(r, false) unless the body's fields are those last applied to the record.
    void applySettingsIfChanged(ObjectRecord& r);
    btTransform standaloneTransform(const ColliderSlot& s, const ObjectRecord& r) const;
    btTransform bodyTransform(const ObjectRecord& r) const;
    void placeRecord(ObjectRecord& r);
    void writeBackBodies();
    void wakeAll();
    void log(const std::string& line) const;
    void logOnce(ObjectRecord& r, const std::string& line);

    // sphere casts (query_bullet.cpp)
    // The objects in reach of a cast into `out`; false when one of them is a compound body
    // (its colliders may each be destroyed apart) and the cast cannot be remembered.
    bool sweepNear(const btVector3& lo, const btVector3& hi, LayerMask mask, QueryTriggers triggers,
                   std::vector<SweepNear>& out);
    std::optional<RaycastHit> sweepSphere(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                                          LayerMask mask, QueryTriggers triggers, SweepMemo* memo);

    // events (events_bullet.cpp)
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;
    static PairKey pairKey(std::uint64_t a, std::uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }
    void collectAndDeliverEvents();
    static std::uint64_t handleKey(const Collider& c);

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    btCollisionObject orphan_;  // stands in, in stale manifolds, for objects that left the world
    std::unique_ptr<BatchBroadphase> broadphase_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    // In first-activation order. A dropped record leaves a null slot (dropping is constant time,
    // so unloading N bodies is linear); the slots are closed at the next step.
    std::vector<std::unique_ptr<ObjectRecord>> records_;
    std::size_t recordHoles_ = 0;
    void compactRecords();
    std::vector<ObjectRecord*> dirty_;       // null where a dirty record was dropped
    std::vector<ObjectRecord*> rebuilding_;  // the batch rebuildDirty is working through
    std::vector<std::pair<int, ObjectRecord*>> writeBack_;  // writeBackBodies' list
    std::vector<std::pair<ObjectRecord*, bool>> syncPending_;  // syncTransforms' moved or rebuilt records
    std::uint64_t nextSerial_ = 1;

    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, kLayerCount> layerIgnore_{};
    std::set<PairKey> ignoredPairs_;  // by collider handle (index << 32 | generation)

    // A collider leaving keeps its pairs here until the next step replaces them: serials are
    // never reused, so no later pair can match them (and leaving stays constant time).
    // The pairs (by slot serial) overlapping and touching: this step's, each naming its touch
    // in volumes_ / contacts_, and the last step's. Kept between steps to spare the allocations.
    PairTable volumeIndex_, contactIndex_;
    PairTable lastVolumes_, lastContacts_;
    std::vector<EventTouch> volumes_, contacts_;  // in the order the manifolds first name them

    std::array<SweepMemo, 8> sweepMemos_;
    std::size_t nextSweepMemo_ = 0;
    std::vector<SweepNear> sweepNearNow_;  // sweepNear's scratch
    std::vector<const btCollisionObject*> sweepObjects_;  // same
    std::uint64_t sweepsRemembered_ = 0, sweepsCast_ = 0;
    bool rememberSweeps_ = true;
};

// Bullet <-> GLM.
inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 toVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace rf::physics_detail
