// Bodies under simulation: falling and landing, forces, explosions, kinematic bodies, fields
// changed at run time, time scale, sleeping and determinism.

#include <cmath>

#include "physics_test_util.hpp"

namespace rf::test {
namespace {

// The rest height of 0.5 is the ball's radius: its origin is its centre and the ground's top lies
// at y 0. The early checks come while it is still in the air, where ten steps of 0.02 s give a
// speed of 9.81 * 0.2 = 1.962 downwards.
TEST_F(PhysicsTest, AFallingBodyFollowsGravityThenRestsOnTheGround) {
    ground();
    SceneObject* b = ball("Ball", {0, 5, 0}, 0.5f);
    steps(10);
    EXPECT_NEAR(b->transform().position().y, 5.0f - fallDistance(9.81f, 10), 1e-4f);
    EXPECT_NEAR(body(b).velocity().y, -9.81f * 10 * Time::kFixedStep, 1e-4f);
    steps(140);  // 3 s in all: long landed
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b->transform().position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(body(b).velocity()), 0.0f, 0.05f);
}

TEST_F(PhysicsTest, ABoxBodyLandsFlatOnABox) {
    ground();
    SceneObject* crate = object("Crate", {0, 3, 0});
    // The size is the full extent, so a crate 2 high standing on its bottom face has its origin at
    // y 1. Had it come to lie on a side, the origin would be at 0.5.
    crate->addComponent<BoxCollider>()->size = {1, 2, 1};
    crate->addComponent<RigidBody>()->mass = 20;
    steps(150);
    EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.02f);
    EXPECT_NEAR(glm::dot(crate->transform().up(), kUp), 1.0f, 1e-3f) << "landed on its bottom face";
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // of a 2 kg body pushed with 10 along X, one step later
    };
    // With a 2 kg body and a push of 10, the expected speeds are 0.1 for a force acting over one
    // 0.02 s step, 5 for an impulse and 10 for a velocity change, which leaves the mass out.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * Time::kFixedStep},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        SceneObject* b = ball("Ball", {0, 10, 0}, 0.5f, 2.0f);
        body(b).useGravity = false;
        body(b).angularDrag = 0;
        body(b).addForce({10, 0, 0}, c.mode);
        steps(1);
        EXPECT_NEAR(body(b).velocity().x, c.expectedSpeed, 1e-4f);
        EXPECT_NEAR(body(b).velocity().y, 0.0f, 1e-6f) << "gravity off";
        // The second step measures displacement, not speed. A force still acting would raise the
        // 0.1 of the first case to 0.2, and the body would move 0.004 instead of 0.002, well
        // outside the tolerance.
        const float x = b->transform().position().x;
        steps(1);
        EXPECT_NEAR(b->transform().position().x - x, c.expectedSpeed * Time::kFixedStep, 1e-4f)
            << "a force lasts one step only; the speed it gave stays";
        world.destroy(b);
        steps(1);
    }
}

TEST_F(PhysicsTest, DragDecaysVelocityExponentially) {
    SceneObject* b = ball("Ball", {0, 0, 0});
    body(b).useGravity = false;
    body(b).drag = 2.0f;
    body(b).setVelocity({0, 0, 10});
    steps(50);
    // Fifty steps are 1 s, so the speed falls to 10 * exp(-2), about 1.353. Scaling by 1 - drag *
    // step instead would give 10 * 0.96^50, about 1.299, which the tolerance rejects.
    EXPECT_NEAR(body(b).velocity().z, 10.0f * std::exp(-2.0f * 50 * Time::kFixedStep), 1e-3f);
}

TEST_F(PhysicsTest, BodySettingsChangedAndChangedBackAroundARebuildEndAsTheFieldsSay) {
    // Drag set, the body rebuilt with it (a collider added, then a query builds it), and the
    // drag put back before the next step: the body must run without drag, as the field says.
    SceneObject* b = ball("Ball", {0, 0, 0});
    body(b).useGravity = false;
    // Stepping first lets the ball run with its initial drag, so the 5 set next is a change to a
    // body already in the simulation.
    steps(1);
    body(b).drag = 5.0f;
    b->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    (void)physics.raycast({0, 5, 0}, {0, -1, 0});
    // No step runs between the two drag changes, so comparing the field only with its value at the
    // last step would see no difference while the rebuilt body still held 5.
    body(b).drag = 0.0f;
    body(b).setVelocity({0, 0, 10});
    // These 0.4 s make a leftover drag plain: with 5 the speed would drop to 10 * exp(-2), about
    // 1.35.
    steps(20);
    EXPECT_NEAR(body(b).velocity().z, 10.0f, 1e-4f);
}

TEST_F(PhysicsTest, ExplosionPushesBodiesAwayAndUpFallingOffWithDistance) {
    const Vec3 blast{0, 0, 0};
    const float force = 100, radius = 10, upwards = 3;
    struct Case {
        Vec3 position;
        float mass;
    };
    const Case cases[] = {{{4, 0, 0}, 1}, {{-6, 0, 0}, 1}, {{0, 0, 2}, 2}, {{0, 0, -8}, 1}, {{3, 2, 3}, 1}};
    for (const Case& c : cases) {
        // The sum gives each case its own number in a failure message: 4, -6, 20, -80 and 33.
        SCOPED_TRACE(c.position.x + 10 * c.position.z);
        SceneObject* b = ball("Ball", c.position, 0.5f, c.mass);
        body(b).addExplosionForce(force, blast, radius, upwards);
        const Vec3 v = body(b).velocity();  // an impulse acts at once
        const float distance = glm::length(c.position - blast);
        // The direction is taken from a point `upwards` below the blast, while the falloff uses
        // the distance to the blast itself. For the ball at (4, 0, 0) the direction is (4, 3, 0) /
        // 5 and the strength 100 * (1 - 0.4) = 60, so a mass of 1 gets the velocity (48, 36, 0).
        const Vec3 from = blast - Vec3(0, upwards, 0);
        const Vec3 expected = glm::normalize(c.position - from) * force * (1 - distance / radius) / c.mass;
        EXPECT_NEAR(v.x, expected.x, 1e-3f);
        EXPECT_NEAR(v.y, expected.y, 1e-3f);
        EXPECT_NEAR(v.z, expected.z, 1e-3f);
        EXPECT_GT(glm::dot(Vec3(v.x, 0, v.z), Vec3(c.position.x, 0, c.position.z)), 0.0f) << "away";
        EXPECT_GT(v.y, 0.0f) << "and up";
        world.destroy(b);
        steps(1);
    }
    // Beyond the radius nothing moves; a radius of 0 pushes at full strength at any distance.
    SceneObject* far = ball("Far", {12, 0, 0});
    // At distance 12 the falloff term would be 1 - 12 / 10 = -0.2, a pull towards the blast, so
    // the strength has to stop at zero beyond the radius.
    body(far).addExplosionForce(force, blast, radius, upwards);
    EXPECT_EQ(body(far).velocity(), Vec3(0.0f));
    // With no upwards shift the direction is plain +X, and the full 100 arrives as velocity on
    // this ball of mass 1. The call before left it at rest, so nothing adds to it.
    body(far).addExplosionForce(force, blast, 0.0f, 0.0f);
    EXPECT_NEAR(body(far).velocity().x, force, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    ground();
    SceneObject* pusher = object("Pusher", {-3, 1, 0});
    pusher->addComponent<BoxCollider>()->size = {1, 2, 2};
    pusher->addComponent<RigidBody>()->isKinematic = true;
    SceneObject* crate = object("Crate", {0, 0.5f, 0});
    crate->addComponent<BoxCollider>();
    crate->addComponent<RigidBody>();
    steps(5);
    EXPECT_NEAR(pusher->transform().position().y, 1.0f, 1e-6f) << "gravity does not pull kinematic bodies";

    for (int i = 0; i < 100; ++i) {  // 2 units per second along +X
        // The transform moves before the step, so the step sees the motion: 0.04 units in 0.02 s
        // is the 2 units per second read back below. A hundred such moves take the pusher from -3
        // to 1 and its front face to 1.5.
        pusher->transform().translate({2 * Time::kFixedStep, 0, 0});
        steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(body(pusher).velocity().x, 2.0f, 1e-3f) << "derived from the motion";
    EXPECT_GT(crate->transform().position().x, 1.4f) << "pushed ahead of the pusher";
    // The pusher is 2 deep around z 0, so a ray starting at z -5 meets its near face at z -1 after
    // 4 units.
    auto hit = physics.raycast({1, 1, -5}, {0, 0, 1}, 10, kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Pusher") << "queries see it where the transform put it";
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);

    body(pusher).addForce({0, 1000, 0}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_NEAR(pusher->transform().position().y, 1.0f, 1e-6f) << "forces do not move kinematic bodies";
}

TEST_F(PhysicsTest, MovingADynamicBodyFromCodeTeleportsIt) {
    SceneObject* b = ball("Ball", {0, 0, 0});
    body(b).useGravity = false;
    body(b).setVelocity({1, 0, 0});
    steps(10);
    // The first ten steps brought the ball to x 0.2. Setting the position discards that, so one
    // more step at speed 1 gives x 0.02 and not 0.22.
    b->transform().setPosition({0, 20, 0});
    steps(1);
    EXPECT_NEAR(b->transform().position().y, 20.0f, 1e-5f);
    EXPECT_NEAR(b->transform().position().x, Time::kFixedStep, 1e-5f) << "moves on from the new place";
    EXPECT_NEAR(body(b).velocity().x, 1.0f, 1e-5f) << "velocity kept";
}

TEST_F(PhysicsTest, ABodyUnderAnotherBodyMovesByItsOwnSimulation) {
    // A ragdoll-like chain: the child object is a body of its own under a moving parent body.
    // (The child is created first so that a wrong write order would drag it.)
    SceneObject* child = ball("Child", {3, 0, 0});
    SceneObject* parent = ball("Parent", {0, 0, 0});
    // The parent stands at the origin without rotation, so the child's offset of 3 along X is the
    // same in local and world space.
    child->transform().setParent(&parent->transform());
    for (SceneObject* o : {parent, child}) body(o).useGravity = false;
    body(parent).setVelocity({0, 2, 0});
    body(child).setVelocity({0, 0, -1});
    steps(25);
    // In these 0.5 s the parent rises to y 1. A child written through its parent's motion would
    // rise with it, so its world position has to be kept at y 0 while the parent moves.
    const float t = 25 * Time::kFixedStep;
    EXPECT_NEAR(parent->transform().position().y, 2 * t, 1e-4f);
    EXPECT_NEAR(child->transform().position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(child->transform().position().y, 0.0f, 1e-4f) << "not carried up by its parent";
    EXPECT_NEAR(child->transform().position().z, -t, 1e-4f);
}

TEST_F(PhysicsTest, FieldsChangedAtRunTimeTakeEffect) {
    ground();
    // A ragdoll bone: kinematic, its collider a trigger; at death both flip.
    SceneObject* bone = ball("Bone", {0, 3, 0});
    body(bone).isKinematic = true;
    bone->getComponent<SphereCollider>()->isTrigger = true;
    steps(20);
    EXPECT_NEAR(bone->transform().position().y, 3.0f, 1e-6f);

    // Both fields flip with no step between them, and both must take effect: a body still
    // kinematic would stay at 3, and one whose collider was still a trigger would drop through the
    // ground.
    body(bone).isKinematic = false;
    bone->getComponent<SphereCollider>()->isTrigger = false;
    steps(100);
    EXPECT_NEAR(bone->transform().position().y, 0.5f, 0.02f) << "fell and landed as a solid";

    // Under gravity the bone would drop by about 0.8 units in the 20 steps that follow. The
    // velocity is set to zero as well, so that nothing left from the landing moves it.
    body(bone).useGravity = false;
    bone->transform().setPosition({0, 5, 0});
    body(bone).setVelocity({0, 0, 0});
    steps(20);
    EXPECT_NEAR(bone->transform().position().y, 5.0f, 1e-5f) << "gravity off floats";

    // Kinematic off and a push in the same frame: the push is not lost.
    body(bone).isKinematic = true;
    steps(1);
    body(bone).isKinematic = false;
    // A kinematic body ignores forces, so the cleared flag has to count before the push is
    // applied, not at the next step. The velocity is read without stepping for that reason.
    body(bone).addForce({0, 0, 3}, ForceMode::VelocityChange);
    EXPECT_NEAR(body(bone).velocity().z, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, BadBodyInputLogsOneLineAndChangesNothing) {
    SceneObject* b = ball("Ball", {0, 10, 0});
    body(b).useGravity = false;
    // Three different non-zero components make a change to any one of them visible, including a
    // reset to zero.
    body(b).setVelocity({1, 2, 3});
    const float nan = std::nanf("");
    const float inf = PhysicsWorld::kInfinity;
    struct Case {
        const char* label;
        // Only lambdas without captures convert to a plain function pointer, so the two bad values
        // come in as arguments.
        void (*act)(RigidBody&, float nan, float inf);
    };
    const Case cases[] = {
        {"NaN force", [](RigidBody& r, float n, float) { r.addForce({n, 0, 0}, ForceMode::Impulse); }},
        {"infinite force", [](RigidBody& r, float, float i) { r.addForce({0, i, 0}); }},
        {"NaN velocity", [](RigidBody& r, float n, float) { r.setVelocity({0, 0, n}); }},
        {"infinite angular velocity", [](RigidBody& r, float, float i) { r.setAngularVelocity({i, 0, 0}); }},
        {"NaN explosion strength", [](RigidBody& r, float n, float) { r.addExplosionForce(n, {0, 0, 0}, 5); }},
        {"negative explosion radius", [](RigidBody& r, float, float) { r.addExplosionForce(10, {0, 9, 0}, -1); }},
        {"NaN explosion centre", [](RigidBody& r, float n, float) { r.addExplosionForce(10, {n, 0, 0}, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::size_t before = logSize();
        c.act(body(b), nan, inf);
        EXPECT_EQ(logSize() - before, 1u);
        EXPECT_EQ(body(b).velocity(), Vec3(1, 2, 3));
        EXPECT_EQ(body(b).angularVelocity(), Vec3(0.0f));
    }
    // A bad value that was taken in without changing the velocity at once would reach the
    // transform in this step.
    steps(1);
    EXPECT_TRUE(isFinite(b->transform().position()));
}

TEST_F(PhysicsTest, BadBodyFieldsLogOnceAndReadAsDocumented) {
    struct Case {
        const char* label;
        void (*set)(RigidBody&);
        const char* logged;
    };
    const Case cases[] = {
        {"mass 0", [](RigidBody& r) { r.mass = 0; }, "has mass 0"},
        {"negative mass", [](RigidBody& r) { r.mass = -3; }, "has mass -3"},
        {"NaN mass", [](RigidBody& r) { r.mass = std::nanf(""); }, "has mass nan"},
        {"negative drag", [](RigidBody& r) { r.drag = -1; }, "has drag -1"},
        {"NaN angular drag", [](RigidBody& r) { r.angularDrag = std::nanf(""); }, "has angularDrag nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The count is taken before the ball exists, so the line is found whether it is logged
        // when the body is built, when the impulse is given or in a step.
        const std::size_t before = logSize();
        SceneObject* b = ball("Ball", {0, 0, 0});
        body(b).useGravity = false;
        c.set(body(b));
        body(b).addForce({3, 0, 0}, ForceMode::Impulse);  // weighs 1, no damping
        steps(5);
        // An impulse of 3 gives a speed of 3 only if the bad mass counts as 1, and the speed lasts
        // through five steps only if the bad drag counts as 0.
        EXPECT_NEAR(body(b).velocity().x, 3.0f, 1e-5f);
        EXPECT_EQ(logLinesSince(before, c.logged), 1) << "once, not once per step";
        EXPECT_EQ(logSize() - before, 1u);
        world.destroy(b);
        steps(1);
    }
}

TEST_F(PhysicsTest, SeveralCollidersMakeOneBodyAroundTheirCentreOfMass) {
    ground();
    // A dumbbell: two equal balls 2 apart, the object origin at the left one.
    SceneObject* bell = object("Dumbbell", {0, 3, 0});
    bell->addComponent<SphereCollider>()->center = {0, 0, 0};
    bell->addComponent<SphereCollider>()->center = {2, 0, 0};
    bell->addComponent<RigidBody>();
    // Two equal balls at x 0 and x 2 balance at x 1, away from the object's origin. The simulation
    // turns a body about its centre of mass, so the transform has to be worked out from there with
    // that offset.
    EXPECT_NEAR(body(bell).worldCenterOfMass().x, 1.0f, 1e-5f);
    steps(150);
    EXPECT_NEAR(bell->transform().position().y, 0.5f, 0.02f) << "rests on both balls";
    EXPECT_NEAR(body(bell).worldCenterOfMass().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::dot(bell->transform().right(), kRight), 1.0f, 1e-3f) << "level: no tipping";
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesTheSimulation) {
    SceneObject* b = ball("Ball", {0, 10, 0});
    steps(5);
    const Vec3 before = b->transform().position();
    world.setTimeScale(0.0f);
    // Half a second of frames passes, yet the position must stay exactly equal, so neither a
    // simulation step nor smoothing between steps may touch it.
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
    EXPECT_EQ(b->transform().position(), before);
    world.setTimeScale(1.0f);
    steps(1);
    EXPECT_LT(b->transform().position().y, before.y);
}

TEST_F(PhysicsTest, RestingBodiesFallAsleepAndWakeWhenPushed) {
    ground();
    SceneObject* b = ball("Ball", {0, 0.5f, 0});
    steps(200);  // Bullet sleeps after 2 s at rest
    EXPECT_TRUE(body(b).isSleeping());
    // The push must wake the body at once, before a step runs: a sleeping body is not moved, so
    // the new velocity would have no effect.
    body(b).addForce({0, 0, 2}, ForceMode::VelocityChange);
    EXPECT_FALSE(body(b).isSleeping());
    steps(1);
    EXPECT_GT(b->transform().position().z, 0.0f);
    body(b).sleep();
    EXPECT_TRUE(body(b).isSleeping());
    // The push had left the ball moving along Z. Putting it to sleep by hand has to clear that
    // velocity, or it would move off again on waking.
    EXPECT_EQ(body(b).velocity(), Vec3(0.0f));
    body(b).wakeUp();
    EXPECT_FALSE(body(b).isSleeping());
}

TEST_F(PhysicsTest, RemovingTheGroundWakesTheBodiesOnIt) {
    SceneObject* floor = ground();
    SceneObject* b = ball("Ball", {0, 0.5f, 0});
    steps(200);
    // Without this the test would prove nothing, since a ball still awake falls by itself once the
    // floor is gone. A sleeping one has to be woken by the removal or it would hang at 0.5.
    ASSERT_TRUE(body(b).isSleeping());
    world.destroy(floor);
    steps(30);
    EXPECT_LT(b->transform().position().y, 0.0f);
}

TEST_F(PhysicsTest, AFastSmallBodyDoesNotPassThroughAThinWall) {
    box("Wall", {0, 0, 10}, {4, 4, 0.1f});
    SceneObject* shot = ball("Shot", {0, 0, 0}, 0.05f, 0.1f);
    body(shot).useGravity = false;
    body(shot).setVelocity({0, 0, 200});  // 4 units per step
    // Moving 4 units per step, the ball would be at z 8 and then 12 without a sweep, never
    // overlapping the wall at 10, and at 40 after these ten steps.
    steps(10);
    EXPECT_LT(shot->transform().position().z, 10.0f);
}

TEST_F(PhysicsTest, AFastBodyAndTheWallItStruckCanBothGoInTheFrameOfTheHit) {
    // A fast body's predictive contact with the wall outlives the step that made it; removing
    // the body and then the wall must not touch the body's freed memory (the sanitizer build
    // catches it).
    for (bool wallFirst : {false, true}) {
        SCOPED_TRACE(wallFirst);
        SceneObject* wall = box("Wall", {0, 0, 10}, {4, 4, 0.1f});
        SceneObject* shot = ball("Shot", {0, 0, 0}, 0.05f, 0.1f);
        body(shot).useGravity = false;
        body(shot).setVelocity({0, 0, 200});
        // Stepping ends with the step in which the speed drops, since further steps could clear
        // the contact this test needs. The limit of ten keeps a shot that misses from looping
        // forever.
        for (int i = 0; i < 10 && body(shot).velocity().z > 150.0f; ++i) steps(1);
        ASSERT_LT(body(shot).velocity().z, 150.0f) << "the shot reached the wall";
        world.destroy(wallFirst ? wall : shot);
        world.destroy(wallFirst ? shot : wall);
        steps(1);
        SceneObject* b = ball("Ball", {0, 2, 0});
        steps(5);
        EXPECT_LT(b->transform().position().y, 2.0f) << "the world steps on";
        world.destroy(b);
        steps(1);
    }
}

TEST_F(PhysicsTest, ABodyWithoutCollidersStillFalls) {
    SceneObject* o = object("Lonely", {0, 0, 0});
    o->addComponent<RigidBody>();
    steps(10);
    // Mass and gravity alone move it, by the same distance as a ball with a collider. The ray down
    // through its place finds nothing because there is no shape to hit.
    EXPECT_NEAR(o->transform().position().y, -fallDistance(9.81f, 10), 1e-4f);
    EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}));
}

TEST_F(PhysicsTest, GravityCanBeChangedButNotToNaN) {
    SceneObject* b = ball("Ball", {0, 0, 0});
    physics.setGravity({0, 0, 5});
    steps(10);
    EXPECT_NEAR(b->transform().position().z, fallDistance(5, 10), 1e-4f);
    // No movement along Y shows that the new vector replaces the default gravity and is not added
    // to it.
    EXPECT_NEAR(b->transform().position().y, 0.0f, 1e-6f);
    physics.setGravity({0, std::nanf(""), 0});
    EXPECT_EQ(physics.gravity(), Vec3(0, 0, 5));
    EXPECT_EQ(logLines("gravity"), 1);
}

TEST(PhysicsInstall, TakesInWhatWasActiveBeforeAndKeepsTheVelocitySetMeanwhile) {
    World world;
    SceneObject* b = world.createObject("Ball");
    b->addComponent<SphereCollider>();
    RigidBody* rb = b->addComponent<RigidBody>();
    rb->useGravity = false;
    // There is no simulated body yet, so the component has to hold this velocity itself and hand
    // it over when physics is installed.
    rb->setVelocity({0, 0, 4});
    world.step(Time::kFixedStep);
    EXPECT_EQ(b->transform().position(), Vec3(0.0f)) << "nothing simulates without the service";
    EXPECT_EQ(rb->velocity(), Vec3(0, 0, 4));
    EXPECT_FALSE(rb->simulated());

    PhysicsWorld& physics = installPhysics(world);
    EXPECT_EQ(&installPhysics(world), &physics) << "installed once";
    EXPECT_TRUE(rb->simulated());
    EXPECT_TRUE(b->getComponent<Collider>()->simulated());
    world.step(Time::kFixedStep);
    EXPECT_NEAR(b->transform().position().z, 4 * Time::kFixedStep, 1e-5f);
    EXPECT_TRUE(physics.raycast({0, 0, -5}, {0, 0, 1}));
}

// A pile of boxes tumbling onto the ground: the same run twice gives the same bits.
std::vector<Vec3> runPile() {
    // A new world for each run keeps the first run from leaving anything behind for the second.
    World world;
    installPhysics(world);
    SceneObject* g = world.createObject("Ground");
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>()->size = {40, 1, 40};
    std::vector<SceneObject*> crates;
    for (int i = 0; i < 12; ++i) {
        SceneObject* c = world.createObject("Crate" + std::to_string(i));
        // The offsets and angles depend only on the index, so both runs start alike. Crate 5, for
        // example, starts at (0.6, 6.5, 0.2), turned by 35 and 65 degrees.
        c->transform().setPosition({0.3f * float(i % 3), 1.0f + 1.1f * float(i), 0.2f * float(i % 2)});
        c->transform().setEulerAngles({float(i) * 7.0f, float(i) * 13.0f, 0});
        c->addComponent<BoxCollider>();
        c->addComponent<RigidBody>()->mass = 1.0f + float(i);
        crates.push_back(c);
    }
    for (int i = 0; i < 200; ++i) world.step(1.0f / 60);
    std::vector<Vec3> out;
    for (SceneObject* c : crates) {
        out.push_back(c->transform().position());
        out.push_back(c->transform().eulerAngles());
    }
    return out;
}

TEST(PhysicsDeterminism, TheSameInputsGiveTheSameResults) {
    const std::vector<Vec3> first = runPile();
    const std::vector<Vec3> second = runPile();
    ASSERT_EQ(first.size(), second.size());
    // The comparison is exact on purpose: a tolerance would hide small differences that grow over
    // a longer run.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
    float spread = 0;
    // Even entries are positions and odd ones are Euler angles, in the order runPile pushes them,
    // so the loop goes in twos.
    for (std::size_t i = 0; i < first.size(); i += 2) spread = std::max(spread, std::fabs(first[i].x));
    EXPECT_GT(spread, 0.05f) << "the pile really tumbled";
}

}  // namespace
}  // namespace rf::test
