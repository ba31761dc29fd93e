#include "platform/fps/body_removal.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/physics/physics.hpp"

namespace rf {

void BodyRemoval::enableRemoval(float stayTime) {
    bodyStayTime = std::isfinite(stayTime) ? std::max(0.0f, stayTime) : 0.0f;
    elapsed_ = 0.0f;
    setEnabled(true);
}

void BodyRemoval::OnActivate() {
    elapsed_ = 0.0f;
    calm_ = 0.0f;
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
        for (RigidBody* body : object().getComponentsInChildren<RigidBody>(true)) bodies_.emplace_back(body);
        bodiesFound_ = true;
    }
    bool awake = false;
    for (const Ref<RigidBody>& ref : bodies_) {
        RigidBody* body = ref.get();
        if (body == nullptr || !body->simulated() || body->isKinematic || body->isSleeping()) continue;
        awake = true;
        if (glm::length(body->velocity()) > kSettledSpeed || glm::length(body->angularVelocity()) > kSettledSpin) {
            calm_ = 0.0f;
            return;
        }
    }
    if (!awake) {
        calm_ = 0.0f;
        return;
    }
    calm_ += dt;
    if (calm_ < kSettledTime) return;
    calm_ = 0.0f;
    for (const Ref<RigidBody>& ref : bodies_)
        if (RigidBody* body = ref.get(); body != nullptr && body->simulated() && !body->isKinematic) body->sleep();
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
        startSinking();
    }
    if (sinkTime <= 0.0f || sunk_ >= sinkDepth) {
        world().destroy(&object());
        return;
    }
    const float step = std::min(sinkDepth - sunk_, sinkDepth * dt / sinkTime);
    sunk_ += step;
    transform().translate(Vec3(0.0f, -step, 0.0f));
}

void removeAfter(SceneObject& object, float seconds) {
    BodyRemoval* removal = object.addComponent<BodyRemoval>();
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
