/*
 * Drives a bullet through its rigid body in fixed physics steps, while OnBegin settles its removal
 * in advance. Without a body a step does nothing, and Speed does not grow either.
 */
#include "weapons/ws_mover_bullet.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/physics/physics.hpp"

void WS_MoverBullet::OnBegin() {
    if (Lifetime < 0)
        world().log().write("WS_MoverBullet " + object().path() + ": Lifetime " + std::to_string(Lifetime) +
                            " is below 0: the bullet ends after one frame");
    rf::removeAfter(object(), static_cast<float>(std::max(0, Lifetime)));
}

void WS_MoverBullet::OnPhysicsTick() {
    rf::RigidBody* body = physicsBody();
    if (body == nullptr) return;
    if (RigidbodyProjectile) {
        const rf::Vec3 v = body->velocity();
        // Normalizing a zero velocity would give no valid direction, so a bullet almost at rest
        // keeps its rotation.
        if (glm::length(v) > 1e-6f) transform().setRotation(rf::lookRotation(glm::normalize(v)));
    } else {
        body->setVelocity(transform().forward() * Speed);
    }
    // Tested before adding, so Speed may pass SpeedMax by less than one increment and then stays
    // there.
    if (Speed < SpeedMax) Speed += SpeedMult * rf::Time::kFixedStep;
}

void WS_MoverBullet::describe(rf::TypeBuilder<WS_MoverBullet>& t) {
    t.field("Lifetime", &WS_MoverBullet::Lifetime);
    t.field("Speed", &WS_MoverBullet::Speed);
    t.field("SpeedMax", &WS_MoverBullet::SpeedMax);
    t.field("SpeedMult", &WS_MoverBullet::SpeedMult);
}
