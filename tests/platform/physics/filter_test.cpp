// Who collides with whom: the layer collision matrix and ignored collider pairs.

#include "physics_test_util.hpp"

namespace rf::test {
namespace {

TEST_F(PhysicsTest, TheLayerMatrixDecidesWhetherABodyLands) {
    struct Case {
        const char* label;
        int ignoreA, ignoreB;  // the pair set to ignore (-1: none)
        bool lands;
    };
    // The ball is on layer 8 and the ground on layer 9. The reversed row shows that the order of a
    // pair does not matter, and the last row that ignoring one pair leaves others of the same
    // layer alone.
    const Case cases[] = {
        {"nothing ignored", -1, -1, true},
        {"its pair ignored", 8, 9, false},
        {"the same pair the other way round", 9, 8, false},
        {"another pair ignored", 8, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneObject* g = ground(9);
        g->addComponent<PhysicsProbe>();
        SceneObject* b = ball("Ball", {0, 2, 0}, 0.5f, 1.0f, 8);
        if (c.ignoreA >= 0) physics.ignoreLayerCollision(c.ignoreA, c.ignoreB);
        EXPECT_EQ(physics.layerCollisionIgnored(8, 9), !c.lands);
        EXPECT_EQ(physics.layerCollisionIgnored(9, 8), !c.lands);
        // These 60 steps last 1.2 s, more than the drop to the ground needs. A landed ball rests
        // near y = 0.5, one that passed through is far below 0.4.
        steps(60);
        EXPECT_EQ(b->transform().position().y > 0.4f, c.lands);
        EXPECT_EQ(g->getComponent<PhysicsProbe>()->hits.size(), c.lands ? 1u : 0u);
        // The cases share one physics service, so the pair must be restored or it would carry over
        // into the next row.
        if (c.ignoreA >= 0) physics.ignoreLayerCollision(c.ignoreA, c.ignoreB, false);
        EXPECT_FALSE(physics.layerCollisionIgnored(8, 9));
        world.destroy(g);
        world.destroy(b);
        // Lets the destroyed ground and ball go before the next case; a leftover ground would
        // catch the next ball.
        steps(1);
    }
}

TEST_F(PhysicsTest, IgnoringLayersLaterDropsARestingBody) {
    ground(9);
    SceneObject* b = ball("Ball", {0, 0.5f, 0}, 0.5f, 1.0f, 8);
    steps(250);
    // The test means nothing unless the body sleeps, since a sleeping body stays put until
    // something wakes it. The 250 steps give it 5 s to settle.
    ASSERT_TRUE(body(b).isSleeping());
    physics.ignoreLayerCollision(8, 9);
    steps(30);
    EXPECT_LT(b->transform().position().y, 0.0f) << "woken and falling through";
}

TEST_F(PhysicsTest, IgnoredLayersStillAnswerQueries) {
    ground(9);
    // Layer 9 is ignored both with itself and with layer 0, the builders' default, so neither
    // setting can hide the ground from the ray.
    physics.ignoreLayerCollision(9, 9);
    physics.ignoreLayerCollision(0, 9);
    EXPECT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0})) << "the matrix is about contacts, not casts";
}

TEST_F(PhysicsTest, ALayerOutsideTheRangeIsRefusedWithALogLine) {
    // 32 is one past the last layer and -1 one before the first; each call must add its own log
    // line.
    physics.ignoreLayerCollision(3, 32);
    physics.ignoreLayerCollision(-1, 3);
    EXPECT_EQ(logLines("not both in 0..31"), 2);
    EXPECT_FALSE(physics.layerCollisionIgnored(3, 32));
    // A refused call must leave the matrix as it was, so layer 3 still collides with every valid
    // layer.
    for (int l = 0; l < kLayerCount; ++l) EXPECT_FALSE(physics.layerCollisionIgnored(3, l));
}

TEST_F(PhysicsTest, AnIgnoredColliderPairPassesThroughEachOther) {
    // The upper box has its top at y = 0 and the lower one at -5, so a ball of radius 0.5 rests at
    // 0.5 or at -4.5, which tells which box stopped it.
    SceneObject* upper = box("Upper", {0, -0.5f, 0}, {10, 1, 10});
    box("Lower", {0, -5.5f, 0}, {10, 1, 10});
    SceneObject* b = ball("Ball", {0, 2, 0});
    b->addComponent<PhysicsProbe>();
    physics.ignoreCollision(*b->getComponent<Collider>(), *upper->getComponent<Collider>());
    // Asked with the colliders swapped, because an ignored pair has no order.
    EXPECT_TRUE(physics.collisionIgnored(*upper->getComponent<Collider>(), *b->getComponent<Collider>()));
    steps(100);
    EXPECT_NEAR(b->transform().position().y, -4.5f, 0.02f) << "through the upper box onto the lower";
    // One hit in all, so passing through the upper box was not reported as a contact either.
    ASSERT_EQ(b->getComponent<PhysicsProbe>()->hits.size(), 1u);
    EXPECT_EQ(b->getComponent<PhysicsProbe>()->hits[0].other->name(), "Lower");

    physics.ignoreCollision(*b->getComponent<Collider>(), *upper->getComponent<Collider>(), false);
    b->transform().setPosition({0, 2, 0});
    steps(100);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f) << "restored";
}

TEST_F(PhysicsTest, AnIgnoredPairMakesNoVolumeEntry) {
    SceneObject* z = zone("Zone", {0, 0, 0}, {2, 2, 2});
    z->addComponent<PhysicsProbe>();
    SceneObject* m = ball("Mover", {0, 0, 0});
    body(m).isKinematic = true;
    // The mover already sits at the zone's centre, so only the ignored pair keeps the entry from
    // being reported.
    physics.ignoreCollision(*z->getComponent<Collider>(), *m->getComponent<Collider>());
    steps(5);
    EXPECT_TRUE(z->getComponent<PhysicsProbe>()->entered.empty());
    physics.ignoreCollision(*z->getComponent<Collider>(), *m->getComponent<Collider>(), false);
    // Nothing has moved. Lifting the ignore while the two overlap counts as an entry at the next
    // step.
    steps(1);
    EXPECT_EQ(z->getComponent<PhysicsProbe>()->entered.size(), 1u);
}

TEST_F(PhysicsTest, AProjectileIgnoresEveryColliderOfItsOwner) {
    // The owner: a body of two colliders and a child collider.
    SceneObject* owner = object("Owner", {0, 0, 0});
    // The two boxes, and the arm at z = 3, all lie on the shot's path along z, so a single
    // collider left out of the ignoring would stand in its way.
    owner->addComponent<BoxCollider>()->center = {0, 0, 1};
    owner->addComponent<BoxCollider>()->center = {0, 0, -1};
    owner->addComponent<RigidBody>()->isKinematic = true;
    SceneObject* arm = box("Arm", {0, 0, 0}, {1, 1, 1});
    arm->transform().setParent(&owner->transform());
    arm->transform().setPosition({0, 0, 3});

    SceneObject* shot = ball("Shot", {0, 0, -3}, 0.2f);
    body(shot).useGravity = false;
    auto* shotCollider = shot->getComponent<Collider>();
    // Ignoring works on pairs of colliders and not on whole objects, so each one needs its own
    // call. The list must include the owner's own colliders as well as the arm's.
    for (Collider* c : owner->getComponentsInChildren<Collider>()) physics.ignoreCollision(*shotCollider, *c);
    shot->addComponent<PhysicsProbe>();
    body(shot).setVelocity({0, 0, 10});
    // At 10 units per second for 2 s the shot goes from z = -3 to about 17, well past the arm.
    steps(100);
    EXPECT_GT(shot->transform().position().z, 10.0f) << "flew through its owner";
    EXPECT_TRUE(shot->getComponent<PhysicsProbe>()->hits.empty());
}

// The settings' "physics" section: what check-content says of it, and what it sets.
TEST_F(PhysicsTest, TheSettingsSectionIsCheckedAndSetsTheMatrix) {
    struct Case {
        const char* json;
        const char* error;  // the first error's text, "" when the section is sound
    };
    // An error names the place of the bad entry counted from 0, so a bad second pair is reported
    // as ignoreLayerCollisions/1. For the solver passes, both ends of the range are accepted and
    // the values just outside refused.
    const Case cases[] = {
        {R"({"ignoreLayerCollisions": [[22, 22], [8, 9]]})", ""},
        {R"({"ignoreLayerCollisions": []})", ""},
        {R"([])", "expected an object, got array"},
        {R"({"ignoreLayers": []})", "ignoreLayers: unknown member"},
        {R"({"ignoreLayerCollisions": 22})", "ignoreLayerCollisions: expected a list of layer pairs"},
        {R"({"ignoreLayerCollisions": [[22, 32]]})", "ignoreLayerCollisions/0: expected a pair of layers"},
        {R"({"ignoreLayerCollisions": [[8, 9], [-1, 2]]})", "ignoreLayerCollisions/1: expected a pair of layers"},
        {R"({"ignoreLayerCollisions": [[22]]})", "ignoreLayerCollisions/0: expected a pair of layers"},
        {R"({"ignoreLayerCollisions": [[22, 2.5]]})", "ignoreLayerCollisions/0: expected a pair of layers"},
        {R"({"solverIterations": 6, "ignoreLayerCollisions": []})", ""},
        {R"({"solverIterations": 1})", ""},
        {R"({"solverIterations": 100})", ""},
        {R"({"solverIterations": 0})", "solverIterations: expected a whole number of solver passes from 1 to 100"},
        {R"({"solverIterations": 101})", "solverIterations: expected a whole number"},
        {R"({"solverIterations": 6.5})", "solverIterations: expected a whole number"},
        {R"({"solverIterations": "6"})", "solverIterations: expected a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const nlohmann::json section = nlohmann::json::parse(c.json);
        LoadContext ctx("settings.json", "physics");
        checkPhysicsSettings(section, ctx);
        if (*c.error == '\0') {
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(ctx.errors().empty()) << ctx.errors().front();
        } else {
            ASSERT_FALSE(ctx.errors().empty());
            // Only a part of the first error has to match, so a case may give just the start of a
            // long message.
            EXPECT_NE(ctx.errors().front().find(c.error), std::string::npos) << ctx.errors().front();
        }
    }
    // Applied without the check having run, so applying has to cope with a bad pair itself: [3,
    // 40] is skipped and the other two still take effect.
    applyPhysicsSettings(physics, nlohmann::json::parse(R"({"ignoreLayerCollisions": [[22, 22], [8, 9], [3, 40]]})"));
    EXPECT_TRUE(physics.layerCollisionIgnored(22, 22));
    EXPECT_TRUE(physics.layerCollisionIgnored(9, 8));
    EXPECT_FALSE(physics.layerCollisionIgnored(22, 8));
    EXPECT_FALSE(physics.layerCollisionIgnored(3, 3));
    // ignoreLayerCollision logs a layer out of range, so no log line means the bad pair never
    // reached it.
    EXPECT_EQ(logLines("not both in 0..31"), 0) << "a pair the check refuses is left out";

    // The section applied above has no solverIterations, and a missing member leaves the count
    // alone.
    EXPECT_EQ(physics.solverIterations(), PhysicsWorld::kDefaultSolverIterations);
    applyPhysicsSettings(physics, nlohmann::json::parse(R"({"solverIterations": 6})"));
    EXPECT_EQ(physics.solverIterations(), 6);
    applyPhysicsSettings(physics, nlohmann::json::parse(R"({"solverIterations": 0})"));
    // The count stays at the 6 set before and does not fall back to the default.
    EXPECT_EQ(physics.solverIterations(), 6) << "a count the check refuses is left out";
}

TEST_F(PhysicsTest, SolverIterationsOutOfRangeAreRefusedAndFewerStillStackABox) {
    // Zero, a negative count and one above the maximum: each is refused with a log line and the
    // current value stays.
    for (int bad : {0, -3, PhysicsWorld::kMaxSolverIterations + 1}) {
        physics.setSolverIterations(bad);
        EXPECT_EQ(physics.solverIterations(), PhysicsWorld::kDefaultSolverIterations) << bad;
    }
    EXPECT_EQ(logLines("solver iterations"), 3);
    // A crate dropped on the ground comes to rest on it with a few passes as with many.
    physics.setSolverIterations(4);
    ground();
    SceneObject* crate = object("Crate", {0, 2, 0});
    crate->addComponent<BoxCollider>()->size = {1, 1, 1};
    crate->addComponent<RigidBody>();
    steps(150);
    // The crate is 1 unit high, so its centre rests at 0.5 when it neither sinks in nor hovers.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace rf::test
