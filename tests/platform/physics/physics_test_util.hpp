#pragma once
// Shared set-up for the physics tests: a World with the physics service, builders for the
// usual objects and a component that records what physics told it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/physics/physics.hpp"

namespace rf::test {

// Records volume entries and contacts, optionally into a journal shared by several objects.
struct PhysicsProbe : Component {
    std::vector<std::string>* journal = nullptr;
    std::vector<Ref<Component>> entered;  // the other collider of each OnVolumeEnter
    std::vector<ContactInfo> hits;
    void OnVolumeEnter(Component& other) override {
        entered.emplace_back(&other);
        if (journal) journal->push_back(object().name() + " enter " + other.object().name());
    }
    void OnHit(const ContactInfo& c) override {
        hits.push_back(c);
        if (journal) journal->push_back(object().name() + " hit " + (c.other ? c.other->name() : "?"));
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : physics(installPhysics(world)) {}

    // One fixed step per call (the World's step is 0.02 s of game time).
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(Time::kFixedStep);
    }

    SceneObject* object(const std::string& name, const Vec3& position, int layer = 0) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(position);
        o->setLayer(layer);
        return o;
    }
    // A static box.
    SceneObject* box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0) {
        SceneObject* o = object(name, position, layer);
        o->addComponent<BoxCollider>()->size = size;
        return o;
    }
    // A static trigger box.
    SceneObject* zone(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0) {
        SceneObject* o = box(name, position, size, layer);
        o->getComponent<BoxCollider>()->isTrigger = true;
        return o;
    }
    // The 40 x 1 x 40 ground whose top is y = 0.
    SceneObject* ground(int layer = 0) { return box("Ground", {0, -0.5f, 0}, {40, 1, 40}, layer); }
    // A dynamic ball.
    SceneObject* ball(const std::string& name, const Vec3& position, float radius = 0.5f, float mass = 1.0f,
                      int layer = 0) {
        SceneObject* o = object(name, position, layer);
        o->addComponent<SphereCollider>()->radius = radius;
        o->addComponent<RigidBody>()->mass = mass;
        return o;
    }
    RigidBody& body(SceneObject* o) { return *o->getComponent<RigidBody>(); }

    // How many log lines mention `text`.
    int logLines(const std::string& text) { return logLinesSince(0, text); }
    // How many log lines from index `from` on mention `text`.
    int logLinesSince(std::size_t from, const std::string& text) {
        const auto& lines = world.log().lines();
        int n = 0;
        for (std::size_t i = from; i < lines.size(); ++i) n += lines[i].find(text) != std::string::npos;
        return n;
    }
    std::size_t logSize() { return world.log().lines().size(); }

    World world;
    PhysicsWorld& physics;
};

// Bullet integrates velocity first, then position: after n steps from rest a falling body has
// dropped g * dt^2 * n (n + 1) / 2.
inline float fallDistance(float g, int n) {
    const float dt = Time::kFixedStep;
    return g * dt * dt * float(n) * float(n + 1) / 2.0f;
}

}  // namespace rf::test
