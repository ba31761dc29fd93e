// Projectiles in flight: 500 homing missiles and 2 000 straight bullets, each object with its
// sphere, body, mover and damage component, stepped one frame (one physics step) per iteration,
// versus the bare Bullet work the same flights need: every projectile moved by hand (the
// missiles turned toward their targets), a sphere sweep along each missile's step and a ray
// along each bullet's, in a Bullet collision world holding the same scenery and projectiles.
//   BM_ProjectileFlights / BM_RawProjectileQueries   (the pair scripts/bench.sh reports)

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/fps/fps.hpp"
#include "platform/physics/physics.hpp"
#include "weapons/weapons_types.hpp"
#include "weapons/ws_damage.hpp"
#include "weapons/ws_mover_bullet.hpp"
#include "weapons/ws_mover_missile.hpp"

namespace {

constexpr int kMissiles = 500;
constexpr int kBullets = 2000;
constexpr float kMissileSpeed = 1000.0f;  // thrust factor: 20 m/s at the fixed step
constexpr float kBulletSpeed = 80.0f;     // m/s
constexpr float kMissileDamping = 3.0f;
constexpr float kMissileRadius = 0.2f;
constexpr float kBulletRadius = 0.05f;

// Launch places on a wide grid high above the scenery, so the flights stay clear of each
// other and of the ground for the whole run; targets far ahead so no missile arrives.
rf::Vec3 missileStart(int i) { return {float(i % 25) * 8.0f, 40.0f + float(i / 25) * 4.0f, 0.0f}; }
rf::Vec3 missileTarget(int i) { return {float(i % 25) * 8.0f + 30.0f, 60.0f, 50000.0f}; }
rf::Vec3 bulletStart(int i) { return {float(i % 50) * 4.0f, 150.0f + float(i / 50) * 3.0f, 0.0f}; }

void scenery(std::vector<std::pair<rf::Vec3, rf::Vec3>>& boxes) {
    boxes.push_back({{100, -0.5f, 100}, {400, 1, 400}});
    for (int i = 0; i < 100; ++i)
        boxes.push_back({{float(i % 10) * 20.0f, 2.0f, float(i / 10) * 20.0f - 100.0f}, {3, 4, 3}});
}

struct Flights {
    Flights() {
        rf::TypeRegistry& r = rf::TypeRegistry::global();
        rf::registerPhysicsTypes(r);
        rf::registerFpsTypes(r);
        registerWeaponsTypes(r);
        world = std::make_unique<rf::World>();
        rf::installPhysics(*world);
        std::vector<std::pair<rf::Vec3, rf::Vec3>> boxes;
        scenery(boxes);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            rf::SceneObject* o = world->createObject("Scenery" + std::to_string(i));
            o->transform().setPosition(boxes[i].first);
            o->addComponent<rf::BoxCollider>()->size = boxes[i].second;
        }
        for (int i = 0; i < kMissiles; ++i) {
            rf::SceneObject* t = world->createObject("Target" + std::to_string(i));
            t->setTag("Enemy");
            t->transform().setPosition(missileTarget(i));
            rf::SceneObject* m = projectile("Missile" + std::to_string(i), missileStart(i), kMissileRadius);
            auto* mover = m->addComponent<WS_MoverMissile>();
            mover->Speed = mover->SpeedMax = kMissileSpeed;
            mover->Damping = kMissileDamping;
            mover->Noise = rf::Vec3(0.0f);
            mover->LifeTime = 1e9f;
            mover->TargetLockDirection = -1.0f;  // never drop the target
            mover->Target = rf::Ref<rf::SceneObject>(t);
            warhead(*m, true);
            m->setActive(true);
        }
        for (int i = 0; i < kBullets; ++i) {
            rf::SceneObject* b = projectile("Bullet" + std::to_string(i), bulletStart(i), kBulletRadius);
            auto* mover = b->addComponent<WS_MoverBullet>();
            mover->Speed = mover->SpeedMax = kBulletSpeed;
            mover->Lifetime = 1000000000;
            warhead(*b, false);
            b->setActive(true);
        }
        world->step(rf::Time::kFixedStep);
    }
    rf::SceneObject* projectile(const std::string& name, const rf::Vec3& at, float radius) {
        rf::SceneObject* o = world->createObject(name);
        o->setActive(false);
        o->setTag("Projectile");
        o->transform().setPosition(at);
        o->addComponent<rf::SphereCollider>()->radius = radius;
        o->addComponent<rf::RigidBody>()->useGravity = false;
        return o;
    }
    static void warhead(rf::SceneObject& o, bool explosive) {
        auto* d = o.addComponent<WS_Damage>();
        d->Explosive = explosive;
        d->ExplosionRadius = 5.0f;
    }
    std::unique_ptr<rf::World> world;
};

// The same flights with nothing but Bullet: a collision world with the scenery and one object
// per projectile, each moved by hand every step and swept (missiles) or ray-tested (bullets)
// along its step.
struct RawFlights {
    static constexpr int kSolid = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::KinematicFilter;
    RawFlights() : dispatcher(&config), world(&dispatcher, &broadphase, &config) {
        std::vector<std::pair<rf::Vec3, rf::Vec3>> boxes;
        scenery(boxes);
        for (auto& [at, size] : boxes) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
            add(shapes.back().get(), at);
        }
        for (int i = 0; i < kMissiles; ++i) {
            const rf::Vec3 at = missileStart(i);
            missiles.push_back({add(&missileShape, at, true), at, glm::normalize(missileTarget(i) - at), missileTarget(i)});
        }
        for (int i = 0; i < kBullets; ++i) bullets.push_back({add(&bulletShape, bulletStart(i), true), bulletStart(i)});
        world.updateAabbs();
    }
    btCollisionObject* add(btCollisionShape* shape, const rf::Vec3& at, bool moving = false) {
        objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject* o = objects.back().get();
        o->setCollisionShape(shape);
        // Moved every step: kept in the broadphase's tree of moving objects.
        if (moving) o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        if (moving)
            world.addCollisionObject(o, btBroadphaseProxy::KinematicFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::KinematicFilter);
        else
            world.addCollisionObject(o, btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        return o;
    }
    void place(btCollisionObject* o, const rf::Vec3& at) {
        o->getWorldTransform().setOrigin(btVector3(at.x, at.y, at.z));
        world.updateSingleAabb(o);
    }
    void step() {
        const float dt = rf::Time::kFixedStep;
        const float turn = std::fmin(1.0f, dt * kMissileDamping);
        for (Missile& m : missiles) {
            const rf::Vec3 want = glm::normalize(m.target - m.position);
            m.forward = glm::normalize(glm::mix(m.forward, want, turn));
            const rf::Vec3 next = m.position + m.forward * kMissileSpeed * dt * dt;
            const btTransform from(btQuaternion::getIdentity(), btVector3(m.position.x, m.position.y, m.position.z));
            const btTransform to(btQuaternion::getIdentity(), btVector3(next.x, next.y, next.z));
            btCollisionWorld::ClosestConvexResultCallback hit(from.getOrigin(), to.getOrigin());
            hit.m_collisionFilterMask = kSolid;  // not itself or the other projectiles
            world.convexSweepTest(&missileShape, from, to, hit);
            benchmark::DoNotOptimize(hit.m_hitCollisionObject);
            m.position = next;
            place(m.object, next);
        }
        for (Bullet& b : bullets) {
            const rf::Vec3 next = b.position + rf::Vec3(0, 0, 1) * kBulletSpeed * dt;
            const btVector3 from(b.position.x, b.position.y, b.position.z), to(next.x, next.y, next.z);
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            hit.m_collisionFilterMask = kSolid;
            world.rayTest(from, to, hit);
            benchmark::DoNotOptimize(hit.m_collisionObject);
            b.position = next;
            place(b.object, next);
        }
        // The broadphase's own upkeep of its trees once a step, as any Bullet world does.
        broadphase.calculateOverlappingPairs(&dispatcher);
    }

    struct Missile {
        btCollisionObject* object;
        rf::Vec3 position, forward, target;
    };
    struct Bullet {
        btCollisionObject* object;
        rf::Vec3 position;
    };
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    btSphereShape missileShape{kMissileRadius};
    btSphereShape bulletShape{kBulletRadius};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<Missile> missiles;
    std::vector<Bullet> bullets;
};

void BM_ProjectileFlights(benchmark::State& state) {
    Flights flights;
    rf::SceneObject* probe = flights.world->find("/Bullet0");
    const rf::Vec3 before = probe->transform().position();
    for (auto _ : state) flights.world->step(rf::Time::kFixedStep);
    const float flown = glm::length(probe->transform().position() - before);
    const float expected = kBulletSpeed * rf::Time::kFixedStep * float(state.iterations());
    // One physics step a frame, or the loop measured less flying than the peer does.
    if (std::fabs(flown - expected) > 0.01f * expected + 0.1f) state.SkipWithError("the bullets did not fly one step a frame");
    // Every projectile must still be flying, or the loop measured an emptier world.
    int flying = 0;
    flights.world->visitAll([&](rf::SceneObject& o) {
        if (o.tag() == "Projectile" && !o.destroyPending()) ++flying;
        return true;
    });
    if (flying != kMissiles + kBullets) state.SkipWithError("projectiles ended during the run");
}

void BM_RawProjectileQueries(benchmark::State& state) {
    RawFlights flights;
    for (auto _ : state) flights.step();
}

BENCHMARK(BM_ProjectileFlights)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawProjectileQueries)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
