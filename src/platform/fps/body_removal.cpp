/*
 * Counts down after being enabled, then lowers the object through the ground and destroys it.
 * OnTick drives it all: it calls settle while waiting, startSinking once when the stay time is
 * over, and then moves the object down a step per frame. OnActivate rewinds the count and the
 * sinking, and removeAfter reuses the same component as a plain timer.
 */
#include "platform/fps/body_removal.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/physics/physics.hpp"

namespace rf {

void BodyRemoval::enableRemoval(float stayTime) {
    // Infinity and NaN also become 0, so a bad time removes the object at the next tick rather
    // than never.
    bodyStayTime = std::isfinite(stayTime) ? std::max(0.0f, stayTime) : 0.0f;
    elapsed_ = 0.0f;
    setEnabled(true);
}

void BodyRemoval::OnActivate() {
    elapsed_ = 0.0f;
    for (Settling& part : bodies_) part.calm = 0.0f;
    sunk_ = 0.0f;
    sinking_ = false;
}

void BodyRemoval::startSinking() {
    sinking_ = true;
    // The bodies stop falling so the ragdoll can slide down through the ground.
    for (RigidBody* body : object().getComponentsInChildren<RigidBody>(true)) body->isKinematic = true;
    for (Collider* c : object().getComponentsInChildren<Collider>(true)) c->setEnabled(false);
}

void BodyRemoval::settle(float dt) {
    if (!bodiesFound_) {
        for (RigidBody* body : object().getComponentsInChildren<RigidBody>(true)) bodies_.push_back({Ref<RigidBody>(body), 0.0f});
        bodiesFound_ = true;
    }
    // Each part rests on its own: the parts of a ragdoll do not touch each other, so one still
    // rolling keeps no other awake.
    for (Settling& part : bodies_) {
        RigidBody* body = part.body.get();
        // Clearing the calm time here makes a part that is woken later stay slow for the full
        // period again.
        if (body == nullptr || !body->simulated() || body->isKinematic || body->isSleeping()) {
            part.calm = 0.0f;
            continue;
        }
        if (glm::length(body->velocity()) > kSettledSpeed || glm::length(body->angularVelocity()) > kSettledSpin) {
            part.calm = 0.0f;
            continue;
        }
        part.calm += dt;
        // With frames of 0.1 s the calm time reads 0.1, 0.2, 0.3, so the part goes to sleep on the
        // third slow frame.
        if (part.calm < kSettledTime) continue;
        part.calm = 0.0f;
        body->sleep();
    }
}

void BodyRemoval::OnTick() {
    const float dt = world().time().deltaTime;
    if (object().destroyPending()) return;
    if (!sinking_) {
        elapsed_ += dt;
        if (elapsed_ < bodyStayTime) {
            if (sleepWhenSettled && dt > 0.0f) settle(dt);
            return;
        }
        // There is no return after this, so the first sinking step, or the removal, happens in the
        // same frame.
        startSinking();
    }
    // Testing sinkTime first also keeps the division below from dividing by 0.
    if (sinkTime <= 0.0f || sunk_ >= sinkDepth) {
        world().destroy(&object());
        return;
    }
    // With depth 1, time 1.5 and frames of 0.03 s each step is about 0.02. The minimum trims the
    // last step to the depth that remains, and the object is destroyed on the following tick.
    const float step = std::min(sinkDepth - sunk_, sinkDepth * dt / sinkTime);
    sunk_ += step;
    transform().translate(Vec3(0.0f, -step, 0.0f));
}

void removeAfter(SceneObject& object, float seconds) {
    BodyRemoval* removal = object.addComponent<BodyRemoval>();
    // With a sink time of 0, OnTick destroys the object in the frame the count runs out.
    removal->sinkTime = 0.0f;
    removal->sleepWhenSettled = false;
    removal->enableRemoval(seconds);
}

void BodyRemoval::describe(TypeBuilder<BodyRemoval>& t) {
    t.field("bodyStayTime", &BodyRemoval::bodyStayTime);
    t.field("sinkTime", &BodyRemoval::sinkTime);
    t.field("sinkDepth", &BodyRemoval::sinkDepth);
    t.field("sleepWhenSettled", &BodyRemoval::sleepWhenSettled);
    t.method("EnableRemoval", &BodyRemoval::EnableRemoval);
    t.method("DisableRemoval", &BodyRemoval::DisableRemoval);
}

}  // namespace rf
