// Queries on the Bullet world: ray casts (closest and all), sphere casts and overlap spheres.
// Filtering happens in the broadphase (layer mask, triggers, doomed objects) so rejected
// objects cost no narrowphase work.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_bullet.hpp"

namespace rf::physics_detail {

namespace {

// The compound child a query result names, or -1 for standalone objects.
int childOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    // For a compound body Bullet reports the child index in m_triangleIndex. For a standalone
    // object that field may name a triangle of its mesh, so the link kind is tested first and the
    // index dropped.
    return o->getUserIndex() == kLinkBody && info != nullptr ? info->m_triangleIndex : -1;
}

// A usable hit slot: known and not waiting to be destroyed.
ColliderSlot* liveSlot(const btCollisionObject* o, int child) {
    // needsCollision can only judge a compound body as a whole, so every cast callback repeats the
    // destroy check here, once the child that was hit is known.
    ColliderSlot* s = BulletPhysics::slotOf(o, child);
    return s != nullptr && !s->collider->destroyPending() ? s : nullptr;
}

btVector3 worldNormal(const btCollisionObject* o, const btVector3& n, bool inWorld) {
    // Bullet gives the normal in the object's own frame when inWorld is false. Only the rotation
    // is applied, because a direction must not pick up the object's position.
    return inWorld ? n : o->getWorldTransform().getBasis() * n;
}

// The nearest hit along a ray.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    ClosestRay(LayerMask m, QueryTriggers t) : mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return BulletPhysics::visible(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        ColliderSlot* s = liveSlot(r.m_collisionObject, childOf(r.m_collisionObject, r.m_localShapeInfo));
        // Returning the unchanged fraction discards this hit without shortening the ray, so a
        // doomed collider does not hide what lies behind it. On an equal fraction the later report
        // wins.
        if (s == nullptr || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        slot = s;
        normal = worldNormal(r.m_collisionObject, r.m_hitNormalLocal, inWorld);
        // The returned fraction becomes Bullet's new limit: after a hit at 0.4, anything beyond
        // 0.4 of the ray can be skipped.
        return r.m_hitFraction;
    }
    LayerMask mask;
    QueryTriggers triggers;
    ColliderSlot* slot = nullptr;
    btVector3 normal{0, 1, 0};
};

// Every hit along a ray, the nearest per collider.
struct AllRays final : btCollisionWorld::RayResultCallback {
    AllRays(LayerMask m, QueryTriggers t) : mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return BulletPhysics::visible(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        ColliderSlot* s = liveSlot(r.m_collisionObject, childOf(r.m_collisionObject, r.m_localShapeInfo));
        if (s == nullptr) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        // A ray meets a handful of colliders: a list beats a map.
        auto it = std::find_if(hits.begin(), hits.end(), [s](const Hit& h) { return h.slot == s; });
        if (it == hits.end()) {
            hits.push_back(Hit{s, r.m_hitFraction, worldNormal(r.m_collisionObject, r.m_hitNormalLocal, inWorld)});
        } else if (r.m_hitFraction < it->fraction) {
            it->fraction = r.m_hitFraction;
            it->normal = worldNormal(r.m_collisionObject, r.m_hitNormalLocal, inWorld);
        }
        // m_closestHitFraction is never lowered here, so it keeps its starting value of 1 and
        // Bullet goes on reporting hits along the full ray, far ones included.
        return m_closestHitFraction;  // keep looking
    }
    struct Hit {
        ColliderSlot* slot;
        btScalar fraction;
        btVector3 normal;
    };
    LayerMask mask;
    QueryTriggers triggers;
    std::vector<Hit> hits;  // one per collider, in the order met
};

// The nearest hit of a swept sphere, skipping what it overlaps at the start.
struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    ClosestSweep(LayerMask m, QueryTriggers t, const std::vector<const btCollisionObject*>& skip)
        : mask(m), triggers(t), startOverlaps(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The skip list holds Bullet objects, not slots, so the comparison works on the broadphase
        // object before any child is known.
        return BulletPhysics::visible(o, mask, triggers) &&
               std::find(startOverlaps.begin(), startOverlaps.end(), o) == startOverlaps.end();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        ColliderSlot* s = liveSlot(r.m_hitCollisionObject, childOf(r.m_hitCollisionObject, r.m_localShapeInfo));
        // The same rule as for rays: a rejected hit leaves the limit alone, and a hit no farther
        // than the current one replaces it.
        if (s == nullptr || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        slot = s;
        point = r.m_hitPointLocal;  // Bullet hands convex hit points in world space
        normal = worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, inWorld);
        return r.m_hitFraction;
    }
    LayerMask mask;
    QueryTriggers triggers;
    // Held by reference, so the list must outlive the sweep; sweepSphere keeps the Overlaps object
    // that owns it on its stack until the end.
    const std::vector<const btCollisionObject*>& startOverlaps;
    ColliderSlot* slot = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};
};

// Everything a probe object touches or contains.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* p, LayerMask m, QueryTriggers t) : probe(p), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && BulletPhysics::visible(o, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may also report points with a small gap between the shapes. A gap of 0.01 is
        // dropped here, while exactly 0 or a penetration (negative distance) counts as touching.
        if (cp.getDistance() > 0.0f) return 0;  // near, not touching
        // Bullet may hand the pair over in either order, so the probe's side is found by
        // comparison, and the wrapper and index are then taken from the other side.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        const btCollisionObjectWrapper* wrap = firstIsProbe ? w1 : w0;
        // A compound child arrives with its own shape, which points at its slot.
        ColliderSlot* s = nullptr;
        if (other->getUserIndex() == kLinkBody)
            s = static_cast<ColliderSlot*>(wrap->getCollisionShape()->getUserPointer());
        else
            s = BulletPhysics::slotOf(other, firstIsProbe ? index1 : index0);
        // A pair can yield several contact points. The map ignores a serial it already holds, so
        // each collider appears once however many points it has.
        if (s != nullptr && !s->collider->destroyPending()) found.emplace(s->serial, s);
        // Recorded even when the collider was left out of `found` just above, since this list is
        // about Bullet objects and not about usable slots.
        if (std::find(objects.begin(), objects.end(), other) == objects.end()) objects.push_back(other);
        // The return value carries no limit as it does in the cast callbacks; contacts keep coming
        // whatever is returned.
        return 0;
    }
    const btCollisionObject* probe;
    LayerMask mask;
    QueryTriggers triggers;
    std::map<std::uint64_t, ColliderSlot*> found;  // by serial: activation order
    std::vector<const btCollisionObject*> objects;  // every Bullet object touched
};

// Bullet's ray normals may face away on the back of a triangle; queries face the caster.
Vec3 facing(const btVector3& n, const Vec3& dir) {
    Vec3 v = toVec(n);
    const float len = glm::length(v);
    v = len > 0.0f ? v / len : -dir;
    return glm::dot(v, dir) > 0.0f ? -v : v;
}

}  // namespace

// The filter shared by every query. A standalone object links to its slot and a compound-style
// body to its record, so collider and trigger state can be tested here only for the former; for a
// body, liveSlot or the Overlaps callback checks the collider later.
bool BulletPhysics::visible(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers) {
    const ObjectRecord* r = nullptr;
    const Collider* c = nullptr;
    bool trigger = false;
    if (o->getUserIndex() == kLinkSlot) {
        const auto* s = static_cast<const ColliderSlot*>(o->getUserPointer());
        r = s->record;
        c = s->collider;
        trigger = s->trigger;
    } else if (o->getUserIndex() == kLinkBody) {
        r = static_cast<const ObjectRecord*>(o->getUserPointer());
    } else {
        // Objects with neither link, such as the probe of an overlap test, have no record to read
        // and must leave before the layer test.
        return false;
    }
    // The layer is read from the scene object at query time, so a layer change counts at once. A
    // mask of 0 fails for every layer.
    if ((mask & layerBit(r->object->layer())) == 0) return false;
    if (trigger && triggers == QueryTriggers::Ignore) return false;
    if (r->object->destroyPending()) return false;
    return c == nullptr || !c->destroyPending();
}

RaycastHit BulletPhysics::makeHit(const ColliderSlot& slot, const btVector3& point, const btVector3& normal,
                                  float distance) {
    RaycastHit h;
    h.collider = Ref<Collider>(slot.collider);
    h.object = Ref<SceneObject>(slot.record->object);
    h.point = toVec(point);
    h.normal = toVec(normal);
    h.distance = distance;
    // Without rb the Ref stays empty, which is how callers tell a static collider from a simulated
    // one.
    if (slot.record->rb) h.rigidBody = Ref<RigidBody>(slot.record->body);
    return h;
}

std::optional<RaycastHit> BulletPhysics::raycast(const Vec3& origin, const Vec3& dir, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
    // Runs before the ray so that pending collider changes are in the Bullet world the query looks
    // at; the other queries open the same way.
    flush();
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * maxDistance);
    ClosestRay cb(mask, triggers);
    dynamics_->rayTest(from, to, cb);
    if (cb.slot == nullptr) return std::nullopt;
    const float f = cb.m_closestHitFraction;
    // The fraction runs from 0 at the origin to 1 at the ray's end, so it becomes a distance only
    // if `dir` has unit length and maxDistance is finite: 0.2 of a 50 unit ray is 10 units.
    return makeHit(*cb.slot, from.lerp(to, f), toBt(facing(cb.normal, dir)), f * maxDistance);
}

std::vector<RaycastHit> BulletPhysics::raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance,
                                                  LayerMask mask, QueryTriggers triggers) {
    flush();
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * maxDistance);
    AllRays cb(mask, triggers);
    dynamics_->rayTest(from, to, cb);
    // Nearest first; equally near ones in activation order.
    std::vector<const AllRays::Hit*> order;
    order.reserve(cb.hits.size());
    for (const AllRays::Hit& hit : cb.hits) order.push_back(&hit);
    std::sort(order.begin(), order.end(), [](const AllRays::Hit* a, const AllRays::Hit* b) {
        // The serial breaks ties, so two colliders at the same fraction come out in the same order
        // on every run, whatever order the broadphase met them in.
        return a->fraction != b->fraction ? a->fraction < b->fraction : a->slot->serial < b->slot->serial;
    });
    std::vector<RaycastHit> out;
    out.reserve(order.size());
    for (const AllRays::Hit* hit : order)
        out.push_back(makeHit(*hit->slot, from.lerp(to, hit->fraction), toBt(facing(hit->normal, dir)),
                              hit->fraction * maxDistance));
    return out;
}

namespace {

// Every broadphase object whose box meets the query box, in the broadphase's order.
struct NearCollector final : btBroadphaseAabbCallback {
    explicit NearCollector(std::vector<const btCollisionObject*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // Returning true asks the broadphase to go on to the next object.
        return true;
    }
    std::vector<const btCollisionObject*>& out;
};

bool samePose(const btTransform& a, const btTransform& b) {
    return std::memcmp(&a.getBasis(), &b.getBasis(), sizeof(btMatrix3x3)) == 0 &&
           std::memcmp(&a.getOrigin(), &b.getOrigin(), sizeof(btVector3)) == 0;
}

bool sameNear(const std::vector<SweepNear>& a, const std::vector<SweepNear>& b);

}  // namespace

// Takes the snapshot that decides whether a remembered sweep still holds. False means the
// surroundings cannot be described this way; `out` may then be half filled and must not be used.
bool BulletPhysics::sweepNear(const btVector3& lo, const btVector3& hi, LayerMask mask, QueryTriggers triggers,
                              std::vector<SweepNear>& out) {
    std::vector<const btCollisionObject*>& objects = sweepObjects_;
    objects.clear();
    NearCollector collect(objects);
    broadphase_->aabbTest(lo, hi, collect);
    out.clear();
    for (const btCollisionObject* o : objects) {
        const ColliderSlot* slot = soleSlotOf(o);
        if (slot == nullptr) return false;  // a compound body, or not ours
        bool seen = visible(o, mask, triggers);
        // A hit on a body counts only while its collider stands (liveSlot); a standalone
        // collider's own state is part of visible().
        if (o->getUserIndex() == kLinkBody) seen = seen && !slot->collider->destroyPending();
        // Unseen objects are listed too, with their flag, so that one becoming visible later shows
        // up as a difference in sameNear.
        out.push_back(SweepNear{o, o->getWorldTransform(), slot, slot->serial, slot->key, seen});
    }
    return true;
}

// Repeated casts go through three stages. The first call with given arguments only notes them, the
// second snapshots the surroundings and stores its result, and from the third on the stored result
// is returned as long as the snapshot still matches.
std::optional<RaycastHit> BulletPhysics::sphereCast(const Vec3& origin, float radius, const Vec3& dir,
                                                    float maxDistance, LayerMask mask, QueryTriggers triggers) {
    flush();
    ++sweepsCast_;
    if (!rememberSweeps_) return sweepSphere(origin, radius, dir, maxDistance, mask, triggers, nullptr);
    // Arguments are matched by their bits, so only an exact repeat finds its memo; an origin that
    // moved by the smallest step counts as a new cast.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    const std::array<std::uint32_t, 9> args{bits(origin.x), bits(origin.y), bits(origin.z), bits(radius),
                                            bits(dir.x),    bits(dir.y),    bits(dir.z),    bits(maxDistance),
                                            static_cast<std::uint32_t>(mask)};
    SweepMemo* memo = nullptr;
    for (SweepMemo& m : sweepMemos_)
        if (m.used && m.args == args && m.triggers == triggers) memo = &m;
    if (memo == nullptr) {
        // A first cast with these arguments is only noted: most casts are never repeated, and
        // only a repeated one is worth the look at what is near it.
        SweepMemo& m = sweepMemos_[nextSweepMemo_];
        // Memos are reused in turn, so a new cast overwrites the one noted longest ago. Clearing
        // `primed` keeps the previous owner's result from being returned for the new arguments.
        nextSweepMemo_ = (nextSweepMemo_ + 1) % sweepMemos_.size();
        m.args = args;
        m.triggers = triggers;
        m.used = true;
        m.primed = false;
        return sweepSphere(origin, radius, dir, maxDistance, mask, triggers, nullptr);
    }
    // The box that holds the sphere all along its sweep (with room to spare).
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    // For radius 0.5 the reach is 0.505 + 0.05 = 0.555. A sweep from x = 0 to x = 10 then gets a
    // box from -0.555 to 10.555. A box that is too small would miss changes that alter the result.
    const btScalar reach = radius * btScalar(1.01) + btScalar(0.05);
    const btVector3 lo(std::min(from.x(), to.x()) - reach, std::min(from.y(), to.y()) - reach,
                       std::min(from.z(), to.z()) - reach);
    const btVector3 hi(std::max(from.x(), to.x()) + reach, std::max(from.y(), to.y()) + reach,
                       std::max(from.z(), to.z()) + reach);
    // Very large inputs can overflow to infinity in the sums above; such a box is not given to the
    // broadphase and the cast runs without memory.
    const bool bounded = std::isfinite(lo.x()) && std::isfinite(lo.y()) && std::isfinite(lo.z()) &&
                         std::isfinite(hi.x()) && std::isfinite(hi.y()) && std::isfinite(hi.z());
    if (!bounded || !sweepNear(lo, hi, mask, triggers, sweepNearNow_)) {
        // Drops the old snapshot, so the next cast that can be described has to store a new one
        // before anything is remembered again.
        memo->primed = false;
        return sweepSphere(origin, radius, dir, maxDistance, mask, triggers, nullptr);
    }
    if (memo->primed && sameNear(memo->near, sweepNearNow_)) {
        ++sweepsRemembered_;
        // A miss is remembered as well: a null slot in a primed memo means the sweep met nothing.
        if (memo->slot == nullptr) return std::nullopt;
        // Only point, normal and fraction come from the memo. The object and body references are
        // read from the slot again, so they follow its present record.
        return makeHit(*memo->slot, memo->point, memo->normal, memo->fraction * maxDistance);
    }
    // The swap gives the memo the new snapshot and leaves its old vector as scratch space for the
    // next call, which saves an allocation.
    memo->near.swap(sweepNearNow_);
    // Set before the result exists, so the sweepSphere call below must receive this memo and fill
    // in the rest.
    memo->primed = true;
    return sweepSphere(origin, radius, dir, maxDistance, mask, triggers, memo);
}

// Does the real work in two passes: a contact test at the start position collects what to skip,
// then the sweep runs without those objects. `memo` may be null, in which case nothing is stored.
std::optional<RaycastHit> BulletPhysics::sweepSphere(const Vec3& origin, float radius, const Vec3& dir,
                                                     float maxDistance, LayerMask mask, QueryTriggers triggers,
                                                     SweepMemo* memo) {
    btSphereShape sphere(radius);
    // What the sphere already overlaps at its start is not met by the sweep.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(origin)));
    Overlaps start(&probe, mask, triggers);
    dynamics_->contactTest(&probe, start);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * maxDistance));
    ClosestSweep cb(mask, triggers, start.objects);
    dynamics_->convexSweepTest(&sphere, from, to, cb);
    // Turned towards the caster before it is stored, so a remembered hit and a fresh one return
    // the same normal. The upward value on a miss is only a filler.
    const btVector3 normal = cb.slot != nullptr ? toBt(facing(cb.normal, dir)) : btVector3(0, 1, 0);
    if (memo != nullptr) {
        memo->slot = cb.slot;
        memo->point = cb.point;
        memo->normal = normal;
        memo->fraction = cb.m_closestHitFraction;
    }
    if (cb.slot == nullptr) return std::nullopt;
    // The distance is that of the sphere's centre, not of the contact point: fraction 0.25 of an 8
    // unit sweep gives 2.
    return makeHit(*cb.slot, cb.point, normal, cb.m_closestHitFraction * maxDistance);
}

namespace {

// Entries are compared by position, so both lists must come from the same broadphase walk. A mere
// change of order reads as a difference and leads to a new cast.
bool sameNear(const std::vector<SweepNear>& a, const std::vector<SweepNear>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].object != b[i].object || a[i].visible != b[i].visible) return false;
        // The cast never tests what it cannot see (the caster's own collider, mostly): where
        // that one is and what it is made of does not matter.
        if (!a[i].visible) continue;
        // The pointer alone would not do, because a new slot could sit at the address of a
        // destroyed one; the serial tells them apart.
        if (a[i].slot != b[i].slot || a[i].serial != b[i].serial || !samePose(a[i].pose, b[i].pose) ||
            !(a[i].key == b[i].key))
            return false;
    }
    return true;
}

}  // namespace

std::vector<Ref<Collider>> BulletPhysics::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                        QueryTriggers triggers) {
    flush();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    Overlaps cb(&probe, mask, triggers);
    dynamics_->contactTest(&probe, cb);
    std::vector<Ref<Collider>> out;
    out.reserve(cb.found.size());
    // Walking the map by rising serial yields the activation order promised to callers without a
    // separate sort.
    for (const auto& [serial, slot] : cb.found) out.emplace_back(slot->collider);
    return out;
}

}  // namespace rf::physics_detail
