#pragma once
// A World over a prefs store the test owns, with the game's types registered, and helpers to
// build components whose fields are set before their OnCreate (as content does).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/prefs_store.hpp"
#include "core/reflection.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "economy/economy_types.hpp"
#include "enemy/enemy_types.hpp"
#include "mission/mission_types.hpp"
#include "monetisation/monetisation_types.hpp"
#include "platform/audio/audio.hpp"
#include "platform/fps/fps.hpp"
#include "platform/render/render.hpp"
#include "platform/waypoints/waypoints.hpp"
#include "platform/widgets/widgets.hpp"
#include "ui/ui_types.hpp"
#include "weapons/weapons_types.hpp"

namespace mission_test {

// Registers every type the mission fixtures' content uses (idempotent).
inline rf::TypeRegistry& registerGameTypes() {
    rf::TypeRegistry& r = rf::TypeRegistry::global();
    rf::registerAudioTypes(r);
    rf::registerWidgetsTypes(r);
    rf::registerWaypointsTypes(r);
    rf::registerFpsTypes(r);
    rf::registerRenderTypes(r);
    registerEconomyTypes(r);
    registerMissionTypes(r);
    registerUiTypes(r);
    registerEnemyTypes(r);
    registerMonetisationTypes(r);
    registerWeaponsTypes(r);
    return r;
}

class MissionTest : public ::testing::Test {
protected:
    MissionTest() {
        registerGameTypes();
    }

    // The World over the mission fixtures' content, with a recording audio device; created on
    // first use (after the test has filled `prefs`).
    rf::World& world() {
        if (!world_) {
            rf::WorldOptions options;
            options.contentDir = ROUTEFIRE_TEST_DIR "/fixtures/missions";
            options.prefs = &prefs;
            world_ = std::make_unique<rf::World>(options);
            auto device = std::make_unique<rf::NullAudioDevice>();
            audio = device.get();
            rf::installAudio(*world_, std::move(device));
        }
        return *world_;
    }
    // Loads a fixture scene; it is live after the frame this runs.
    void load(const std::string& scene) {
        ASSERT_TRUE(world().loadScene(scene)) << scene;
        frame();
    }
    // Runs frames for `seconds` of real time.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) frame();
    }
    // Adds a T to a new inactive object, lets `setup` fill its fields, then activates it.
    template <class T, class F>
    T* make(const std::string& name, F&& setup, rf::SceneObject* parent = nullptr) {
        rf::SceneObject* o = world().createObject(name, parent);
        o->setActive(false);
        T* t = o->template addComponent<T>();
        setup(*t);
        o->setActive(true);
        return t;
    }
    // Calls a bound method by name, as the console and buttons do.
    rf::Value call(rf::Component& c, const std::string& method, std::vector<rf::Value> args = {}) {
        std::string error;
        auto result = rf::callMethod(c, method, args, error);
        if (!result) ADD_FAILURE() << method << ": " << error;
        return result.value_or(rf::Value{});
    }
    // How many log lines contain `text`.
    int logCount(const std::string& text) {
        int n = 0;
        for (const std::string& l : world().log().lines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    void frame() { world().step(1.0f / 60); }

    rf::MemoryPrefsStore prefs;
    rf::NullAudioDevice* audio = nullptr;  // the World's device, once it exists

private:
    std::unique_ptr<rf::World> world_;
};

}  // namespace mission_test
