// Enemy route cost: 200 soldiers walking ping-pong patrol routes on one navmesh with their hub,
// controller and animation driver, against the same 200 NavAgents given the same destinations
// by a bare loop. One iteration is one frame of 1/60 s.
// scripts/bench.sh compares BM_EnemyRoutes with BM_BareAgentRoutes (goal: ratio <= 1.5).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/object.hpp"
#include "core/world.hpp"
#include "enemy/enemy_animation.hpp"
#include "enemy/enemy_controller.hpp"
#include "enemy/enemy_master.hpp"
#include "platform/animation/animation.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/waypoints/waypoints.hpp"

namespace {

using rf::Vec3;

constexpr int kEnemies = 200;
constexpr int kPoints = 4;
constexpr float kFrame = 1.0f / 60.0f;

// Lane of enemy i: 20 columns by 10 rows on an 80 x 80 m ground, four waypoints 4 m apart.
Vec3 waypointOf(int i, int k) {
    const float x = -36.0f + 3.8f * static_cast<float>(i % 20);
    const float z = -36.0f + 7.5f * static_cast<float>(i / 20) + 1.5f * static_cast<float>(k);
    return Vec3(x + (k % 2) * 1.0f, 0.0f, z);
}

std::unique_ptr<rf::World> groundWorld() {
    auto world = std::make_unique<rf::World>();
    rf::installPhysics(*world);
    rf::SceneObject* ground = world->createObject("Ground");
    ground->transform().setPosition(Vec3(0, -0.5f, 0));
    auto* box = ground->addComponent<rf::BoxCollider>();
    box->size = Vec3(84, 1, 84);
    box->navArea = rf::NavArea::Walkable;
    rf::installNavigation(*world);
    return world;
}

void configureAgent(rf::NavAgent& agent) {
    agent.speed = 2.0f;
    agent.acceleration = 12.0f;
    agent.stoppingDistance = 0.1f;
    agent.radius = 0.4f;
}

struct EnemyLevel {
    std::unique_ptr<rf::World> world = groundWorld();
    EnemyLevel() {
        for (int i = 0; i < kEnemies; ++i) {
            rf::SceneObject* route = world->createObject("Route");
            auto* path = route->addComponent<rf::PathContainer>();
            for (int k = 0; k < kPoints; ++k)
                world->createObject("Waypoint " + std::to_string(k), route)->transform().setPosition(waypointOf(i, k));
            rf::SceneObject* soldier = world->createObject("Soldier");
            soldier->setActive(false);
            soldier->transform().setPosition(waypointOf(i, 0));
            soldier->addComponent<Enemy_Master>();
            configureAgent(*soldier->addComponent<rf::NavAgent>());
            auto* c = soldier->addComponent<Enemy_Controller>();
            c->walkingPints = path;
            c->loopType = Enemy_Controller::LoopType::AI;
            c->EnemyPingPong = true;
            c->PausedTime = {0.0f, 0.0f};  // no standing: both sides walk all the time
            c->WalkSpeed = 2.0f;
            c->onStart = true;
            auto* anim = soldier->addComponent<rf::AnimParams>();
            anim->setParameters({{"Forwards", rf::AnimParamType::Float, {}},
                                 {"Horizontal", rf::AnimParamType::Float, {}},
                                 {"Crouching", rf::AnimParamType::Bool, {}}});
            soldier->addComponent<Enemy_Animation>();
            soldier->setActive(true);
        }
        for (int f = 0; f < 60; ++f) world->step(kFrame);
    }
};

struct BareLevel {
    std::unique_ptr<rf::World> world = groundWorld();
    std::vector<rf::NavAgent*> agents;
    std::vector<int> next;
    std::vector<int> step;
    BareLevel() {
        for (int i = 0; i < kEnemies; ++i) {
            rf::SceneObject* o = world->createObject("Agent");
            o->transform().setPosition(waypointOf(i, 0));
            rf::NavAgent* a = o->addComponent<rf::NavAgent>();
            configureAgent(*a);
            agents.push_back(a);
            next.push_back(1);
            step.push_back(1);
        }
        world->step(kFrame);
        for (int i = 0; i < kEnemies; ++i) agents[i]->setDestination(waypointOf(i, 1));
        for (int f = 0; f < 60; ++f) frame();
    }
    // Ping-pong along the same waypoints: a new destination once the agent stands at its own.
    void frame() {
        for (int i = 0; i < kEnemies; ++i) {
            rf::NavAgent& a = *agents[i];
            if (a.pathPending() || a.remainingDistance() > a.stoppingDistance ||
                a.pathStatus() != rf::NavPathStatus::Complete)
                continue;
            if (next[i] + step[i] < 0 || next[i] + step[i] >= kPoints) step[i] = -step[i];
            next[i] += step[i];
            a.setDestination(waypointOf(i, next[i]));
        }
        world->step(kFrame);
    }
};

// Agents walking (speed above 0.1 m/s) at the end of the run: both sides must keep all moving.
double walking(const std::vector<rf::NavAgent*>& agents) {
    int n = 0;
    for (const rf::NavAgent* a : agents) n += glm::length(a->velocity()) > 0.1f;
    return static_cast<double>(n);
}

void BM_EnemyRoutes(benchmark::State& state) {
    EnemyLevel level;
    for (auto _ : state) level.world->step(kFrame);
    state.counters["walking"] = walking(level.world->findObjectsOfType<rf::NavAgent>());
}
BENCHMARK(BM_EnemyRoutes)->Unit(benchmark::kMicrosecond);

void BM_BareAgentRoutes(benchmark::State& state) {
    BareLevel level;
    for (auto _ : state) level.frame();
    state.counters["walking"] = walking(level.agents);
}
BENCHMARK(BM_BareAgentRoutes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
