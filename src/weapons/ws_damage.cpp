/*
 * Decides when a projectile detonates and what its damage reaches. The timer in OnTick and the
 * impact in OnHit both end in Active, where detonated_ lets the effect, the blast and the removal
 * happen once. A direct hit passes through NormalDamage first when Explosive is clear; when it is
 * set, the damage comes from ExplosionDamage inside Active.
 */
#include "weapons/ws_damage.hpp"

#include <set>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/fps/fps.hpp"
#include "platform/physics/physics.hpp"
#include "weapons/weapon_support.hpp"

namespace {
constexpr float kEffectLifetime = 3.0f;  // seconds before a detonation effect is removed
}

void WS_Damage::OnBegin() {
    rf::SceneObject* owner = Owner.get();
    if (owner == nullptr || owner->getComponent<rf::Collider>() == nullptr) return;
    ignoreOwnerColliders();
    timetemp = static_cast<float>(world().time().gameTime);
}

// Dereferences Owner unchecked, so it relies on the null test OnBegin makes before the call. The
// second loop starts at the root of the owner's hierarchy, so colliders on the owner's parents and
// siblings are covered too.
void WS_Damage::ignoreOwnerColliders() {
    rf::PhysicsWorld* physics = world().service<rf::PhysicsWorld>();
    rf::Collider* mine = object().getComponent<rf::Collider>();
    if (physics == nullptr || mine == nullptr) return;
    for (rf::Collider* c : Owner->getComponents<rf::Collider>()) physics->ignoreCollision(*mine, *c);
    for (rf::Collider* c : Owner->root().getComponentsInChildren<rf::Collider>(true))
        physics->ignoreCollision(*mine, *c);
}

void WS_Damage::OnTick() {
    // With HitedActive set and TimeActive at 0 the timer is off and detonation is left to the
    // impact. Otherwise a launch at 10 with TimeActive 2 goes off on the first tick at or after
    // 12.
    if (HitedActive && !(TimeActive > 0.0f)) return;
    if (world().time().gameTime >= timetemp + TimeActive) Active();
}

void WS_Damage::OnHit(const rf::ContactInfo& contact) {
    rf::SceneObject* other = contact.other.get();
    // Testing detonated_ here matters although Active tests it too: a second contact before the
    // removal would otherwise run NormalDamage again.
    if (!HitedActive || other == nullptr || detonated_) return;
    if (!DoDamageCheck(*other) || other->compareTag(object().tag())) return;
    if (!Explosive) NormalDamage(*other);
    Active();
}

void WS_Damage::NormalDamage(rf::SceneObject& hit) {
    if (rf::FpsPlayer* player = hit.getComponent<rf::FpsPlayer>()) player->applyDamage(Damage, {}, false);
    // Takes the sphere out of further contacts, whether or not the object hit was a player.
    if (rf::SphereCollider* sphere = object().getComponent<rf::SphereCollider>()) sphere->setEnabled(false);
}

void WS_Damage::NormalDamageAt(const std::string& objectPath) {
    if (rf::SceneObject* o = world().find(objectPath)) NormalDamage(*o);
    else world().log().write("WS_Damage " + object().path() + ": no object at \"" + objectPath + "\" to damage");
}

void WS_Damage::Active() {
    if (detonated_) return;
    // Set before the effect and the blast, so that a call coming back here while they run stops at
    // the guard.
    detonated_ = true;
    if (!Effect.empty()) {
        if (rf::SceneObject* fx = world().spawn(Effect, transform().position(), transform().rotation()))
            rf::removeAfter(*fx, kEffectLifetime);
    }
    // The blast reads this object's position and passes on a reference to it, so it runs before
    // the removal is asked for.
    if (Explosive) ExplosionDamage();
    world().destroy(&object());
}

int WS_Damage::ExplosionDamage() {
    rf::PhysicsWorld* physics = world().service<rf::PhysicsWorld>();
    if (physics == nullptr) {
        world().log().write("WS_Damage " + object().path() + ": no physics service, the blast reaches nothing");
        return 0;
    }
    const rf::Vec3 centre = transform().position();
    const rf::Ref<rf::SceneObject> self(&object());
    // Holds object and vehicle receiver addresses together. If three child objects of one vehicle
    // are in the sphere, each passes as a new object, but the shared receiver is inserted, and
    // damaged, only the first time.
    std::set<const void*> done;  // objects and vehicles already damaged by this blast
    int damaged = 0;
    for (const rf::Ref<rf::Collider>& ref : physics->overlapSphere(centre, ExplosionRadius)) {
        rf::Collider* c = ref.get();
        // Damage dealt earlier in this loop may have removed an object later in the list, so each
        // entry is checked again when its turn comes.
        if (c == nullptr || c->destroyPending() || c->object().destroyPending()) continue;
        rf::SceneObject& o = c->object();
        if (!DoDamageCheck(o) || !done.insert(&o).second) continue;
        bool hurt = false;
        if (o.compareTag("Player")) {
            if (rf::FpsPlayer* player = o.getComponent<rf::FpsPlayer>()) {
                player->applyDamage(Damage, {}, false);
                hurt = true;
            }
        }
        if (isPlayerBullet) {
            for (rf::DamageReceiver* r : o.getComponents<rf::DamageReceiver>()) {
                r->ApplyDamage(Damage, rf::Vec3(0.0f), centre, self, false, true);
                hurt = true;
            }
            rf::VehicleDamageReceiver* vehicle = o.getComponentInParent<rf::VehicleDamageReceiver>();
            if (vehicle != nullptr && done.insert(vehicle).second) {
                vehicle->ApplyDamage(Damage);
                hurt = true;
            }
            if (rf::ExplosiveProp* prop = o.getComponent<rf::ExplosiveProp>()) {
                prop->applyDamage(Damage);
                hurt = true;
            }
        }
        if (hurt) ++damaged;
    }
    return damaged;
}

void WS_Damage::describe(rf::TypeBuilder<WS_Damage>& t) {
    t.field("isPlayerBullet", &WS_Damage::isPlayerBullet);
    t.field("Explosive", &WS_Damage::Explosive);
    t.field("ExplosionRadius", &WS_Damage::ExplosionRadius);
    t.field("HitedActive", &WS_Damage::HitedActive);
    t.field("TimeActive", &WS_Damage::TimeActive);
    t.field("timetemp", &WS_Damage::timetemp);
    t.method("Active", &WS_Damage::Active);
    t.method("ExplosionDamage", &WS_Damage::ExplosionDamage);
    t.method("NormalDamage", &WS_Damage::NormalDamageAt);
    t.method("IsDetonated", &WS_Damage::detonated);
}
