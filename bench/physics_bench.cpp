// Ray casts through the physics service versus a raw Bullet rayTest with
// ClosestRayResultCallback on the same Bullet world, in a scene of 200 boxes:
//   BM_ServiceRaycast / BM_RawBulletRaycast          an aiming ray low over the grid that passes
//                                                    many boxes before it hits one (the pair
//                                                    scripts/bench.sh reports)
//   BM_ServiceRaycastDown / BM_RawBulletRaycastDown  a short ray down onto one box: little Bullet
//                                                    work, so our own overhead shows most

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_bullet.hpp"

namespace {

struct Scene {
    Scene() {
        rf::registerPhysicsTypes(rf::TypeRegistry::global());
        world = std::make_unique<rf::World>();
        physics = &rf::installPhysics(*world);
        rf::SceneObject* ground = world->createObject("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<rf::BoxCollider>()->size = {200, 1, 200};
        // 199 boxes on a 20 x 10 grid, a few on other layers, a few of them bodies.
        for (int i = 0; i < 199; ++i) {
            rf::SceneObject* o = world->createObject("Box" + std::to_string(i));
            const float x = float(i % 20) * 3.0f, z = float(i / 20) * 3.0f;
            o->transform().setPosition({x, 0.5f + float(i % 3) * 0.5f, z});
            o->transform().setEulerAngles({0, float(i * 17 % 90), 0});
            o->setLayer(i % 7 == 0 ? 22 : 0);
            o->addComponent<rf::BoxCollider>()->size = {1.0f + float(i % 4) * 0.2f, 1.0f + float(i % 3), 1.0f};
            if (i % 10 == 0) o->addComponent<rf::RigidBody>()->isKinematic = true;
        }
        world->step(rf::Time::kFixedStep);
    }
    std::unique_ptr<rf::World> world;
    rf::PhysicsWorld* physics = nullptr;
};

struct Ray {
    rf::Vec3 origin, direction;
    float distance;
};
// Low over the grid, between the rows, ending on a box far down the diagonal.
const Ray kAim{{-2.0f, 1.2f, 1.5f}, glm::normalize(rf::Vec3(59.0f, -1.2f, 24.0f)), 100.0f};
// Straight down onto box 47 from just above it.
const Ray kDown{{21.0f, 6.0f, 6.0f}, {0.0f, -1.0f, 0.0f}, 10.0f};

Scene& scene() {
    static Scene s;
    return s;
}

// Both paths must agree, or the comparison means nothing.
bool agree(const Ray& ray) {
    Scene& s = scene();
    auto ours = s.physics->raycast(ray.origin, ray.direction, ray.distance);
    const rf::Vec3 end = ray.origin + ray.direction * ray.distance;
    const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z), to(end.x, end.y, end.z);
    btCollisionWorld::ClosestRayResultCallback raw(from, to);
    s.physics->backend().dynamicsWorld().rayTest(from, to, raw);
    return ours && raw.hasHit() && std::fabs(ours->distance - raw.m_closestHitFraction * ray.distance) < 1e-3f;
}

void serviceRaycast(benchmark::State& state, const Ray& ray) {
    Scene& s = scene();
    if (!agree(ray)) state.SkipWithError("the two paths disagree");
    for (auto _ : state) {
        auto hit = s.physics->raycast(ray.origin, ray.direction, ray.distance);
        benchmark::DoNotOptimize(hit);
    }
}

void rawRaycast(benchmark::State& state, const Ray& ray) {
    Scene& s = scene();
    if (!agree(ray)) state.SkipWithError("the two paths disagree");
    btDiscreteDynamicsWorld& bullet = s.physics->backend().dynamicsWorld();
    const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
    const rf::Vec3 end = ray.origin + ray.direction * ray.distance;
    const btVector3 to(end.x, end.y, end.z);
    for (auto _ : state) {
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bullet.rayTest(from, to, cb);
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
        benchmark::DoNotOptimize(cb.m_collisionObject);
    }
}

void BM_ServiceRaycast(benchmark::State& state) { serviceRaycast(state, kAim); }
void BM_RawBulletRaycast(benchmark::State& state) { rawRaycast(state, kAim); }
void BM_ServiceRaycastDown(benchmark::State& state) { serviceRaycast(state, kDown); }
void BM_RawBulletRaycastDown(benchmark::State& state) { rawRaycast(state, kDown); }
BENCHMARK(BM_ServiceRaycast);
BENCHMARK(BM_RawBulletRaycast);
BENCHMARK(BM_ServiceRaycastDown);
BENCHMARK(BM_RawBulletRaycastDown);

}  // namespace

BENCHMARK_MAIN();
