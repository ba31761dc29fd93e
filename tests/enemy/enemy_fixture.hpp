#pragma once
// What the enemy tests share: a whole program runtime (every type, every service) over the
// enemy fixtures' content, frames of 1/60 s, lookups by path and log counting.
//
// Scenes (tests/fixtures/enemy/scenes): GamePlay_Final_2 is the gameplay level whose waves are
// real soldiers (wave 0: SoldierA at (0, 0, 10) and SoldierB at (6, 0, 10)); EnemyRoutes holds one
// soldier per loop type on a navmesh (see its header comment). The combat fixtures
// (tests/fixtures/combat) hold the firefight level and the sensing level.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/runtime.hpp"
#include "core/log.hpp"
#include "core/object.hpp"
#include "core/world.hpp"
#include "support/temp_dir.hpp"

namespace enemy_test {

class EnemyTest : public ::testing::Test {
protected:
    // `fixture`: the folder under tests/fixtures whose content is loaded.
    explicit EnemyTest(const std::string& fixture = "enemy") {
        rf::app::RunOptions options;
        options.contentDir = ROUTEFIRE_TEST_DIR "/fixtures/" + fixture;
        options.prefsPath = dir_.file("prefs.sqlite3");
        options.seed = 7;
        runtime_ = std::make_unique<rf::app::Runtime>(options);
    }

    rf::World& world() { return runtime_->world(); }
    rf::Log& log() { return runtime_->log(); }

    // Loads a fixture scene; it is live after the frame this runs (OnBegin has not run yet).
    void load(const std::string& scene) {
        ASSERT_TRUE(world().loadScene(scene)) << scene;
        frame();
    }
    void frame() { world().step(1.0f / 60.0f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Runs frames for `seconds` (whole frames, rounded to the nearest).
    void run(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Runs frames until `done` holds or `maxSeconds` pass; returns whether it held.
    template <class Pred>
    bool runUntil(Pred done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0f); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    rf::SceneObject* at(const std::string& path) { return world().find(path); }
    // The first T on the object at `path`; fails the test when either is missing.
    template <class T>
    T& on(const std::string& path) {
        rf::SceneObject* o = at(path);
        if (o == nullptr) throw std::runtime_error("no object at " + path);
        T* t = o->getComponent<T>();
        if (t == nullptr) throw std::runtime_error("no component of the asked type at " + path);
        return *t;
    }
    // Log lines that contain `text`.
    int logCount(const std::string& text) {
        int n = 0;
        for (const std::string& line : log().lines()) n += line.find(text) != std::string::npos;
        return n;
    }

private:
    rf::test::TempDir dir_;
    std::unique_ptr<rf::app::Runtime> runtime_;
};

}  // namespace enemy_test
