#pragma once
// The route test level (tests/fixtures/player) loaded in a World with the services the game
// runs with: input (the shipped bindings), physics, navigation and the first-person package.
// The menu scene's singletons are loaded first, with the Rifle M4 equipped.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/object.hpp"
#include "core/prefs_store.hpp"
#include "core/world.hpp"
#include "economy/weapons_store_controller.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/input_control.hpp"
#include "mission/level_manager.hpp"
#include "mission_fixture.hpp"
#include "platform/fps/fps.hpp"
#include "platform/input/input.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "support/content_overlay.hpp"
#include "ui/in_game_ui_controller.hpp"

namespace mission_test {

class RouteLevelTest : public ::testing::Test {
protected:
    // The shipped content with the route level's scenes over it.
    rf::test::ContentOverlay content_{ROUTEFIRE_TEST_DIR "/fixtures/player"};

    RouteLevelTest() {
        registerGameTypes();
        rf::registerPhysicsTypes(rf::TypeRegistry::global());
        rf::registerNavigationTypes(rf::TypeRegistry::global());
        rf::registerInputTypes(rf::TypeRegistry::global());
    }

    // Loads the level; time stays frozen until tap().
    void SetUp() override {
        rf::WorldOptions options;
        options.contentDir = content_.path();
        options.prefs = &prefs;
        world_ = std::make_unique<rf::World>(options);
        rf::installAudio(*world_, std::make_unique<rf::NullAudioDevice>());
        input = &rf::installInput(*world_);
        rf::installPhysics(*world_);
        rf::installNavigation(*world_);
        rf::installFps(*world_);
        ASSERT_TRUE(world_->loadScene("MainMenuUI"));
        frame();
        WeaponsStoreController::Instance()->EquipWeapon("Rifle M4");
        ASSERT_TRUE(world_->loadScene("RouteLevel"));
        frame();  // the scene is live
        frame();  // its first frame: the director opens the level, the overlay waits for the tap
        player = world().find("/Player");
        control = player->getComponent<InputControl>();
        agent = player->getComponent<rf::NavAgent>();
        look = player->getComponent<rf::FpsLook>();
        walker = player->getComponent<rf::FpsWalker>();
        director = world().find("/LevelManager")->getComponent<Level_Manager>();
        ASSERT_NE(control, nullptr);
    }

    rf::World& world() { return *world_; }
    void frame() { world_->step(1.0f / 60); }
    void run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) frame();
    }
    void tap() { world().findObjectOfType<InGameUIController>()->TAPTOPlay(); }
    rf::SceneObject* route(const std::string& name) { return world().find("/LevelsRoot/Level0/Route/" + name); }
    // Runs frames until the route move in progress ends (at most `seconds`); true when it did.
    bool runUntilArrived(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            frame();
            if (!control->isAgentMove) return true;
        }
        return false;
    }
    // The director's first move (1.5 s after the tap) done: the player stands at Pos0.
    void walkToFirstPosition() {
        tap();
        run(3.1f);
        ASSERT_TRUE(control->isAgentMove);
        ASSERT_TRUE(runUntilArrived(10.0f));
    }
    float flat(const rf::Vec3& a, const rf::Vec3& b) { return glm::length(rf::Vec2(a.x - b.x, a.z - b.z)); }
    int logCount(const std::string& text) {
        int n = 0;
        for (const std::string& l : world().log().lines()) n += l.find(text) != std::string::npos;
        return n;
    }

    rf::MemoryPrefsStore prefs;
    rf::Input* input = nullptr;
    rf::SceneObject* player = nullptr;
    InputControl* control = nullptr;
    rf::NavAgent* agent = nullptr;
    rf::FpsLook* look = nullptr;
    rf::FpsWalker* walker = nullptr;
    Level_Manager* director = nullptr;

private:
    std::unique_ptr<rf::World> world_;
};

}  // namespace mission_test
