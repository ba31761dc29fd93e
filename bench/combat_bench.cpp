// Enemy combat cost: a firefight of 100 alerted soldiers on the firefight test level (the three
// of the level and 97 more spawned from the shipped rifleman and rocket prefabs, each with a
// two-point cover route), running to cover, firing bursts with reloads and rockets, bullets in
// flight, against the same scene with every soldier's Enemy_Controller disabled. The player is
// invulnerable so the level stays on. One iteration is one frame of 1/60 s.
// scripts/bench.sh compares BM_EnemyCombat with BM_EnemyCombatDisabled (goal: ratio <= 2.0).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "app/runtime.hpp"
#include "core/content_library.hpp"
#include "core/object.hpp"
#include "core/spawn_template.hpp"
#include "core/world.hpp"
#include "enemy/enemy_controller.hpp"
#include "platform/ai/ai.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/waypoints/waypoints.hpp"
#include "ui/in_game_ui_controller.hpp"

namespace {

constexpr int kEnemies = 100;
constexpr float kFrame = 1.0f / 60.0f;

struct Firefight {
    std::filesystem::path prefs =
        std::filesystem::temp_directory_path() / ("combat_bench_" + std::to_string(::getpid()) + ".sqlite3");
    std::unique_ptr<rf::app::Runtime> runtime;

    explicit Firefight(bool combat) {
        rf::app::RunOptions options;
        options.contentDir = ROUTEFIRE_BENCH_CONTENT;
        options.prefsPath = prefs.string();
        options.seed = 3;
        runtime = std::make_unique<rf::app::Runtime>(options);
        rf::World& w = runtime->world();
        if (!w.loadScene("Firefight")) throw std::runtime_error("no Firefight scene");
        w.step(kFrame);
        w.step(kFrame);
        for (InGameUIController* ui : w.findObjectsOfType<InGameUIController>()) ui->TAPTOPlay();
        w.find("/Player")->getComponent<rf::FpsPlayer>()->invulnerable = true;
        rf::SceneObject* head = w.find("/Player/Head");
        rf::SceneObject* wave = w.find("/LevelsRoot/Level0/Wave0");
        const int extra = kEnemies - static_cast<int>(w.findObjectsOfType<Enemy_Controller>().size());
        for (int i = 0; i < extra; ++i) {
            // Rows 12 to 36 m ahead, 2 m apart; one in ten carries rockets.
            const float x = -19.0f + 2.0f * static_cast<float>(i % 20);
            const float z = 14.0f + 5.0f * static_cast<float>(i / 20);
            rf::SceneObject* route = w.createObject("BenchCover" + std::to_string(i));
            route->addComponent<rf::PathContainer>();
            w.createObject("Waypoint 0", route)->transform().setPosition(rf::Vec3(x, 0.0f, z - 1.0f));
            w.createObject("Waypoint 1", route)->transform().setPosition(rf::Vec3(x + 1.0f, 0.0f, z - 1.0f));
            const bool rocket = i % 10 == 9;
            rf::SpawnTemplate tmpl(rocket ? "Enemies/RocketSoldier" : "Enemies/Soldier", &w.content());
            rf::SceneObject* s = w.spawn(tmpl, rf::Vec3(x, 0.0f, z), rf::eulerToQuat(rf::Vec3(0, 180, 0)), wave);
            if (s == nullptr) throw std::runtime_error("a soldier did not spawn");
            auto* c = s->getComponent<Enemy_Controller>();
            c->AttackingPoints = route->getComponent<rf::PathContainer>();
            c->Target = head;
            c->PingPongWhileAttack = true;
            c->Hide_And_Fire = {1, 0};
        }
        w.step(kFrame);
        for (Enemy_Controller* c : w.findObjectsOfType<Enemy_Controller>()) {
            if (combat) c->GetAlert();
            else c->setEnabled(false);
        }
        for (int f = 0; f < 240; ++f) w.step(kFrame);  // into the firefight: cover reached, bursts on
    }
    ~Firefight() {
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove(prefs, ec);
    }
};

void run(benchmark::State& state, bool combat) {
    Firefight level(combat);
    rf::World& w = level.runtime->world();
    for (auto _ : state) w.step(kFrame);
    state.counters["soldiers"] = static_cast<double>(w.findObjectsOfType<Enemy_Controller>().size());
    state.counters["bullets"] = static_cast<double>(w.findObjectsOfType<rf::AiBullet>().size());
}

void BM_EnemyCombat(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_EnemyCombat)->Unit(benchmark::kMicrosecond);

void BM_EnemyCombatDisabled(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_EnemyCombatDisabled)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
