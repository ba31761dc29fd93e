/*
 * Runs a two-state loop: each tick either aims at a live target or searches for one, never both,
 * so a target found now is first aimed at on the next tick. The target reference is the state;
 * search fills it and aimAndFire clears it when its time is up.
 */
#include "weapons/ws_ai_look.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/world.hpp"
#include "weapons/weapon_support.hpp"
#include "weapons/ws_weapon_controller.hpp"

namespace {
constexpr float kTurnRate = 3.0f;        // interpolation factor per second toward the target
constexpr float kFireDot = 0.9f;         // fire while facing the target this closely
constexpr float kRetargetSeconds = 3.0f; // a new target is chosen this often
}  // namespace

void WS_AILook::OnBegin() { weapon = rf::Ref<WS_WeaponController>(object().getComponent<WS_WeaponController>()); }

void WS_AILook::OnTick() {
    if (weapons::alive(target)) aimAndFire();
    else search();
}

void WS_AILook::aimAndFire() {
    const rf::Vec3 to = target->transform().position() - transform().position();
    if (glm::length(to) > 0.0f) {
        // A frame of 0.02 s closes 0.06 of the remaining turn; the clamp keeps frames longer than
        // a third of a second from overshooting.
        const float t = std::clamp(world().time().deltaTime * kTurnRate, 0.0f, 1.0f);
        transform().setRotation(glm::slerp(transform().rotation(), rf::lookRotation(to), t));
    }
    // Measured after the turn, so the firing test sees this tick's rotation. A dot of 0.9 is about
    // 26 degrees off the forward axis.
    const weapons::Bearing b = weapons::bearingTo(transform(), target->transform().position());
    if (b.dot > kFireDot && weapon) weapon->LaunchWeapon(indexWeapon);
    if (world().time().gameTime > timeAIattack + kRetargetSeconds) target = {};
}

void WS_AILook::search() {
    for (const std::string& tag : TargetTag) {
        float best = Distance;
        for (rf::SceneObject* o : weapons::taggedObjects(world(), tag)) {
            const float d = glm::distance(o->transform().position(), transform().position());
            // An object exactly at Distance is out of range.
            if (!(d < best)) continue;
            target = rf::Ref<rf::SceneObject>(o);
            if (WS_WeaponController* w = weapon.get()) indexWeapon = world().random().range(0, w->weaponCount());
            timeAIattack = static_cast<float>(world().time().gameTime);
            best = d;
        }
    }
}

void WS_AILook::describe(rf::TypeBuilder<WS_AILook>& t) {
    t.field("TargetTag", &WS_AILook::TargetTag);
    t.field("Distance", &WS_AILook::Distance);
    t.field("indexWeapon", &WS_AILook::indexWeapon);
    t.field("target", &WS_AILook::target);
    t.field("weapon", &WS_AILook::weapon);
    t.field("timeAIattack", &WS_AILook::timeAIattack);
}
