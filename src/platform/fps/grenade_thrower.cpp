/*
 * Runs a throw as a timed sequence: held grenade input starts it, the weapon is lowered, a wind-up
 * passes, ThrowNow releases the grenade, and after a recovery the weapon comes back up. The
 * throwing flag keeps sequences from overlapping. ThrowNow can also be called directly and then
 * leaves the weapons alone.
 */
#include "platform/fps/grenade_thrower.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/fps_walker.hpp"
#include "platform/fps/grenade.hpp"
#include "platform/fps/weapon_holder.hpp"
#include "platform/physics/physics.hpp"

namespace rf {

namespace {

// The plain grenade thrown without a template.
constexpr float kGrenadeRadius = 0.07f;
constexpr float kGrenadeMass = 0.4f;

}  // namespace

FpsPlayer* GrenadeThrower::player() const {
    return player_.get(world().layoutVersion(), [this] { return object().getComponentInParent<FpsPlayer>(); });
}

SceneObject* GrenadeThrower::makeGrenade(const Vec3& position, const Quat& rotation) {
    // The result of a template spawn is passed on as it is; ThrowNow checks it for null.
    if (!grenade.empty()) return world().spawn(grenade, position, rotation);
    SceneObject* g = world().createObject("Grenade");
    g->transform().setPositionAndRotation(position, rotation);
    g->addComponent<SphereCollider>()->radius = kGrenadeRadius;
    g->addComponent<RigidBody>()->mass = kGrenadeMass;
    g->addComponent<Grenade>();
    return g;
}

bool GrenadeThrower::ThrowNow() {
    FpsPlayer* p = player();
    if (p == nullptr || p->isDead()) return false;
    const Transform& head = p->headTransform();
    const Vec3 forward = head.forward();
    SceneObject* g = makeGrenade(head.position() + forward * releaseDistance, head.rotation());
    if (g == nullptr) return false;
    // A template may carry its Grenade on a child or have none, and is thrown either way.
    if (Grenade* gr = g->getComponentInChildren<Grenade>(true)) gr->thrower = Ref<SceneObject>(&p->object());

    // The grenade never bumps into the thrower.
    if (PhysicsWorld* physics = world().service<PhysicsWorld>()) {
        const auto own = p->object().getComponentsInChildren<Collider>(true);
        for (Collider* gc : g->getComponentsInChildren<Collider>(true))
            for (Collider* pc : own) physics->ignoreCollision(*gc, *pc);
    }
    // Looking level with a lift of 0.2 and a speed of 15, the grenade leaves at 15 forward and 3
    // up. The walker's velocity is added so a throw on the run keeps the player's motion.
    Vec3 velocity = (forward + kUp * throwLift) * throwSpeed;
    if (const FpsWalker* w = p->walker()) velocity += w->velocity();
    if (RigidBody* body = g->getComponentInChildren<RigidBody>(true)) body->setVelocity(velocity);

    // Count and last grenade are updated before the hook, so the hook already sees this throw.
    ++thrown_;
    last_ = Ref<SceneObject>(g);
    const FpsHooks* hooks = fpsHooks(world());
    if (hooks != nullptr && hooks->onGrenadeThrown) hooks->onGrenadeThrown(*this);
    return true;
}

Sequence GrenadeThrower::throwSequence() {
    throwing_ = true;
    FpsPlayer* p = player();
    WeaponHolder* holder = p != nullptr ? p->weapons() : nullptr;
    const int weapon = holder != nullptr ? holder->currentIndex() : -1;
    // Remembered so that only a weapon lowered by this throw is raised again.
    const bool lowered = weapon >= 0 && holder->ready();
    if (lowered) co_await holder->selectWeapon(weapon, true, false);
    co_await WaitSeconds{windUpTime};
    // Checks for death itself, so a player who dies during the wind-up throws nothing.
    ThrowNow();
    co_await WaitSeconds{recoverTime};
    // Bring the weapon back up unless something else changed weapons meanwhile.
    p = player();
    holder = p != nullptr ? p->weapons() : nullptr;
    if (lowered && holder != nullptr && holder->state() == WeaponState::Lowered && !p->isDead())
        co_await holder->selectWeapon(weapon, false, true);
    throwing_ = false;
}

void GrenadeThrower::OnLateTick() {
    // Input is read as held, so keeping the button down throws again after each recovery.
    if (throwing_ || world().time().deltaTime <= 0.0f) return;
    const FpsPlayer* p = player();
    if (p == nullptr || p->isDead() || !p->input.grenadeHold) return;
    startSequence(throwSequence(), "Throw");
}

// A sequence that ends early never reaches its last line; a flag left set would block later
// throws.
void GrenadeThrower::OnDeactivate() { throwing_ = false; }

void GrenadeThrower::describe(TypeBuilder<GrenadeThrower>& t) {
    t.field("grenade", &GrenadeThrower::grenade);
    t.field("throwSpeed", &GrenadeThrower::throwSpeed);
    t.field("throwLift", &GrenadeThrower::throwLift);
    t.field("windUpTime", &GrenadeThrower::windUpTime);
    t.field("recoverTime", &GrenadeThrower::recoverTime);
    t.field("releaseDistance", &GrenadeThrower::releaseDistance);
    t.method("ThrowNow", &GrenadeThrower::ThrowNow);
    t.method("Thrown", &GrenadeThrower::thrown);
}

}  // namespace rf
