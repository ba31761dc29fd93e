#pragma once
// A World over the weapons fixtures' content (tests/fixtures/weapons) with physics, the Ui
// service (Gui calls recorded), input and a recording audio device; helpers that build objects
// the way content does (fields set before OnCreate), and stand-ins for the game's receivers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/audio/audio.hpp"
#include "platform/fps/fps.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/widgets/widgets.hpp"

namespace weapons_test {

// An enemy body part: records every blast or shot it takes.
struct PartReceiver : rf::Component, rf::DamageReceiver {
    struct Call {
        float damage;
        rf::Vec3 dir;
        rf::Vec3 pos;
        bool isPlayer;
        bool isExplosion;
    };
    std::vector<Call> calls;
    void ApplyDamage(float damage, rf::Vec3 attackDir, rf::Vec3 attackerPos, rf::Ref<rf::SceneObject> attacker,
                     bool isPlayer, bool isExplosion) override;
};

// An enemy vehicle: records its damage.
struct VehicleReceiver : rf::Component, rf::VehicleDamageReceiver {
    std::vector<float> calls;
    void ApplyDamage(float damage) override;
};

// The game's reactions to player damage: counts how often the package ran them.
struct CountingReactions : rf::PlayerDamageReactions {
    int wounded = 0;
    int lethal = 0;
    void onWounded(rf::FpsPlayer& player, float hitPoints) override;
    void onLethalDamage(rf::FpsPlayer& player) override;
};

class WeaponsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    WeaponsTest();

    void frames(int n);
    // Whole frames until `s` more game seconds have passed.
    void seconds(float s);
    float now() const { return static_cast<float>(world->time().gameTime); }

    // A new object at `position` (optionally a child of `parent`, keeping that position).
    rf::SceneObject* object(const std::string& name, const rf::Vec3& position, rf::SceneObject* parent = nullptr);
    // A static box collider of `size` at `position`.
    rf::SceneObject* box(const std::string& name, const rf::Vec3& position, const rf::Vec3& size = rf::Vec3(1.0f));
    // Adds a T to a new inactive object, lets `setup` fill its fields, then activates it.
    template <class T, class F>
    T* make(const std::string& name, const rf::Vec3& position, F&& setup, rf::SceneObject* parent = nullptr) {
        rf::SceneObject* o = object(name, position, parent);
        o->setActive(false);
        T* t = o->template addComponent<T>();
        setup(*t);
        o->setActive(true);
        return t;
    }
    // The player (tagged "Player", a capsule, FpsPlayer) standing at `feet`.
    rf::FpsPlayer* player(const rf::Vec3& feet);
    // A body part with a box collider and a PartReceiver, tagged `tag`.
    PartReceiver* part(const std::string& name, const rf::Vec3& position, const std::string& tag = "Enemy",
                       rf::SceneObject* parent = nullptr);
    // A template of the fixture content.
    rf::SpawnTemplate tmpl(const std::string& path);
    // Calls a bound method by name, as the console does.
    rf::Value call(rf::Component& c, const std::string& method, std::vector<rf::Value> args = {});
    // A described field's value as JSON, as the console's get prints it.
    nlohmann::json field(const rf::Component& c, const std::string& name) const;
    // How many log lines contain `text`.
    int logLines(const std::string& text) const;
    // How many live objects are named `name`.
    int countNamed(const std::string& name) const;
    // The Gui calls recorded in the last frame.
    const std::vector<rf::GuiCommand>& gui() const { return ui->guiCommands(); }

    std::unique_ptr<rf::World> world;
    rf::PhysicsWorld* physics = nullptr;
    rf::Ui* ui = nullptr;
    rf::Input* input = nullptr;
    rf::FpsService* fps = nullptr;
};

}  // namespace weapons_test
