// The package's dynamics world leaves out the sweeps of fast bodies where they cannot find
// anything: the same scene stepped in it and in Bullet's own world must end bit for bit alike.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/sweep_world_bullet.hpp"

namespace rf::physics_detail {
namespace {

// A scene with every case the sweeps care about: fast balls in free flight, into a thin wall,
// crossing each other, crossing a moving kinematic block, and a slow stack resting on the
// ground under gravity (solver contacts every step), a tumbling box and a second kinematic block.
template <class WorldT>
struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    WorldT world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* kinematic = nullptr;
    btRigidBody* joinedKinematic = nullptr;

    Scene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        add(new btBoxShape(btVector3(50, 0.5f, 50)), {0, -0.5f, 0}, 0);   // ground
        add(new btBoxShape(btVector3(5, 5, 0.05f)), {0, 5, 20}, 0);       // thin wall
        kinematic = add(new btBoxShape(btVector3(1, 1, 1)), {-10, 3, 10}, 0);
        kinematic->setCollisionFlags(kinematic->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        kinematic->setActivationState(DISABLE_DEACTIVATION);
        for (int i = 0; i < 4; ++i) fast({float(i) * 2 - 3, 5, 0}, {0, 0, 60});      // into the wall
        for (int i = 0; i < 4; ++i) fast({30 + float(i) * 3, 20, 0}, {0, 0, 70});    // free flight
        fast({-20, 3, 10}, {60, 0, 0});                                              // across the block
        fast({20, 6, 0}, {0, 0, 50});                                                // these two cross
        fast({10, 6, 10}, {50, 0, 0});
        for (int i = 0; i < 3; ++i) add(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), {-30, 0.5f + float(i), -5}, 1);
        // A long box tumbling in the air: its spin precesses only through the gyroscopic term.
        btRigidBody* tumbler = add(new btBoxShape(btVector3(0.2f, 0.5f, 1.0f)), {0, 40, -20}, 1);
        tumbler->setFlags(tumbler->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        tumbler->setGravity(btVector3(0, 0, 0));
        tumbler->setAngularVelocity(btVector3(3, 1, 2));
        // A block made kinematic before it joins, as the physics package builds them (the one
        // above joins static and is made kinematic after): each has its velocity from its moves.
        shapes.emplace_back(new btBoxShape(btVector3(1, 1, 1)));
        bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, shapes.back().get(), btVector3(0, 0, 0))));
        joinedKinematic = bodies.back().get();
        joinedKinematic->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(10, 3, -10)));
        joinedKinematic->setCollisionFlags(
            (joinedKinematic->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
            btCollisionObject::CF_KINEMATIC_OBJECT);
        joinedKinematic->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(joinedKinematic);
    }
    btRigidBody* add(btCollisionShape* shape, const btVector3& at, float mass) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addRigidBody(b);
        return b;
    }
    void fast(const btVector3& at, const btVector3& velocity) {
        btRigidBody* b = add(new btSphereShape(0.1f), at, 0.2f);
        // Projectiles fly without gravity (with it the solver changes every velocity, so every
        // body is swept twice, as Bullet does).
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
        b->setLinearVelocity(velocity);
        b->setCcdMotionThreshold(0.1f);
        b->setCcdSweptSphereRadius(0.08f);
    }
    void step(int i) {
        btTransform t = kinematic->getWorldTransform();
        t.setOrigin(btVector3(-10, 3, 10 - 0.1f * float(i)));
        kinematic->setWorldTransform(t);
        t.setOrigin(btVector3(10 + 0.05f * float(i), 3, -10));
        joinedKinematic->setWorldTransform(t);
        world.stepSimulation(1.0f / 50, 0, 1.0f / 50);
    }
    // Takes body k out of the world (the destructor skips it).
    void remove(std::size_t k) {
        world.removeRigidBody(bodies[k].get());
        removed.push_back(bodies[k].get());
    }
    // The bodies as the world lists them, by their index in `bodies`.
    std::vector<int> order() {
        std::vector<int> out;
        auto& list = world.getNonStaticRigidBodies();
        for (int i = 0; i < list.size(); ++i)
            for (std::size_t k = 0; k < bodies.size(); ++k)
                if (bodies[k].get() == list[i]) out.push_back(int(k));
        for (int i = 0; i < world.getNumCollisionObjects(); ++i)
            for (std::size_t k = 0; k < bodies.size(); ++k)
                if (bodies[k].get() == world.getCollisionObjectArray()[i]) out.push_back(1000 + int(k));
        return out;
    }
    ~Scene() {
        for (auto& b : bodies)
            if (std::find(removed.begin(), removed.end(), b.get()) == removed.end()) world.removeRigidBody(b.get());
    }
    std::vector<btRigidBody*> removed;
};

bool sameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, sizeof(float) * 3) == 0; }

TEST(SweepWorld, EndsEveryBodyExactlyWhereBulletsOwnWorldDoes) {
    Scene<btDiscreteDynamicsWorld> bullet;
    Scene<SweepWorld> ours;
    int skipped = 0, predictions = 0;
    for (int i = 0; i < 60; ++i) {
        bullet.step(i);
        ours.step(i);
        skipped += ours.world.lastSkippedSweeps();
        predictions += ours.world.lastSkippedPredictions();
        for (std::size_t k = 0; k < bullet.bodies.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "body " << k << " step " << i);
            ASSERT_TRUE(sameBits(bullet.bodies[k]->getWorldTransform().getOrigin(),
                                 ours.bodies[k]->getWorldTransform().getOrigin()));
            ASSERT_TRUE(sameBits(bullet.bodies[k]->getLinearVelocity(), ours.bodies[k]->getLinearVelocity()));
            ASSERT_TRUE(sameBits(bullet.bodies[k]->getAngularVelocity(), ours.bodies[k]->getAngularVelocity()));
        }
        ASSERT_EQ(bullet.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds()) << "step " << i;
    }
    EXPECT_GT(skipped, 0) << "the free flights were swept twice every step";
    EXPECT_GT(predictions, 0) << "the free flights made their predictive sweeps every step";
    // The balls aimed at the wall stopped at it in both worlds (the comparison above is not
    // one of two worlds that both let them through).
    EXPECT_LT(ours.bodies[3]->getWorldTransform().getOrigin().z(), 20.0f);
    // Both kinematic blocks had their velocity derived from their moves, in both worlds.
    EXPECT_NEAR(ours.kinematic->getLinearVelocity().z(), -5.0f, 1e-3f);
    EXPECT_NEAR(ours.joinedKinematic->getLinearVelocity().x(), 2.5f, 1e-3f);
}

// Removing bodies (stepped ones by their index, one added since the last step by Bullet's
// search) leaves both lists in Bullet's order, and the rest of the scene moves on alike.
TEST(SweepWorld, RemovingBodiesLeavesTheWorldAsBulletsOwnRemovalDoes) {
    Scene<btDiscreteDynamicsWorld> bullet;
    Scene<SweepWorld> ours;
    for (int i = 0; i < 5; ++i) {
        bullet.step(i);
        ours.step(i);
    }
    bullet.fast({0, 30, -30}, {0, 0, 10});
    ours.fast({0, 30, -30}, {0, 0, 10});
    const std::size_t added = ours.bodies.size() - 1;
    ASSERT_EQ(ours.order(), bullet.order());
    for (std::size_t k : {std::size_t(3), std::size_t(0), added, std::size_t(15), std::size_t(8), std::size_t(2)}) {
        SCOPED_TRACE(testing::Message() << "removed body " << k);
        bullet.remove(k);
        ours.remove(k);
        ASSERT_EQ(ours.order(), bullet.order());
    }
    for (int i = 5; i < 30; ++i) {
        bullet.step(i);
        ours.step(i);
        if (i == 10) {  // and once more after a step
            bullet.remove(12);
            ours.remove(12);
            ASSERT_EQ(ours.order(), bullet.order());
        }
    }
    for (std::size_t k = 0; k < bullet.bodies.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "body " << k);
        EXPECT_TRUE(sameBits(bullet.bodies[k]->getWorldTransform().getOrigin(),
                             ours.bodies[k]->getWorldTransform().getOrigin()));
        EXPECT_TRUE(sameBits(bullet.bodies[k]->getLinearVelocity(), ours.bodies[k]->getLinearVelocity()));
    }
}

TEST(SweepWorld, SweepsABodyAgainWhenAMovingBodyIsNearIt) {
    Scene<SweepWorld> alone, crowded;
    alone.step(0);
    crowded.step(0);
    // A second fast ball flying beside each free flyer, close enough to share its broadphase
    // box but too far for the sweeps to meet it: the four flyers and their four companions all
    // need their second sweep all the same.
    for (int i = 0; i < 4; ++i) {
        const btVector3 at = alone.bodies[7 + i]->getWorldTransform().getOrigin();
        crowded.fast(at + btVector3(0.2f, 0, 0.3f), {0, 0, 70});
    }
    alone.step(1);
    crowded.step(1);
    EXPECT_GE(alone.world.lastSkippedSweeps(), 4);
    EXPECT_EQ(crowded.world.lastSkippedSweeps(), alone.world.lastSkippedSweeps() - 4);
}

}  // namespace
}  // namespace rf::physics_detail
