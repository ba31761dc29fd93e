/*
 * Flies and steers a missile. OnPhysicsTick sets the velocity along the nose, so the turning done
 * by home in OnTick is what bends the path. OnTick checks for the end of life first, then homes,
 * then searches; home and search share Target and the same cone limit, and locked stops further
 * searching while a found target lasts.
 */
#include "weapons/ws_mover_missile.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/physics/physics.hpp"
#include "weapons/weapon_support.hpp"
#include "weapons/ws_damage.hpp"

namespace {
constexpr float kDetonateBeforeEnd = 0.5f;  // seconds before the end of life the warhead goes off
}

void WS_MoverMissile::OnBegin() {
    timeCount = static_cast<float>(world().time().gameTime);
    if (!(LifeTime > 0.0f))
        world().log().write("WS_MoverMissile " + object().path() + ": LifeTime " + rf::formatFloat(LifeTime) +
                            " is not above 0: the missile ends in its first frame");
    rf::removeAfter(object(), std::max(0.0f, LifeTime));
}

void WS_MoverMissile::OnPhysicsTick() {
    rf::RigidBody* body = physicsBody();
    if (body == nullptr) return;
    const float step = rf::Time::kFixedStep;
    rf::Vec3 velocity = transform().forward() * Speed * step;
    // The velocity is rebuilt from the forward axis in each step, so the wobble of one step does
    // not pile up on the last.
    velocity += weapons::randomSpread(world().random(), Noise);
    body->setVelocity(velocity);
    if (Speed < SpeedMax) Speed += SpeedMult * step;
}

void WS_MoverMissile::OnTick() {
    const float now = static_cast<float>(world().time().gameTime);
    // Launched at 10 with LifeTime 5, the warhead goes off from 14.5, ahead of the removal due at
    // 15, which by itself would not call Active. A missile without a WS_Damage keeps homing until
    // it is removed.
    if (now >= timeCount + LifeTime - kDetonateBeforeEnd) {
        if (WS_Damage* warhead = object().getComponent<WS_Damage>()) {
            warhead->Active();
            return;
        }
    }
    home();
    if (Seeker) search();
    // Runs after home and search: when home drops a target, search still sees locked set in that
    // frame, and clearing it here lets the next frame search again.
    if (!weapons::alive(Target)) locked = false;
}

void WS_MoverMissile::home() {
    if (!weapons::alive(Target)) {
        Target = {};
        return;
    }
    const rf::Vec3 toTarget = Target->transform().position() - transform().position();
    if (glm::length(toTarget) > 0.0f) {
        const rf::Quat want = rf::lookRotation(toTarget);
        // The share of the remaining turn made this frame: Damping 3 and a frame of 0.02 seconds
        // give 0.06. The clamp keeps a long frame from turning past the target.
        const float t = std::clamp(world().time().deltaTime * Damping, 0.0f, 1.0f);
        transform().setRotation(glm::slerp(transform().rotation(), want, t));
    }
    const weapons::Bearing b = weapons::bearingTo(transform(), Target->transform().position());
    // Measured after the turn, so a target is dropped only if it is still outside the cone; at 0.5
    // that means more than 60 degrees off the nose.
    if (b.dot < TargetLockDirection) Target = {};
}

void WS_MoverMissile::search() {
    // With DurationLock 40 the counter goes from 0 to 41 over 41 calls, and the 42nd call is the
    // first to search. It advances only while Seeker is set, since OnTick calls search only then.
    if (timetorock <= DurationLock) {
        ++timetorock;
        return;
    }
    if (locked || weapons::alive(Target)) return;
    // Kept across all tags, so the nearest object wins whichever tag it carries; at equal distance
    // the earlier one stays.
    float best = weapons::kNoCandidate;
    for (const std::string& tag : TargetTag) {
        for (rf::SceneObject* o : weapons::taggedObjects(world(), tag)) {
            const weapons::Bearing b = weapons::bearingTo(transform(), o->transform().position());
            if (b.dot >= TargetLockDirection && b.distance < static_cast<float>(DistanceLock)) {
                locked = true;
                if (b.distance < best) {
                    Target = rf::Ref<rf::SceneObject>(o);
                    best = b.distance;
                }
            }
        }
    }
}

void WS_MoverMissile::describe(rf::TypeBuilder<WS_MoverMissile>& t) {
    t.field("Damping", &WS_MoverMissile::Damping);
    t.field("Speed", &WS_MoverMissile::Speed);
    t.field("SpeedMax", &WS_MoverMissile::SpeedMax);
    t.field("SpeedMult", &WS_MoverMissile::SpeedMult);
    t.field("Noise", &WS_MoverMissile::Noise);
    t.field("TargetLockDirection", &WS_MoverMissile::TargetLockDirection);
    t.field("DistanceLock", &WS_MoverMissile::DistanceLock);
    t.field("DurationLock", &WS_MoverMissile::DurationLock);
    t.field("Seeker", &WS_MoverMissile::Seeker);
    t.field("LifeTime", &WS_MoverMissile::LifeTime);
    t.field("locked", &WS_MoverMissile::locked);
    t.field("timetorock", &WS_MoverMissile::timetorock);
    t.field("timeCount", &WS_MoverMissile::timeCount);
    t.method("IsLocked", &WS_MoverMissile::isLocked);
}
