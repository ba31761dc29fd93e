// Volume entries and contacts. After each step the manifolds Bullet kept are read into the
// set of collider pairs that overlap (a trigger involved) or touch (solids), keyed by the
// colliders' activation serials (hash tables kept between steps); pairs missing from the
// previous step's set are new and get their callbacks, once Bullet is done and in key order.

#include <algorithm>
#include <vector>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_bullet.hpp"

namespace rf::physics_detail {

namespace {

// Solid contact points nearer than this count as touching (Bullet keeps points a little apart).
constexpr float kTouching = 0.005f;

struct VolumeEvent {
    Ref<Collider> first;   // its object hears of `second` first
    Ref<Collider> second;
};

struct ContactEvent {
    Ref<Collider> a, b;
    ContactInfo forA, forB;
};

Vec3 velocityAtStart(const ColliderSlot& s) { return s.record->rb ? s.record->stepVelocity : Vec3(0.0f); }

ContactInfo contactFor(const ColliderSlot& self, const ColliderSlot& other, const EventTouch& t, float normalSign) {
    ContactInfo c;
    c.collider = Ref<Component>(self.collider);
    c.otherCollider = Ref<Component>(other.collider);
    c.other = Ref<SceneObject>(other.record->object);
    if (other.record->rb) c.otherBody = Ref<Component>(other.record->body);
    c.point = toVec(t.point);
    c.normal = toVec(t.normal) * normalSign;
    c.relativeVelocity = velocityAtStart(self) - velocityAtStart(other);
    c.impulse = t.impulse;
    return c;
}

// Still there to be told: not destroyed, not deactivated by an earlier callback.
bool present(const Collider* c) {
    return c != nullptr && c->simulated() && !c->destroyPending() && !c->object().destroyPending();
}

// Calls `hook` on every live component of `self`'s object while both colliders are present.
template <class Fn>
void deliver(World& world, const Ref<Collider>& self, const Ref<Collider>& other, const char* name, Fn hook) {
    if (!present(self.get()) || !present(other.get())) return;
    std::vector<Ref<Component>> receivers;
    for (auto& c : self->object().components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
        if (!present(self.get()) || !present(other.get())) return;
        Component* c = r.get();
        if (c == nullptr || !c->isActiveAndEnabled() || c->destroyPending()) continue;
        world.guard(c, name, [&] { hook(*c); });
    }
}

}  // namespace

void BulletPhysics::collectAndDeliverEvents() {
    // Every point that counts, in manifold order, summed into its pair's touch: impulses add up
    // and the nearest point is picked in manifold order, as a per-pair map filled in that order
    // would. New pairs are those the last step did not have; their callbacks go in pair order.
    std::swap(lastVolumes_, volumeIndex_);
    std::swap(lastContacts_, contactIndex_);
    volumeIndex_.clear();
    contactIndex_.clear();
    volumes_.clear();
    contacts_.clear();
    std::uint32_t lastAt[2] = {PairTable::kNone, PairTable::kNone};  // contacts, volumes
    // The touch of `key` in this step's lists, added when new.
    const auto touchOf = [&](const PairKey& key, ColliderSlot* sa, ColliderSlot* sb, bool trigger) -> EventTouch& {
        auto& touches = trigger ? volumes_ : contacts_;
        // A manifold's points mostly share one pair: the last one's touch is reused.
        std::uint32_t at = 0;
        if (lastAt[trigger] != PairTable::kNone && touches[lastAt[trigger]].key == key) {
            at = lastAt[trigger];
        } else {
            at = (trigger ? volumeIndex_ : contactIndex_).insert(key, static_cast<std::uint32_t>(touches.size()));
            if (at == touches.size()) touches.push_back(EventTouch{key, sa, sb});
            lastAt[trigger] = at;
        }
        return touches[at];
    };
    // Whether point `p` between `sa` and `sb` counts for their pair.
    const auto counts = [](const btManifoldPoint& p, const ColliderSlot& sa, const ColliderSlot& sb, bool trigger) {
        if (trigger) {
            // Volumes report things that move: without a body on either side the pair is
            // level geometry, and a volume laid into a floor or wall must not fire for it.
            return !(p.getDistance() >= 0.0f) && (sa.record->rb || sb.record->rb);
        }
        // A point still apart that the solver pushed on is a landing seen one step early.
        return !(p.getDistance() > kTouching && p.getAppliedImpulse() <= 0.0f) &&
               (sa.record->dynamic() || sb.record->dynamic());
    };
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        // Most objects stand for one collider whatever the point's child index: look them up
        // once per manifold, and per point only for compound bodies.
        ColliderSlot* const fixedA = soleSlotOf(oa);
        ColliderSlot* const fixedB = soleSlotOf(ob);
        if (fixedA != nullptr && fixedB != nullptr) {
            // One pair for the whole manifold. When the last step had it too, it gets no
            // callback, so where and how hard it touches does not matter: only whether a point
            // still counts.
            const bool trigger = fixedA->trigger || fixedB->trigger;
            ColliderSlot* sa = fixedA;
            ColliderSlot* sb = fixedB;
            if (sa->serial > sb->serial) std::swap(sa, sb);
            const PairKey key = pairKey(sa->serial, sb->serial);
            if ((trigger ? lastVolumes_ : lastContacts_).find(key) != PairTable::kNone) {
                for (int j = 0; j < count; ++j) {
                    if (!counts(m->getContactPoint(j), *sa, *sb, trigger)) continue;
                    touchOf(key, sa, sb, trigger);
                    break;
                }
                continue;
            }
        }
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderSlot* sa = fixedA != nullptr ? fixedA : slotOf(oa, p.m_index0);
            ColliderSlot* sb = fixedB != nullptr ? fixedB : slotOf(ob, p.m_index1);
            if (sa == nullptr || sb == nullptr) continue;
            const bool trigger = sa->trigger || sb->trigger;
            if (!counts(p, *sa, *sb, trigger)) continue;
            const bool swapped = sa->serial > sb->serial;
            if (swapped) std::swap(sa, sb);
            EventTouch& t = touchOf(pairKey(sa->serial, sb->serial), sa, sb, trigger);
            t.impulse += p.getAppliedImpulse();
            if (p.getDistance() < t.distance) {
                t.distance = p.getDistance();
                t.point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
                t.normal = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            }
        }
    }

    const auto byKey = [](const EventTouch* x, const EventTouch* y) { return x->key < y->key; };
    std::vector<const EventTouch*> fresh;
    for (const EventTouch& t : volumes_)
        if (lastVolumes_.find(t.key) == PairTable::kNone) fresh.push_back(&t);
    std::sort(fresh.begin(), fresh.end(), byKey);
    std::vector<VolumeEvent> volumeEvents;
    for (const EventTouch* t : fresh) {
        // The trigger's object first; of two triggers, the earlier one.
        const bool aFirst = t->a->trigger || !t->b->trigger;
        volumeEvents.push_back(aFirst ? VolumeEvent{Ref<Collider>(t->a->collider), Ref<Collider>(t->b->collider)}
                                      : VolumeEvent{Ref<Collider>(t->b->collider), Ref<Collider>(t->a->collider)});
    }
    fresh.clear();
    for (const EventTouch& t : contacts_)
        if (lastContacts_.find(t.key) == PairTable::kNone) fresh.push_back(&t);
    std::sort(fresh.begin(), fresh.end(), byKey);
    std::vector<ContactEvent> contactEvents;
    for (const EventTouch* t : fresh)
        contactEvents.push_back(ContactEvent{Ref<Collider>(t->a->collider), Ref<Collider>(t->b->collider),
                                             contactFor(*t->a, *t->b, *t, 1.0f), contactFor(*t->b, *t->a, *t, -1.0f)});

    // Bullet is done with this step: callbacks may now change anything.
    for (const VolumeEvent& e : volumeEvents) {
        deliver(world_, e.first, e.second, "OnVolumeEnter", [&](Component& c) { c.OnVolumeEnter(*e.second); });
        deliver(world_, e.second, e.first, "OnVolumeEnter", [&](Component& c) { c.OnVolumeEnter(*e.first); });
    }
    for (const ContactEvent& e : contactEvents) {
        deliver(world_, e.a, e.b, "OnHit", [&](Component& c) { c.OnHit(e.forA); });
        deliver(world_, e.b, e.a, "OnHit", [&](Component& c) { c.OnHit(e.forB); });
    }
}

}  // namespace rf::physics_detail
