// Volume entries and contacts. After each step the manifolds Bullet kept are read into the
// set of collider pairs that overlap (a trigger involved) or touch (solids), keyed by the
// colliders' activation serials; pairs missing from the previous step's set are new and get
// their callbacks, once Bullet is done and in key order.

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

void BulletPhysics::fold(const std::vector<EventPoint>& points, std::vector<EventRun>& runs, std::vector<EventTouch>& out) {
    out.clear();
    // Runs keep their points' manifold order; sorting them by pair, then by where they start,
    // visits every pair's points in manifold order.
    std::sort(runs.begin(), runs.end(), [](const EventRun& x, const EventRun& y) {
        return x.key != y.key ? x.key < y.key : x.begin < y.begin;
    });
    for (const EventRun& run : runs) {
        if (out.empty() || out.back().key != run.key) {
            const EventPoint& first = points[run.begin];
            out.push_back(EventTouch{run.key, first.a, first.b});
        }
        EventTouch& t = out.back();
        for (std::size_t i = run.begin; i < run.end; ++i) {
            const EventPoint& seen = points[i];
            const btManifoldPoint& p = *seen.point;
            t.impulse += p.getAppliedImpulse();
            if (p.getDistance() < t.distance) {
                t.distance = p.getDistance();
                t.point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
                t.normal = seen.swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            }
        }
    }
}

void BulletPhysics::collectAndDeliverEvents() {
    // Every point that counts, in manifold order, cut into runs of one pair; the runs sorted by
    // pair (then by order) and folded sum and pick exactly as a per-pair map filled in manifold
    // order would.
    std::vector<EventPoint>& volumePoints = volumePoints_;
    std::vector<EventPoint>& contactPoints = contactPoints_;
    volumePoints.clear();
    contactPoints.clear();
    volumeRuns_.clear();
    contactRuns_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderSlot* sa = slotOf(oa, p.m_index0);
            ColliderSlot* sb = slotOf(ob, p.m_index1);
            if (sa == nullptr || sb == nullptr) continue;
            const bool trigger = sa->trigger || sb->trigger;
            if (trigger) {
                // Volumes report things that move: without a body on either side the pair is
                // level geometry, and a volume laid into a floor or wall must not fire for it.
                if (p.getDistance() >= 0.0f || (!sa->record->rb && !sb->record->rb)) continue;
            } else if ((p.getDistance() > kTouching && p.getAppliedImpulse() <= 0.0f) ||
                       (!sa->record->dynamic() && !sb->record->dynamic())) {
                // A point still apart that the solver pushed on is a landing seen one step early.
                continue;
            }
            const bool swapped = sa->serial > sb->serial;
            if (swapped) std::swap(sa, sb);
            auto& list = trigger ? volumePoints : contactPoints;
            auto& runs = trigger ? volumeRuns_ : contactRuns_;
            const PairKey key = pairKey(sa->serial, sb->serial);
            if (runs.empty() || runs.back().key != key || runs.back().end != list.size())
                runs.push_back(EventRun{key, list.size(), list.size()});
            list.push_back(EventPoint{key, sa, sb, &p, swapped});
            runs.back().end = list.size();
        }
    }
    fold(volumePoints, volumeRuns_, volumes_);
    fold(contactPoints, contactRuns_, contacts_);
    const std::vector<EventTouch>& volumes = volumes_;
    const std::vector<EventTouch>& contacts = contacts_;

    std::vector<VolumeEvent> volumeEvents;
    std::vector<PairKey> nowVolumes;
    nowVolumes.reserve(volumes.size());
    for (const EventTouch& t : volumes) {
        nowVolumes.push_back(t.key);
        if (std::binary_search(triggerPairs_.begin(), triggerPairs_.end(), t.key)) continue;
        // The trigger's object first; of two triggers, the earlier one.
        const bool aFirst = t.a->trigger || !t.b->trigger;
        volumeEvents.push_back(aFirst ? VolumeEvent{Ref<Collider>(t.a->collider), Ref<Collider>(t.b->collider)}
                                      : VolumeEvent{Ref<Collider>(t.b->collider), Ref<Collider>(t.a->collider)});
    }
    std::vector<ContactEvent> contactEvents;
    std::vector<PairKey> nowContacts;
    nowContacts.reserve(contacts.size());
    for (const EventTouch& t : contacts) {
        nowContacts.push_back(t.key);
        if (std::binary_search(contactPairs_.begin(), contactPairs_.end(), t.key)) continue;
        contactEvents.push_back(ContactEvent{Ref<Collider>(t.a->collider), Ref<Collider>(t.b->collider),
                                             contactFor(*t.a, *t.b, t, 1.0f), contactFor(*t.b, *t.a, t, -1.0f)});
    }
    triggerPairs_ = std::move(nowVolumes);
    contactPairs_ = std::move(nowContacts);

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
