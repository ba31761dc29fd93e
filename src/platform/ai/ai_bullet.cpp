/*
 * Flies a bullet in straight steps and turns the first foreign collider on the way into a hit.
 * OnTick() sweeps the frame's segment and either hands the contact to hit() or moves on and checks
 * the age. hit() deals the damage, spawns the effect and destroys the bullet; spent_ keeps later
 * ticks from acting.
 */
#include "platform/ai/ai_bullet.hpp"

#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/fps/body_removal.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/physics/physics.hpp"

namespace rf {

FpsPlayer* AiBullet::playerHit() const { return playerHit_.get(); }

void AiBullet::OnTick() {
    if (spent_ || object().destroyPending()) return;
    const float dt = world().time().deltaTime;
    if (dt <= 0.0f) return;
    age_ += dt;
    const Vec3 from = transform().position();
    // A speed that is not finite or is negative gives no travel, though the bullet still ages and
    // expires. At 60 units per second and a 0.05 s frame, travel is 3.
    const float travel = std::isfinite(speed) ? std::max(0.0f, speed) * dt : 0.0f;
    const Vec3 to = from + transform().forward() * travel;
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (physics == nullptr && !warned_) {
        world().log().write("AiBullet " + object().path() + ": no physics service, the bullet hits nothing");
        warned_ = true;
    }
    if (physics != nullptr && travel > 0.0f) {
        // Every hit along the way, so a collider of the bullet's own never stops it.
        for (const RaycastHit& h : physics->raycastAll(from, transform().forward(), travel,
                                                       static_cast<LayerMask>(layerMask), QueryTriggers::Ignore)) {
            SceneObject* target = h.object.get();
            // Skips vanished objects, the bullet and its children; the first entry left in list
            // order is the hit.
            if (target == nullptr || target == &object() || target->transform().isChildOf(transform())) continue;
            transform().setPosition(h.point);
            hit(h.point, h.normal, target);
            return;
        }
    }
    transform().setPosition(to);
    // Checked after the sweep, so the last segment can still hit.
    if (age_ >= lifetime) world().destroy(&object());
}

void AiBullet::hit(const Vec3& point, const Vec3& normal, SceneObject* target) {
    // destroy() takes effect later, so this flag stops a second hit.
    spent_ = true;
    if (target != nullptr) {
        if (FpsPlayer* player = target->getComponentInParent<FpsPlayer>()) {
            playerHit_ = Ref<FpsPlayer>(player);
            player->applyDamage(damage, owner, false);
        }
    }
    if (!hitEffect.empty()) {
        if (SceneObject* fx = world().spawn(hitEffect, point, lookRotation(normal))) removeAfter(*fx, hitEffectLifetime);
    }
    world().destroy(&object());
}

void AiBullet::describe(TypeBuilder<AiBullet>& t) {
    t.field("speed", &AiBullet::speed);
    t.field("damage", &AiBullet::damage);
    t.field("lifetime", &AiBullet::lifetime);
    t.field("layerMask", &AiBullet::layerMask);
    t.field("owner", &AiBullet::owner);
    t.field("hitEffect", &AiBullet::hitEffect);
    t.field("hitEffectLifetime", &AiBullet::hitEffectLifetime);
}

}  // namespace rf
