/*
 * Carries out an instant shot entirely in OnBegin, so Damage, TargetTag and the other settings
 * must be in place before it starts. The ray's result fixes AimPoint, which then places both the
 * explosion and the far end of the trail.
 */
#include "weapons/ws_ray_shoot.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/fps/fps.hpp"
#include "platform/physics/physics.hpp"
#include "weapons/trail_line.hpp"

void WS_RayShoot::OnBegin() {
    const rf::Vec3 origin = transform().position();
    const rf::Vec3 forward = transform().forward();
    const float range = static_cast<float>(std::max(0, Range));
    const rf::PhysicsWorld* physics = world().service<rf::PhysicsWorld>();
    // A Range of 0 or below skips the cast and counts as a miss that ends at the origin; without a
    // physics service the shot is a miss at full range.
    const auto hit = physics != nullptr && range > 0.0f ? physics->raycast(origin, forward, range)
                                                         : std::optional<rf::RaycastHit>{};
    rf::SceneObject* spawned = nullptr;
    if (hit && hit->object) {
        AimPoint = hit->point;
        if (!Explosion.empty()) spawned = world().spawn(Explosion, AimPoint, transform().rotation());
        // Sent after the explosion is spawned and AimPoint is stored, so nothing later depends on
        // the object surviving the damage.
        world().sendToObject(*hit->object, "ApplyDamage", rf::Value{Damage});
    } else {
        AimPoint = origin + forward * range;
        if (!Explosion.empty()) spawned = world().spawn(Explosion, AimPoint, transform().rotation());
    }
    if (spawned != nullptr) {
        if (WS_WeaponBase* base = spawned->getComponent<WS_WeaponBase>()) base->TargetTag = TargetTag;
    }
    if (TrailLine* trail = Trail.get()) {
        trail->SetPosition(0, origin);
        trail->SetPosition(1, AimPoint);
    }
    // A negative LifeTime counts as 0.
    rf::removeAfter(object(), std::max(0.0f, LifeTime));
}

void WS_RayShoot::describe(rf::TypeBuilder<WS_RayShoot>& t) {
    t.field("Range", &WS_RayShoot::Range);
    t.field("AimPoint", &WS_RayShoot::AimPoint);
    t.field("Explosion", &WS_RayShoot::Explosion);
    t.field("LifeTime", &WS_RayShoot::LifeTime);
    t.field("Trail", &WS_RayShoot::Trail);
}
