// Settings and filtering: gravity, the layer matrix, ignored pairs and the per-pair rules
// Bullet asks about.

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

// ---- settings and filtering ----

void BulletPhysics::setGravity(const Vec3& g) {
    gravity_ = g;
    dynamics_->setGravity(toBt(g));
    // Bullet's own setGravity passes the new value only to bodies that are awake, so sleeping ones
    // are given it here and then woken to act on it. Entries can be null because dropRecordIfEmpty
    // leaves holes until compactRecords runs.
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

// Keeps the matrix symmetric, so either layer can be looked up first: ignoring 3 and 22 sets bit
// 22 in row 3 and bit 3 in row 22. Both layers must be in 0..31, as nothing here checks the shift
// or the index.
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

// Works on handles, not slots, so a pair can be set while either collider is inactive.
void BulletPhysics::ignorePair(const Collider& a, const Collider& b, bool ignore) {
    const PairKey key = pairKey(handleKey(a), handleKey(b));
    if (ignore)
        ignoredPairs_.insert(key);
    else
        ignoredPairs_.erase(key);
    // Bullet skips pairs in which both objects sleep, so a resting stack would not notice the
    // change until something woke it.
    wakeAll();
}

bool BulletPhysics::pairIgnored(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count(pairKey(handleKey(a), handleKey(b))) != 0;
}

void BulletPhysics::forget(const Collider& c) {
    const std::uint64_t k = handleKey(c);
    // The collider may stand on either side of a stored pair, so both halves are compared and the
    // whole set is walked.
    std::erase_if(ignoredPairs_, [k](const PairKey& p) { return p.first == k || p.second == k; });
}

// The user index says what the user pointer points to, so it must be checked before the cast.
// Objects with neither link give nullptr, which the two pair filters below take as allowed.
ObjectRecord* BulletPhysics::recordOf(const btCollisionObject* o) {
    switch (o->getUserIndex()) {
        case kLinkSlot: return static_cast<ColliderSlot*>(o->getUserPointer())->record;
        case kLinkBody: return static_cast<ObjectRecord*>(o->getUserPointer());
        default: return nullptr;
    }
}

ColliderSlot* BulletPhysics::soleSlotOf(const btCollisionObject* o) {
    switch (o->getUserIndex()) {
        case kLinkSlot: return static_cast<ColliderSlot*>(o->getUserPointer());
        case kLinkBody: return static_cast<const ObjectRecord*>(o->getUserPointer())->single;
        default: return nullptr;
    }
}

// The child index matters only when soleSlotOf finds no single collider; it is range-checked
// because it comes from a contact point.
ColliderSlot* BulletPhysics::slotOf(const btCollisionObject* o, int child) {
    if (ColliderSlot* s = soleSlotOf(o)) return s;
    if (o->getUserIndex() != kLinkBody) return nullptr;
    const auto* r = static_cast<const ObjectRecord*>(o->getUserPointer());
    if (!r->compound || child < 0 || child >= r->compound->getNumChildShapes()) return nullptr;
    return static_cast<ColliderSlot*>(r->compound->getChildShape(child)->getUserPointer());
}

// Asked when Bullet is about to form a pair, so it holds only rules that don't depend on layers or
// ignored pairs; those can change while a pair exists and are left to pairAllowed. Two records
// without a body never pair, nor does a record with itself.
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
    // Skips the walk over colliders below in the usual case of no ignored pairs.
    if (ignoredPairs_.empty()) return true;
    // Visits the colliders a Bullet object stands for (one, or every child of a body compound)
    // until `fn` answers false.
    auto each = [](const btCollisionObject* o, const ObjectRecord* r, auto&& fn) {
        if (o->getUserIndex() == kLinkSlot) return fn(static_cast<const ColliderSlot*>(o->getUserPointer())->collider);
        for (auto& s : r->slots)
            if (s->child >= 0 && !fn(s->collider)) return false;
        return true;
    };
    // True only if no combination is ignored: bodies with 2 and 3 children take up to 6 lookups,
    // and the first ignored pair ends both walks and rejects the two objects as a whole.
    return each(a, ra, [&](const Collider* x) {
        return each(b, rb, [&](const Collider* y) {
            return ignoredPairs_.count(pairKey(handleKey(*x), handleKey(*y))) == 0;
        });
    });
}

}  // namespace rf::physics_detail
