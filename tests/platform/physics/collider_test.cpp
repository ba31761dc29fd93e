// Collider shapes: their surface triangles (for the navigation mesh), their size in the
// simulation, scaling, and colliders without a size.

#include <cmath>
#include <functional>
#include <vector>

#include "physics_test_util.hpp"

namespace rf::test {
namespace {

// Starts inside out, with lo at 1e30 and hi at -1e30 on all three axes, so the first vertex folded
// in replaces both. With no vertices it stays that way, which is why callers check for an empty
// list first.
struct Bounds {
    Vec3 lo{1e30f}, hi{-1e30f};
};

// Grows the box one axis at a time, since glm::min and glm::max compare component by component; a
// corner of the result need not be a vertex of the shape.
Bounds boundsOf(const std::vector<Vec3>& tris) {
    Bounds b;
    for (const Vec3& v : tris) {
        b.lo = glm::min(b.lo, v);
        b.hi = glm::max(b.hi, v);
    }
    return b;
}

// Every triangle's cross(b - a, c - a) points away from `inside` (all shapes here are convex).
int inwardTriangles(const std::vector<Vec3>& t, const Vec3& inside) {
    int bad = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        // The cross product's length is twice the triangle's area and its direction follows the
        // winding, so swapping two vertices flips the sign tested below.
        const Vec3 n = glm::cross(t[i + 1] - t[i], t[i + 2] - t[i]);
        // The arrow from `inside` to the triangle's centroid must agree with the normal. A
        // triangle of zero area has a zero normal, gives a dot product of 0 and counts as bad too.
        bad += glm::dot(n, (t[i] + t[i + 1] + t[i + 2]) / 3.0f - inside) <= 0.0f;
    }
    return bad;
}

// Sums half the cross product's length per triangle, so winding has no effect on the result: a
// flipped face still adds its area.
float area(const std::vector<Vec3>& t) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) a += 0.5f * glm::length(glm::cross(t[i + 1] - t[i], t[i + 2] - t[i]));
    return a;
}

// Holds two views of one collider against the same expected numbers: the triangles it hands out,
// and the shape a ray hits in the simulation. A change to how scale, center or direction is
// applied has to reach both.
TEST_F(PhysicsTest, CollectTrianglesDescribesEachShapeInTheWorldFacingOut) {
    struct Case {
        const char* label;
        Collider* (*make)(SceneObject&);
        Vec3 scale;
        Vec3 halfExtent;  // expected half size of the world bounds (the object is not rotated)
        Vec3 middle;      // expected middle of the world bounds, relative to the object
    };
    // Expected half sizes are after scaling. The scaled box's -4 on Z still gives a half size of
    // 2, and the sphere scaled {1, 3, 2} takes the 3 on all axes, 0.5 * 3 = 1.5.
    const Case cases[] = {
        {"box", [](SceneObject& o) -> Collider* {
             auto* c = o.addComponent<BoxCollider>();
             c->size = {2, 4, 6};
             c->center = {1, 0, 0};
             return c;
         }, {1, 1, 1}, {1, 2, 3}, {1, 0, 0}},
        {"scaled box", [](SceneObject& o) -> Collider* { return o.addComponent<BoxCollider>(); }, {2, 3, -4},
         {1, 1.5f, 2}, {0, 0, 0}},
        {"sphere", [](SceneObject& o) -> Collider* {
             auto* c = o.addComponent<SphereCollider>();
             c->radius = 2;
             c->center = {0, 1, 0};
             return c;
         }, {1, 1, 1}, {2, 2, 2}, {0, 1, 0}},
        {"sphere takes the largest scale", [](SceneObject& o) -> Collider* { return o.addComponent<SphereCollider>(); },
         {1, 3, 2}, {1.5f, 1.5f, 1.5f}, {0, 0, 0}},
        {"capsule along Y", [](SceneObject& o) -> Collider* { return o.addComponent<CapsuleCollider>(); }, {1, 1, 1},
         {0.5f, 1, 0.5f}, {0, 0, 0}},
        {"capsule along X", [](SceneObject& o) -> Collider* {
             auto* c = o.addComponent<CapsuleCollider>();
             c->direction = 0;
             // Height counts the round caps: 4 along X gives a half size of 2, not 2 plus the
             // radius.
             c->height = 4;
             return c;
         }, {1, 1, 1}, {2, 0.5f, 0.5f}, {0, 0, 0}},
        {"capsule along Z, scaled", [](SceneObject& o) -> Collider* {
             auto* c = o.addComponent<CapsuleCollider>();
             // Along Z the height scales with Z, 2 * 3 = 6, half of it 3. The radius takes the
             // larger of the other two scales, 0.5 * 2 = 1, so the capsule stays round although X
             // and Y differ.
             c->direction = 2;
             return c;
         }, {2, 1, 3}, {1, 1, 3}, {0, 0, 0}},
        {"capsule shorter than its caps is a sphere", [](SceneObject& o) -> Collider* {
             auto* c = o.addComponent<CapsuleCollider>();
             // Less than the two caps need (2 * 0.5 = 1), so no straight part is left and the half
             // size is the radius on all axes.
             c->height = 0.5f;
             return c;
         }, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
    };
    // Away from the origin on all axes, so triangles left in local space would fail the check of
    // the middle.
    const Vec3 at{10, 2, -3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneObject* o = object(c.label, at);
        o->transform().setLocalScale(c.scale);
        Collider* col = c.make(*o);
        std::vector<Vec3> tris;
        col->collectTriangles(tris);
        ASSERT_FALSE(tris.empty());
        ASSERT_EQ(tris.size() % 3, 0u);
        const Bounds b = boundsOf(tris);
        const Vec3 mid = (b.lo + b.hi) * 0.5f;
        const Vec3 half = (b.hi - b.lo) * 0.5f;
        // The size tolerance is relative, 0.06 for a half size of 2, while the middle must match
        // closely: tessellation may shrink a round shape but must not shift it.
        for (int a = 0; a < 3; ++a) {
            // Round shapes are tessellated: their bounds come within a few percent.
            EXPECT_NEAR(half[a], c.halfExtent[a], 0.03f * c.halfExtent[a]) << "axis " << a;
            EXPECT_NEAR(mid[a], at[a] + c.middle[a], 1e-4f) << "axis " << a;
        }
        // The box with a negative Z scale matters here: mirroring turns the winding around, so its
        // triangles face out only if the collider makes up for that.
        EXPECT_EQ(inwardTriangles(tris, at + c.middle), 0);
        // The physics shape is the same size: a ray from above lands on its top.
        physics.syncTransforms();
        // Starts 50 above the shape's own middle, so the ray meets the highest point even of a
        // sphere. For the first box the top is 2 + 0 + 2 = 4.
        auto hit = physics.raycast(at + c.middle + Vec3(0, 50, 0), {0, -1, 0});
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, at.y + c.middle.y + c.halfExtent.y, 0.02f);
        // The next case stands in the same place, so this shape has to be gone before its ray is
        // cast.
        world.destroy(o);
        steps(1);
    }
}

TEST_F(PhysicsTest, AGroundBoxTopWindsCounterClockwiseSeenFromAbove) {
    SceneObject* g = ground();
    // A turn about Y leaves the top level and the areas unchanged, but the corners no longer line
    // up with the axes.
    g->transform().setEulerAngles({0, 30, 0});
    std::vector<Vec3> tris;
    g->getComponent<Collider>()->collectTriangles(tris);
    ASSERT_EQ(tris.size(), 36u) << "12 triangles";
    int top = 0;
    for (std::size_t i = 0; i < tris.size(); i += 3) {
        const Vec3 n = glm::normalize(glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]));
        // Keeps the faces that look up. Sides have a normal with y near 0 and the underside one
        // near -1, so a top wound the wrong way would be skipped and the count below would come
        // out short.
        if (n.y < 0.99f) continue;
        ++top;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(tris[i + k].y, 0.0f, 1e-5f);
    }
    EXPECT_EQ(top, 2);
    // Top and bottom are 40 by 40 and the four sides 40 by 1, so 2 * (1600 + 40 + 40) = 3360.
    EXPECT_NEAR(area(tris), 2 * (40 * 40 + 40 * 1 + 40 * 1), 0.5f);
    // Appends: a second call doubles the list.
    g->getComponent<Collider>()->collectTriangles(tris);
    EXPECT_EQ(tris.size(), 72u);
}

TEST_F(PhysicsTest, MeshTrianglesKeepTheirWindingEvenWhenMirrored) {
    auto mesh = std::make_shared<AssetData>(AssetData{
        "meshes", "Quad",
        nlohmann::json::parse(R"({"vertices": [0,0,0, 1,0,0, 1,0,1, 0,0,1], "indices": [0,2,1, 0,3,2]})")});
    // At -2 the first triangle's corners become (0,0,0), (-2,0,1), (-2,0,0), whose cross product
    // has y = -2. It would face down unless the collector reverses the order, so the same check
    // for both signs covers the mirrored path.
    for (float sx : {2.0f, -2.0f}) {
        SCOPED_TRACE(sx);
        SceneObject* o = object("Quad", {0, 1, 0});
        o->transform().setLocalScale({sx, 1, 1});
        auto* m = o->addComponent<MeshCollider>();
        m->mesh.assign("Quad", mesh);
        std::vector<Vec3> tris;
        m->collectTriangles(tris);
        ASSERT_EQ(tris.size(), 6u);
        for (std::size_t i = 0; i < 6; i += 3)
            EXPECT_GT(glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]).y, 0.0f) << "faces up";
        // The unit quad stretched to 2 by 1, whichever way it is mirrored.
        EXPECT_NEAR(area(tris), 2.0f, 1e-5f);
        world.destroy(o);
        steps(1);
    }
}

// A bad size or mesh must cost one log line, keep the collider out of queries and leave the world
// running.
TEST_F(PhysicsTest, AColliderWithoutASizeLogsOnceAndIsLeftOut) {
    auto mesh = [](const char* json) {
        return std::make_shared<AssetData>(AssetData{"meshes", "M", nlohmann::json::parse(json)});
    };
    struct Case {
        const char* label;
        void (*make)(SceneObject&, const std::shared_ptr<AssetData>&);
        const char* meshJson;
        const char* logged;
    };
    const Case cases[] = {
        {"box of size 0", [](SceneObject& o, auto&) { o.addComponent<BoxCollider>()->size = {1, 0, 1}; }, nullptr,
         "BoxCollider on /Shape has no size"},
        {"box of negative size", [](SceneObject& o, auto&) { o.addComponent<BoxCollider>()->size = {-1, 1, 1}; },
         nullptr, "BoxCollider on /Shape has no size"},
        {"box of NaN size", [](SceneObject& o, auto&) { o.addComponent<BoxCollider>()->size = {std::nanf(""), 1, 1}; },
         nullptr, "BoxCollider on /Shape has no size"},
        {"box on a flattened object",
         [](SceneObject& o, auto&) {
             // The box keeps its default size; the zero in the object's scale alone takes its
             // height away.
             o.transform().setLocalScale({1, 0, 1});
             o.addComponent<BoxCollider>();
         },
         nullptr, "BoxCollider on /Shape has no size"},
        {"sphere of radius 0", [](SceneObject& o, auto&) { o.addComponent<SphereCollider>()->radius = 0; }, nullptr,
         "SphereCollider on /Shape has no size"},
        {"capsule of radius 0", [](SceneObject& o, auto&) { o.addComponent<CapsuleCollider>()->radius = 0; }, nullptr,
         "CapsuleCollider on /Shape has no size"},
        {"mesh not set", [](SceneObject& o, auto&) { o.addComponent<MeshCollider>(); }, nullptr, "has no mesh asset"},
        {"mesh without triangles",
         [](SceneObject& o, auto& m) { o.addComponent<MeshCollider>()->mesh.assign("M", m); },
         R"({"vertices": [], "indices": []})", "3 indices per triangle"},
        {"mesh index out of range",
         [](SceneObject& o, auto& m) { o.addComponent<MeshCollider>()->mesh.assign("M", m); },
         R"({"vertices": [0,0,0, 1,0,0, 0,0,1], "indices": [0,1,3]})", "index outside its 3 vertices"},
        {"mesh of degenerate triangles",
         [](SceneObject& o, auto& m) { o.addComponent<MeshCollider>()->mesh.assign("M", m); },
         R"({"vertices": [0,0,0, 1,0,0, 2,0,0], "indices": [0,1,2]})", "degenerate"},
        {"mesh with a string vertex",
         [](SceneObject& o, auto& m) { o.addComponent<MeshCollider>()->mesh.assign("M", m); },
         R"({"vertices": [0,0,"x", 1,0,0, 0,0,1], "indices": [0,1,2]})", "not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The log carries over from case to case, so the counts below start from here.
        const std::size_t before = logSize();
        SceneObject* o = object("Shape", {0, 0, 0});
        c.make(*o, c.meshJson ? mesh(c.meshJson) : nullptr);
        // Several steps, so that a message repeated per step would show up as a count above 1.
        steps(3);
        EXPECT_EQ(logLinesSince(before, c.logged), 1) << "once, not once per step";
        // Rules out a second, different message about the same collider, which the text match
        // above would miss.
        EXPECT_EQ(logSize() - before, 1u);
        EXPECT_TRUE(physics.overlapSphere({0, 0, 0}, 3).empty());
        EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}));
        std::vector<Vec3> tris;
        o->getComponent<Collider>()->collectTriangles(tris);
        // The degenerate mesh has valid indices and finite vertices, so the test leaves open
        // whether its zero-area triangle is handed out.
        if (std::string(c.label) != "mesh of degenerate triangles") {
            EXPECT_TRUE(tris.empty());
        }
        world.destroy(o);
        steps(1);
    }
}

TEST_F(PhysicsTest, FixingASizeAtRunTimeBringsTheColliderIn) {
    SceneObject* o = object("Shape", {0, 0, 0});
    auto* b = o->addComponent<BoxCollider>();
    b->size = {0, 0, 0};
    steps(1);
    EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}));
    // The collider was left out for its size, yet it must be looked at again at the next step
    // without being re-added.
    b->size = {2, 2, 2};
    steps(1);
    auto hit = physics.raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    // The top is at half of 2, so the ray from y = 5 travels 4.
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
    b->size = {2, 6, 2};  // grows
    b->center = {0, 1, 0};
    steps(1);
    hit = physics.raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    // Center 1 plus half of 6 puts the top at 4, one below the ray's start.
    EXPECT_NEAR(hit->distance, 1.0f, 1e-3f);
    o->transform().setLocalScale({1, 0.5f, 1});  // scaled down: top at 0.5 + 1.5
    steps(1);
    hit = physics.raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.0f, 1e-3f);
}

TEST_F(PhysicsTest, EveryShapeFieldChangedAtRunTimeRebuildsTheCollider) {
    // A ray straight down onto each shape finds its top; changing any one field moves the top
    // (or takes the shape out of the ray's way) once a step has run.
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> make;
        std::function<void(SceneObject&)> change;
        float topBefore, topAfter;  // NaN: the ray finds nothing
    };
    // Stands for "no hit". NaN compares unequal to everything, itself included, so it is tested
    // with isnan.
    const float none = std::nanf("");
    // Shared by the four capsule cases: top at 1, half the height. A smaller radius leaves it at 1
    // because the height counts the caps; laid along X, the top drops to the radius, 0.5.
    const auto capsule = [](SceneObject& o) {
        auto* c = o.addComponent<CapsuleCollider>();
        c->radius = 0.5f;
        c->height = 2;
    };
    const std::vector<Case> cases{
        {"box size", [](SceneObject& o) { o.addComponent<BoxCollider>()->size = {2, 2, 2}; },
         [](SceneObject& o) { o.getComponent<BoxCollider>()->size = {2, 4, 2}; }, 1.0f, 2.0f},
        {"box center", [](SceneObject& o) { o.addComponent<BoxCollider>()->size = {2, 2, 2}; },
         [](SceneObject& o) { o.getComponent<BoxCollider>()->center = {0, 0.5f, 0}; }, 1.0f, 1.5f},
        {"box turned into a trigger", [](SceneObject& o) { o.addComponent<BoxCollider>()->size = {2, 2, 2}; },
         [](SceneObject& o) { o.getComponent<BoxCollider>()->isTrigger = true; }, 1.0f, none},
        {"sphere radius", [](SceneObject& o) { o.addComponent<SphereCollider>()->radius = 1; },
         [](SceneObject& o) { o.getComponent<SphereCollider>()->radius = 1.5f; }, 1.0f, 1.5f},
        {"sphere center", [](SceneObject& o) { o.addComponent<SphereCollider>()->radius = 1; },
         [](SceneObject& o) { o.getComponent<SphereCollider>()->center = {0, -0.5f, 0}; }, 1.0f, 0.5f},
        {"capsule height", capsule,
         [](SceneObject& o) { o.getComponent<CapsuleCollider>()->height = 3; }, 1.0f, 1.5f},
        {"capsule radius", capsule,
         [](SceneObject& o) { o.getComponent<CapsuleCollider>()->radius = 0.25f; }, 1.0f, 1.0f},
        {"capsule direction", capsule,
         [](SceneObject& o) { o.getComponent<CapsuleCollider>()->direction = 0; }, 1.0f, 0.5f},
        {"capsule center", capsule,
         [](SceneObject& o) { o.getComponent<CapsuleCollider>()->center = {0, 1, 0}; }, 1.0f, 2.0f},
        {"object scale", [](SceneObject& o) { o.addComponent<BoxCollider>()->size = {2, 2, 2}; },
         [](SceneObject& o) { o.transform().setLocalScale({1, 3, 1}); }, 1.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SceneObject* o = object(c.what, {0, 0, 0});
        c.make(*o);
        steps(1);
        auto top = [&]() {
            // Triggers are ignored, so a box that becomes one drops out of the ray's way; that is
            // how the isTrigger case expects no hit.
            const auto hit = physics.raycast({0, 5, 0}, {0, -1, 0}, PhysicsWorld::kInfinity, kAllLayers,
                                             QueryTriggers::Ignore);
            return hit ? hit->point.y : none;
        };
        const float before = top();
        // Also fails when the ray misses, since NaN is not near any number, so a collider that
        // never came in can't pass as changed.
        EXPECT_NEAR(before, c.topBefore, 1e-3f) << c.what;
        c.change(*o);
        steps(1);
        const float after = top();
        // EXPECT_NEAR can't accept NaN on both sides, so the expected miss needs its own branch.
        if (std::isnan(c.topAfter))
            EXPECT_TRUE(std::isnan(after)) << c.what << ": the ray still finds a top at " << after;
        else
            EXPECT_NEAR(after, c.topAfter, 5e-3f) << c.what;
        world.destroy(o);
        steps(1);
    }
}

TEST_F(PhysicsTest, ACapsuleDirectionOutOfRangeLogsAndRunsAlongY) {
    SceneObject* o = object("Capsule", {0, 0, 0});
    auto* c = o->addComponent<CapsuleCollider>();
    c->direction = 7;
    steps(2);
    // One line after two steps: the bad direction is reported once, not per step.
    EXPECT_EQ(logLines("direction 7 is not 0, 1 or 2"), 1);
    auto hit = physics.raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    // Upright, the default height of 2 puts the top at 1; lying along X or Z it would be at the
    // radius, 0.5.
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirObject) {
    SceneObject* o = box("Door", {0, 0, 5}, {2, 2, 0.2f});
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}));
    o->transform().setPosition({10, 0, 5});
    EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1})) << "queries see the last step until synced";
    steps(1);
    // The old place must be empty as well, so the collider has moved and not been copied.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}));
    auto hit = physics.raycast({10, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    // The door is 0.2 thick, so its near face is at 5 - 0.1.
    EXPECT_NEAR(hit->distance, 4.9f, 1e-3f);
    o->transform().setEulerAngles({0, 90, 0});  // turned: now 2 deep along Z
    // No step this time: syncing alone must carry the turn over to the queries.
    physics.syncTransforms();
    hit = physics.raycast({10, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    // The 2 wide side now lies along Z, so the near face is at 5 - 1.
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
}

}  // namespace
}  // namespace rf::test
