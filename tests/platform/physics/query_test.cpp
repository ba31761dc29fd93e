// Ray, sphere and line casts and overlap spheres: what they hit, in which order, and what they
// never hit.

#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "physics_test_util.hpp"
#include "platform/physics/physics_bullet.hpp"

namespace rf::test {
namespace {

// Along +Z from the origin: a disabled box, a box on an inactive object, a trigger, a wall and
// an enemy hit volume on layer 22. The first two would be hit first if they were not skipped.
class RayScene : public PhysicsTest {
protected:
    // Near faces along the ray sit at the centre's z minus half the depth: Off 2.75, Hidden 3.75,
    // Zone 4.75, Wall 9.5, Enemy 19.5. The distances in the tests come from these, so moving or
    // resizing a box means changing them too.
    RayScene() {
        box("Off", {0, 0, 3}, {2, 2, 0.5f})->getComponent<BoxCollider>()->setEnabled(false);
        box("Hidden", {0, 0, 4}, {2, 2, 0.5f})->setActive(false);
        zone("Zone", {0, 0, 5}, {2, 2, 0.5f}, 2);
        box("Wall", {0, 0, 10}, {2, 2, 1});
        box("Enemy", {0, 0, 20}, {2, 2, 1}, 22);
    }
};

// One row of the raycast table; each ray starts at the origin.
struct RayCase {
    const char* label;
    Vec3 direction;
    float maxDistance;
    LayerMask mask;
    QueryTriggers triggers;
    const char* expected;  // "" for no hit
    // Distance to the near face in world units, e.g. 10 - 1/2 = 9.5 for the wall. Not read when
    // `expected` is empty.
    float distance;
};

TEST_F(RayScene, RaycastHitsTheFirstColliderItMaySee) {
    // The lengths 4.7 and 4.8 bracket the trigger's near face at 4.75, so they check that the
    // range ends where asked and not at the collider's centre.
    const RayCase cases[] = {
        {"triggers are hit by default", {0, 0, 1}, PhysicsWorld::kInfinity, kAllLayers, QueryTriggers::Collide, "Zone", 4.75f},
        {"triggers can be passed through", {0, 0, 1}, PhysicsWorld::kInfinity, kAllLayers, QueryTriggers::Ignore, "Wall", 9.5f},
        {"the mask picks layer 22", {0, 0, 1}, PhysicsWorld::kInfinity, layerBit(22), QueryTriggers::Collide, "Enemy", 19.5f},
        {"the mask picks layer 2", {0, 0, 1}, 100.0f, layerBit(2), QueryTriggers::Collide, "Zone", 4.75f},
        {"two layers: the nearer", {0, 0, 1}, 100.0f, layerBit(0) | layerBit(22), QueryTriggers::Collide, "Wall", 9.5f},
        {"a layer nobody is on", {0, 0, 1}, 100.0f, layerBit(5), QueryTriggers::Collide, "", 0},
        {"mask 0 hits nothing", {0, 0, 1}, 100.0f, 0, QueryTriggers::Collide, "", 0},
        {"too short to reach the trigger", {0, 0, 1}, 4.7f, kAllLayers, QueryTriggers::Collide, "", 0},
        {"just long enough", {0, 0, 1}, 4.8f, kAllLayers, QueryTriggers::Collide, "Zone", 4.75f},
        {"direction need not be unit", {0, 0, 7}, 100.0f, kAllLayers, QueryTriggers::Ignore, "Wall", 9.5f},
        {"backwards", {0, 0, -1}, 100.0f, kAllLayers, QueryTriggers::Collide, "", 0},
        {"zero distance", {0, 0, 1}, 0.0f, kAllLayers, QueryTriggers::Collide, "", 0},
        {"negative distance", {0, 0, 1}, -5.0f, kAllLayers, QueryTriggers::Collide, "", 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto hit = physics.raycast({0, 0, 0}, c.direction, c.maxDistance, c.mask, c.triggers);
        // Made a std::string because `expected` is a C string, and comparing two of those compares
        // pointers.
        if (std::string(c.expected).empty()) {
            EXPECT_FALSE(hit) << "hit " << (hit ? hit->object->name() : "");
            continue;
        }
        // A failed ASSERT leaves the whole test, so the rows after it are not run; here it also
        // keeps an empty hit from being read below.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object->name(), c.expected);
        EXPECT_EQ(hit->collider.get(), hit->object->getComponent<Collider>());
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The ray runs from the origin along +Z, so the hit's z equals its distance. For direction
        // {0, 0, 7} this shows the distance is 9.5 units and not 9.5 / 7 lengths of the direction.
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
        // Nothing in this scene is given a rigid body, and a hit on a plain collider must report
        // none.
        EXPECT_FALSE(hit->rigidBody);
    }
    // This counts the rows with mask 0 and with zero or negative distance too: they find nothing
    // but are not errors.
    EXPECT_EQ(logSize(), 0u) << "legal queries log nothing";

    // Layers are read from the object as they are now.
    world.find("/Wall")->setLayer(5);
    // No step runs after setLayer, so a layer cached at the last step would miss here. Layer 5 is
    // the one that found nothing in the table above.
    auto moved = physics.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, layerBit(5));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->object->name(), "Wall");
}

TEST_F(RayScene, RaycastAllListsOneHitPerColliderNearestFirst) {
    // Created far to near, so creation order cannot pass for distance order.
    box("Far", {0, 0, 40}, {2, 2, 1});
    // One body with two colliders, centred at z 32 and 28. The farther is added first, so the
    // order of components is the reverse of the order expected from the query.
    SceneObject* pair = object("Pair", {0, 0, 30});
    pair->addComponent<BoxCollider>()->center = {0, 0, 2};
    pair->addComponent<BoxCollider>()->center = {0, 0, -2};
    pair->addComponent<RigidBody>()->isKinematic = true;

    // With the default arguments the trigger is listed too, while the disabled box and the
    // inactive object stay out.
    auto hits = physics.raycastAll({0, 0, 0}, {0, 0, 1});
    std::vector<std::string> names;
    std::vector<float> distances;
    for (auto& h : hits) {
        names.push_back(h.object->name());
        distances.push_back(h.distance);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Wall", "Enemy", "Pair", "Pair", "Far"}));
    // Must hold before the fixed indexes below are read.
    ASSERT_EQ(distances.size(), 6u);
    // Near faces of the pair: 30 - 2 - 0.5 = 27.5 and 30 + 2 - 0.5 = 31.5.
    EXPECT_NEAR(distances[3], 27.5f, 1e-3f);
    EXPECT_NEAR(distances[4], 31.5f, 1e-3f);
    EXPECT_NE(hits[3].collider.get(), hits[4].collider.get()) << "each collider of the body once";
    EXPECT_EQ(hits[3].rigidBody.get(), pair->getComponent<RigidBody>());
    for (std::size_t i = 1; i < distances.size(); ++i) EXPECT_LE(distances[i - 1], distances[i]);

    // Each limit drops something: the mask leaves out Zone (layer 2) and Enemy (layer 22), and the
    // length 35 ends before Far, whose near face is at 39.5. The pair's second collider at 31.5 is
    // still in range.
    auto masked = physics.raycastAll({0, 0, 0}, {0, 0, 1}, 35.0f, layerBit(0), QueryTriggers::Ignore);
    names.clear();
    for (auto& h : masked) names.push_back(h.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Wall", "Pair", "Pair"}));
}

TEST_F(PhysicsTest, SphereCastFindsWhatTheRayMissesByItsRadius) {
    // A thin pole beside the ray: x in [0.5, 0.7], z in [9.9, 10.1].
    box("Pole", {0.6f, 0, 10}, {0.2f, 4, 0.2f});
    // The ray runs at x 0 and the pole begins at x 0.5, so a hit below can come only from the
    // sphere's radius.
    ASSERT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 50.0f));
    struct Case {
        float radius;
        bool hits;
        float distance;  // of the centre when the sphere first touches
    };
    // The gap to the pole is 0.5, so radius 0.49 passes and 0.6 touches. At first touch the centre
    // is one radius from the near edge: 0.5 sideways and sqrt(0.36 - 0.25) = 0.33 short of it,
    // which gives 9.9 - 0.33 = 9.57. For radius 2 it is 9.9 - 1.94 = 7.96.
    const Case cases[] = {
        {0.3f, false, 0},
        {0.49f, false, 0},
        // Both touch the pole's near edge (x 0.5, z 9.9) first.
        {0.6f, true, 9.9f - std::sqrt(0.6f * 0.6f - 0.5f * 0.5f)},
        {2.0f, true, 9.9f - std::sqrt(2.0f * 2.0f - 0.5f * 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        auto hit = physics.sphereCast({0, 0, 0}, c.radius, {0, 0, 1}, 50.0f);
        ASSERT_EQ(bool(hit), c.hits);
        if (!hit) continue;
        EXPECT_EQ(hit->object->name(), "Pole");
        // Wider than the tolerance for rays, which is 1e-3.
        EXPECT_NEAR(hit->distance, c.distance, 0.02f);
        // Only the sign is checked, because a touch on an edge gives a slanted normal: for radius
        // 0.6 its z is about -0.33 / 0.6 = -0.55.
        EXPECT_LT(hit->normal.z, 0.0f) << "the normal faces the caster";
    }
}

TEST_F(PhysicsTest, SphereCastSkipsWhatItStartsInsideAndHitsBodiesOnTheirLayer) {
    // On the layer the cast looks for, so the mask cannot be what leaves it out. The box reaches
    // 1.5 from the origin and the sphere only 0.2, so the cast starts wholly inside.
    box("AroundStart", {0, 0, 0}, {3, 3, 3}, 22);
    SceneObject* bone = ball("Bone", {0, 0, 8}, 0.5f, 1.0f, 22);
    body(bone).isKinematic = true;
    box("Wall", {0, 0, 4}, {3, 3, 0.2f});  // on layer 0: outside the mask

    auto hit = physics.sphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 750.0f, layerBit(22));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Bone");
    EXPECT_EQ(hit->rigidBody.get(), &body(bone));
    // The distance is how far the centre travels, so both radii come off the 8 units between the
    // centres: 7.3.
    EXPECT_NEAR(hit->distance, 8.0f - 0.5f - 0.2f, 0.02f);
}

// A sphere cast repeated with the same arguments is answered from memory while nothing it could
// meet has changed; after each change below it must give the answer a fresh sweep gives.
struct RepeatCase {
    // Also the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* label;
    // Some changes step the world and some do not; those without a step demand that the very next
    // cast notices.
    std::function<void(World&, SceneObject& step)> change;
    bool answerMoves;  // the change is one the cast must notice
    bool stepIsBody = false;  // the step is a kinematic body rather than a static collider
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RepeatCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.label; }

class SphereCastMemory : public PhysicsTest, public ::testing::WithParamInterface<RepeatCase> {
protected:
    // The arguments must be the same on each call, or there is nothing to remember. Leaving out
    // layer 8 and ignoring triggers is what lets a change of layer or of isTrigger take the step
    // out of the cast's sight.
    std::optional<RaycastHit> cast() {
        return physics.sphereCast({0, 2, 0}, 0.3f, {0, -1, 0}, 3.0f, kAllLayers & ~layerBit(8),
                                  QueryTriggers::Ignore);
    }
};

// Puts the whole answer into one string, so that a difference in object, distance, point, normal
// or body shows up in one comparison.
std::string describe(const std::optional<RaycastHit>& h) {
    if (!h) return "none";
    std::ostringstream out;
    // Nine significant digits tell any two different floats apart, so equal text means equal
    // numbers and a tiny drift is not rounded away.
    out.precision(9);
    out << h->object->name() << " " << h->distance << " (" << h->point.x << " " << h->point.y << " " << h->point.z
        << ") (" << h->normal.x << " " << h->normal.y << " " << h->normal.z << ")"
        << (h->rigidBody ? " body" : "");
    return out.str();
}

TEST_P(SphereCastMemory, ARepeatedCastIsRememberedUntilWhatItMeetsChanges) {
    ground();
    // A step under the cast (top at y 0.5) on the ground.
    SceneObject* step = box("Step", {0, 0.25f, 0}, {1, 0.5f, 1});
    // The same scene is run with a static step and with a kinematic one, as the parameter asks.
    if (GetParam().stepIsBody) step->addComponent<RigidBody>()->isKinematic = true;
    steps(5);
    // Just moved, the step is where the broadphase keeps moving things: a small move later
    // changes nothing but its pose.
    step->transform().setPosition({0, 0.25f, 0.01f});
    steps(1);
    auto& backend = physics.backend();
    const std::string before = describe(cast());
    // rfind with position 0 tests for a prefix. The cast starts at y 2 and the sphere's centre
    // stops 0.3 above the step's top at 0.5, so the distance is 2 - 0.8 = 1.2; digits after that
    // are left open.
    ASSERT_EQ(before.rfind("Step 1.2", 0), 0u) << before;
    cast();
    // Read after two casts, so the test does not depend on whether the second was already answered
    // from memory. Only the third has to raise the count, by exactly one.
    const std::uint64_t remembered = backend.sweepsRemembered();
    EXPECT_EQ(describe(cast()), before);
    EXPECT_EQ(backend.sweepsRemembered(), remembered + 1) << "the third same cast comes from memory";

    GetParam().change(world, *step);
    // Cast with the memory still on, so a stale answer would show up here.
    const std::string after = describe(cast());
    // With remembering off, the next cast has to sweep, which gives the answer to compare with.
    backend.rememberSweeps(false);
    EXPECT_EQ(after, describe(cast())) << "memory and a fresh sweep agree";
    backend.rememberSweeps(true);
    // Agreement alone would also hold if the change did nothing to the cast. This checks that it
    // moved the answer exactly where the case says so.
    EXPECT_EQ(after != before, GetParam().answerMoves) << after;
}

TEST_F(PhysicsTest, WhatASphereCastCannotSeeDoesNotMakeItSweepAgain) {
    // The caster's own capsule, on a layer the cast leaves out, turns and sways every step.
    SceneObject* caster = object("Caster", {0, 1, 0}, 8);
    // The capsule stands right in the cast's path, so only its layer keeps it from being hit.
    caster->addComponent<CapsuleCollider>()->height = 2;
    caster->addComponent<RigidBody>()->isKinematic = true;
    auto& backend = physics.backend();
    const auto cast = [&] {
        return physics.sphereCast({0, 2, 0}, 0.3f, {0, -1, 0}, 3.0f, kAllLayers & ~layerBit(8), QueryTriggers::Ignore);
    };
    std::uint64_t remembered = 0;
    // The pose differs on each pass, so the caster really moves in the world between one cast and
    // the next.
    for (int i = 0; i < 6; ++i) {
        caster->transform().setRotation(glm::angleAxis(0.3f * i, Vec3(0, 1, 0)));
        caster->transform().setPosition({0.01f * i, 1, 0});
        steps(1);
        // The scene holds nothing else to hit. "No hit" is an answer too, and it must be
        // remembered like any other.
        EXPECT_FALSE(cast());
        remembered = backend.sweepsRemembered();
    }
    // Six casts less the first two, which sweep, leave four.
    EXPECT_EQ(remembered, 4u) << "every cast after the second is remembered";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SphereCastMemory,
    ::testing::Values(
        RepeatCase{"nothing", [](World& w, SceneObject&) { w.step(Time::kFixedStep); }, false},
        RepeatCase{"the_step_rises",
                   [](World& w, SceneObject& step) {
                       // z stays at 0.01, so only the height changes: the top goes from 0.5 to
                       // 0.52 and the distance from 1.2 to 1.18. A change this small must still be
                       // noticed.
                       step.transform().setPosition({0, 0.27f, 0.01f});
                       w.step(Time::kFixedStep);
                   },
                   true},
        RepeatCase{"the_step_grows",
                   [](World& w, SceneObject& step) {
                       // The box grows both ways about its centre at y 0.25, so its top is at 0.65
                       // and the distance becomes 2 - 0.3 - 0.65 = 1.05.
                       step.getComponent<BoxCollider>()->size.y = 0.8f;
                       w.step(Time::kFixedStep);
                   },
                   true},
        RepeatCase{"the_step_moves_to_a_layer_left_out",
                   [](World&, SceneObject& step) { step.setLayer(8); }, true},
        RepeatCase{"the_steps_collider_is_marked_for_removal",
                   [](World& w, SceneObject& step) { w.destroy(step.getComponent<BoxCollider>()); },
                   true},
        RepeatCase{"the_step_is_destroyed",
                   [](World& w, SceneObject& step) {
                       w.destroy(&step);
                       w.step(Time::kFixedStep);
                   },
                   true},
        RepeatCase{"the_step_becomes_a_trigger",
                   [](World& w, SceneObject& step) {
                       // The cast ignores triggers, so it must now pass through the step.
                       step.getComponent<BoxCollider>()->isTrigger = true;
                       w.step(Time::kFixedStep);
                   },
                   true},
        RepeatCase{"a_plank_appears_above_it",
                   [](World& w, SceneObject&) {
                       // Here the remembered collider itself does not change; a new one comes in
                       // before it. The plank's top is at 1.05, so the distance drops to 2 - 0.3 -
                       // 1.05 = 0.65. A memory that watched only what it hit would miss this.
                       w.createObject("Plank")->addComponent<BoxCollider>()->size = Vec3(1, 0.1f, 1);
                       w.find("/Plank")->transform().setPosition({0, 1, 0});
                       w.step(Time::kFixedStep);
                   },
                   true},
        RepeatCase{"a_body_steps_collider_is_marked_for_removal",
                   [](World& w, SceneObject& step) { w.destroy(step.getComponent<BoxCollider>()); },
                   true, true},
        RepeatCase{"a_body_step_rises",
                   [](World& w, SceneObject& step) {
                       // The same rise as for the static step, but the new pose now has to arrive
                       // through the kinematic body.
                       step.transform().setPosition({0, 0.27f, 0.01f});
                       w.step(Time::kFixedStep);
                   },
                   true, true}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.label); });

TEST_F(RayScene, LineCastLooksOnlyBetweenItsEnds) {
    struct Case {
        Vec3 from, to;
        const char* expected;
    };
    // The wall spans z 9.5 to 10.5 and the trigger starts at 4.75. The line without length lies
    // inside the wall and still finds nothing.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 4.5f}, ""},          // ends before the trigger
        {{0, 0, 0}, {0, 0, 6}, "Zone"},         // crosses it
        {{0, 0, 6}, {0, 0, 12}, "Wall"},        // starts past it
        {{0, 0, 12}, {0, 0, 6}, "Wall"},        // the other way round: the wall's far face
        {{0, 0, 9.6f}, {0, 0, 9.6f}, ""},       // no length
        {{5, 0, 0}, {5, 0, 30}, ""},            // beside everything
    };
    for (const Case& c : cases) {
        // Several rows expect nothing, so the start is added to tell them apart.
        SCOPED_TRACE(std::string(c.expected) + " from z " + std::to_string(c.from.z));
        auto hit = physics.lineCast(c.from, c.to);
        if (std::string(c.expected).empty()) {
            EXPECT_FALSE(hit);
        } else {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->object->name(), c.expected);
        }
    }
    auto back = physics.lineCast({0, 0, 12}, {0, 0, 6});
    ASSERT_TRUE(back);
    // Coming from z 12 the line meets the face at 10 + 0.5, and the normal points back along +Z
    // towards its start.
    EXPECT_NEAR(back->point.z, 10.5f, 1e-3f);
    EXPECT_NEAR(back->normal.z, 1.0f, 1e-4f);
    // The line without length is a legal question with an empty answer, whereas a raycast with a
    // zero direction logs a line.
    EXPECT_EQ(logSize(), 0u);
}

TEST_F(PhysicsTest, OverlapSphereReturnsEveryTouchingColliderInActivationOrder) {
    box("Inside", {1, 0, 0}, {1, 1, 1});
    box("Straddling", {0, 0, 2.9f}, {1, 1, 1});  // near face at 2.4, within the radius 2.5
    box("Outside", {0, 0, 3.1f}, {1, 1, 1});    // near face at 2.6
    zone("Trigger", {-1, 0, 0}, {1, 1, 1});
    box("Enemy", {0, 1, 0}, {1, 1, 1}, 22);
    // The body's two spheres are centred at y -1.5 and y -5, so a reach of 2.5 from the origin can
    // touch only the first.
    SceneObject* body2 = object("Body", {0, -2, 0});
    body2->addComponent<SphereCollider>()->center = {0, 0.5f, 0};  // reaches to 0.5 below the centre
    body2->addComponent<SphereCollider>()->center = {0, -3, 0};    // far below
    body2->addComponent<RigidBody>()->isKinematic = true;

    auto names = [](const std::vector<Ref<Collider>>& cs) {
        std::vector<std::string> out;
        for (auto& c : cs) out.push_back(c->object().name());
        return out;
    };
    // Not sorted by distance: Straddling, 2.4 away, comes before Trigger, 0.5 away, because it was
    // created earlier.
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 2.5f)),
              (std::vector<std::string>{"Inside", "Straddling", "Trigger", "Enemy", "Body"}));
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 2.5f, kAllLayers, QueryTriggers::Ignore)),
              (std::vector<std::string>{"Inside", "Straddling", "Enemy", "Body"}));
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 2.5f, layerBit(22))), (std::vector<std::string>{"Enemy"}));
    EXPECT_TRUE(physics.overlapSphere({0, 0, 0}, 2.5f, 0).empty());
    EXPECT_TRUE(physics.overlapSphere({0, 50, 0}, 2.5f).empty());
    // The body's lower sphere is out of reach: only the upper one is listed.
    auto bodyHits = physics.overlapSphere({0, -1, 0}, 0.6f, kAllLayers);
    // The boxes at x 1 and -1 are near but out of reach: their closest edges are sqrt(0.5^2 +
    // 0.5^2) = 0.71 from the query's centre, more than the radius 0.6.
    ASSERT_EQ(bodyHits.size(), 1u);
    EXPECT_EQ(bodyHits[0].get(), body2->getComponents<SphereCollider>()[0]);
}

TEST_F(PhysicsTest, OverlapSphereOnATriangleMesh) {
    // A square of 10 by 10 at y 0, made of two triangles that share the diagonal x = z. Both are
    // wound so that their front faces up.
    auto mesh = std::make_shared<AssetData>(AssetData{
        "meshes", "Floor", nlohmann::json::parse(R"({"vertices": [-5,0,-5, 5,0,-5, 5,0,5, -5,0,5],
                                                      "indices": [0,2,1, 0,3,2]})")});
    SceneObject* floor = object("Floor", {0, 0, 0});
    floor->addComponent<MeshCollider>()->mesh.assign("Floor", mesh);
    // The point is 0.3 above the floor, within 0.5, while the next one at 0.7 is not. x = z puts
    // it over the shared diagonal, where both triangles are touched, yet the collider must be
    // listed once.
    EXPECT_EQ(physics.overlapSphere({1, 0.3f, 1}, 0.5f).size(), 1u);
    EXPECT_TRUE(physics.overlapSphere({1, 0.7f, 1}, 0.5f).empty());
    // x = z again: the ray meets the edge between the triangles and must not slip through.
    auto down = physics.raycast({2, 5, 2}, {0, -1, 0});
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->distance, 5.0f, 1e-4f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-4f);
    // From below the ray meets the back of both triangles.
    auto up = physics.raycast({2, -5, 2}, {0, 1, 0});
    ASSERT_TRUE(up) << "meshes are two-sided";
    EXPECT_NEAR(up->normal.y, -1.0f, 1e-4f) << "the normal faces the caster";
}

// Every way a collider can leave: queries miss it at once and after the frame.
TEST_F(PhysicsTest, CollidersThatLeaveAreNotHit) {
    // Plain function pointers, so the lambdas in the table cannot capture; the objects they act on
    // are passed in.
    struct Case {
        const char* label;
        void (*leave)(World&, SceneObject& parent, SceneObject& target);
        void (*back)(SceneObject& parent, SceneObject& target);  // nullptr: gone for good
    };
    const Case cases[] = {
        {"collider disabled", [](World&, SceneObject&, SceneObject& t) { t.getComponent<Collider>()->setEnabled(false); },
         [](SceneObject&, SceneObject& t) { t.getComponent<Collider>()->setEnabled(true); }},
        {"object deactivated", [](World&, SceneObject&, SceneObject& t) { t.setActive(false); },
         [](SceneObject&, SceneObject& t) { t.setActive(true); }},
        {"parent deactivated", [](World&, SceneObject& p, SceneObject&) { p.setActive(false); },
         [](SceneObject& p, SceneObject&) { p.setActive(true); }},
        {"collider destroyed", [](World& w, SceneObject&, SceneObject& t) { w.destroy(t.getComponent<Collider>()); },
         nullptr},
        {"object destroyed", [](World& w, SceneObject&, SceneObject& t) { w.destroy(&t); }, nullptr},
        {"parent destroyed", [](World& w, SceneObject& p, SceneObject&) { w.destroy(&p); }, nullptr},
    };
    // The cases share one world, so each must leave the line along +Z empty for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneObject* parent = object(std::string("Parent ") + c.label, {0, 0, 0});
        SceneObject* target = box("Target", {0, 0, 0}, {1, 1, 1});
        target->transform().setParent(&parent->transform());
        target->transform().setPosition({0, 0, 5});
        // The target was moved after its collider was made, and no step runs before the first
        // queries, so the new pose is synced by hand.
        physics.syncTransforms();
        // The target must be seen first, or the misses below would prove nothing.
        ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}));
        ASSERT_EQ(physics.overlapSphere({0, 0, 5}, 0.1f).size(), 1u);

        c.leave(world, *parent, *target);
        // No step has run since `leave`, so even a destroyed object that has yet to be cleaned up
        // must already be out of every query.
        EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1})) << "at once";
        EXPECT_TRUE(physics.overlapSphere({0, 0, 5}, 0.1f).empty());
        EXPECT_TRUE(physics.raycastAll({0, 0, 0}, {0, 0, 1}).empty());
        steps(1);
        EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1})) << "after the frame";
        if (c.back) {
            c.back(*parent, *target);
            EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1})) << "back again";
            // The target is a child of the parent and goes with it, which clears the line for the
            // next case.
            world.destroy(parent);
            steps(1);
        }
        // Checked after each case. A leftover collider would be hit in place of the next target,
        // so the test stops here.
        ASSERT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}));
    }
}

TEST_F(PhysicsTest, BadQueryInputLogsOneLineAndHitsNothing) {
    // It stands in the way of the good form of these queries, with its near face at z 4.5, so a
    // miss below comes from the bad input and not from an empty scene.
    box("Wall", {0, 0, 5}, {10, 10, 1});
    const float nan = std::nanf("");
    const float inf = PhysicsWorld::kInfinity;
    struct Case {
        const char* label;
        // NaN and infinity come in as arguments because a lambda that captured them would not
        // convert to a function pointer.
        bool (*query)(PhysicsWorld&, float nan, float inf);  // true when something was hit
        // Log lines the query must add: one for input that makes no sense, none for mask 0, which
        // is legal and merely matches nothing.
        int lines;
    };
    const Case cases[] = {
        {"NaN origin", [](PhysicsWorld& p, float n, float) { return bool(p.raycast({n, 0, 0}, {0, 0, 1})); }, 1},
        {"infinite origin", [](PhysicsWorld& p, float, float i) { return bool(p.raycast({0, i, 0}, {0, 0, 1})); }, 1},
        {"NaN direction", [](PhysicsWorld& p, float n, float) { return bool(p.raycast({0, 0, 0}, {0, n, 1})); }, 1},
        {"zero direction", [](PhysicsWorld& p, float, float) { return bool(p.raycast({0, 0, 0}, {0, 0, 0})); }, 1},
        {"NaN distance", [](PhysicsWorld& p, float n, float) { return bool(p.raycast({0, 0, 0}, {0, 0, 1}, n)); }, 1},
        {"raycastAll NaN direction",
         [](PhysicsWorld& p, float n, float) { return !p.raycastAll({0, 0, 0}, {n, 0, 1}).empty(); }, 1},
        {"sphere cast NaN radius",
         [](PhysicsWorld& p, float n, float) { return bool(p.sphereCast({0, 0, 0}, n, {0, 0, 1})); }, 1},
        {"sphere cast negative radius",
         [](PhysicsWorld& p, float, float) { return bool(p.sphereCast({0, 0, 0}, -1, {0, 0, 1})); }, 1},
        {"line cast NaN end", [](PhysicsWorld& p, float n, float) { return bool(p.lineCast({0, 0, 0}, {0, 0, n})); }, 1},
        {"overlap NaN centre", [](PhysicsWorld& p, float n, float) { return !p.overlapSphere({0, 0, n}, 9).empty(); }, 1},
        {"overlap infinite radius",
         [](PhysicsWorld& p, float, float i) { return !p.overlapSphere({0, 0, 5}, i).empty(); }, 1},
        {"mask 0", [](PhysicsWorld& p, float, float) { return bool(p.raycast({0, 0, 0}, {0, 0, 1}, 10, 0)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The log keeps growing over the cases, so each one is judged by the difference.
        const std::size_t before = logSize();
        EXPECT_FALSE(c.query(physics, nan, inf));
        EXPECT_EQ(logSize() - before, std::size_t(c.lines));
    }
    // Infinite distance is the default and is fine; a zero radius casts a ray.
    EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, inf));
    // Zero is the smallest legal radius; -1 is refused in the table above.
    EXPECT_TRUE(physics.sphereCast({0, 0, 0}, 0.0f, {0, 0, 1}));
    // The point is the wall's centre, so it lies inside the box and not just on its surface.
    EXPECT_EQ(physics.overlapSphere({0, 0, 5}, 0.0f).size(), 1u) << "radius 0 asks about the point";
}

}  // namespace
}  // namespace rf::test
