// Geometry gathering: winding repair, dropped triangles and the input hash.

#include <gtest/gtest.h>

#include <cmath>

#include "nav_test_support.hpp"
#include "platform/navigation/nav_geometry.hpp"

using namespace rf;
using namespace rf::navtest;

namespace {

// A box whose triangles wind inside out (every normal points into the shape).
struct InsideOutBox : Box {
    void collectTriangles(std::vector<Vec3>& out) const override {
        // The list may already hold other shapes' triangles, so only the part this call appends,
        // from `first` on, is turned.
        const std::size_t first = out.size();
        Box::collectTriangles(out);
        // Swapping the second and third vertex of a triangle reverses its winding and so its
        // normal, while the shape stays the same.
        for (std::size_t i = first; i + 2 < out.size(); i += 3) std::swap(out[i + 1], out[i + 2]);
    }
};

// A box that also hands over one triangle with a NaN vertex.
struct BrokenBox : Box {
    void collectTriangles(std::vector<Vec3>& out) const override {
        Box::collectTriangles(out);
        // Two of the three vertices are finite, so a filter has to drop the triangle as a whole.
        // Dropping just the bad vertex would shift the grouping by three of all that follows.
        out.insert(out.end(), {Vec3(0), Vec3(NAN, 0, 0), Vec3(0, 0, 1)});
    }
};

// The box spans x 0 to 2, y 1.5 to 2.5 and z 1 to 5. The face at x = 0 matters: the hash test
// below needs zeros whose sign it can flip.
std::vector<Vec3> unitBoxTriangles(World& world) {
    std::vector<Vec3> tris;
    addBox(world, "B", Vec3(1, 2, 3), Vec3(2, 1, 4), NavArea::Walkable).collectTriangles(tris);
    return tris;
}

// Works on its own copy, so the caller's list stays as it was. Flipping twice gives back the first
// order.
std::vector<Vec3> flipped(std::vector<Vec3> tris) {
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) std::swap(tris[i + 1], tris[i + 2]);
    return tris;
}

TEST(NavWinding, InsideOutClosedShapesAreTurnedRoundAndOthersLeftAlone) {
    registerTypes();
    World world;
    const std::vector<Vec3> box = unitBoxTriangles(world);
    // 6 faces x 2 triangles x 3 vertices.
    ASSERT_EQ(box.size(), 36u);
    // The edges (0, 0, 1) and (1, 0, 1) of the first triangle have the cross product (0, 1, 0), so
    // this order faces up. An open sheet encloses no volume and has no inside to tell a wrong
    // winding by.
    const std::vector<Vec3> quad = {Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 1),
                                    Vec3(0, 0, 0), Vec3(1, 0, 1), Vec3(1, 0, 0)};
    struct Case {
        const char* name;
        std::vector<Vec3> input, expected;
        bool flips;
    };
    // The inward box must come back equal to `box` vertex for vertex, so the repair has to swap
    // the same two vertices that flipped() swapped.
    const Case cases[] = {
        {"box winding outwards", box, box, false},
        {"box winding inwards", flipped(box), box, true},
        {"open quad facing up", quad, quad, false},
        {"open quad facing down", flipped(quad), flipped(quad), false},
    };
    for (const Case& c : cases) {
        std::vector<Vec3> tris = c.input;
        EXPECT_EQ(fixInsideOutWinding(tris, 0), c.flips) << c.name;
        EXPECT_EQ(tris, c.expected) << c.name;
    }
    // Only the range from `first` on is looked at.
    std::vector<Vec3> both = box;
    const std::vector<Vec3> inward = flipped(box);
    both.insert(both.end(), inward.begin(), inward.end());
    // `first` counts vertices, not triangles: 36 skips the outward box and leaves the inward one
    // to be repaired.
    EXPECT_TRUE(fixInsideOutWinding(both, box.size()));
    EXPECT_EQ(std::vector<Vec3>(both.begin() + box.size(), both.end()), box);
}

TEST(NavWinding, AnInsideOutGroundStillGivesAMeshAndOneLogLine) {
    registerTypes();
    World world;
    SceneObject* o = world.createObject("Ground");
    // Half the height of 1 m puts the top face at y = 0, where the path query below runs.
    o->transform().setPosition(Vec3(0, -0.5f, 0));
    auto* ground = o->addComponent<InsideOutBox>();
    ground->size = Vec3(40, 1, 40);
    ground->navArea = NavArea::Walkable;
    Navigation& nav = installNavigation(world);
    EXPECT_TRUE(nav.hasNavMesh());
    EXPECT_EQ(countLogLines(world, "/Ground winds its triangles inside out"), 1);
    // A complete path shows that the repaired top face counts as walkable, not merely that some
    // mesh exists.
    EXPECT_EQ(nav.findPath(Vec3(-5, 0, 0), Vec3(5, 0, 0)).status, NavPathStatus::Complete);
}

TEST(NavGeometry, TrianglesWithNonFiniteVerticesAreDroppedWithOneLine) {
    registerTypes();
    World world;
    SceneObject* o = world.createObject("Broken");
    auto* box = o->addComponent<BrokenBox>();
    box->size = Vec3(10, 1, 10);
    box->navArea = NavArea::Walkable;
    const NavGeometry g = collectNavGeometry(world);
    EXPECT_EQ(g.walkableTriangles(), 12u);
    for (const Vec3& v : g.walkable) EXPECT_TRUE(isFinite(v));
    EXPECT_EQ(countLogLines(world, "/Broken gave 1 triangles with non-finite vertices"), 1);
}

TEST(NavGeometry, HashFollowsGeometryAndBuildSettingsOnly) {
    registerTypes();
    World world;
    NavGeometry g;
    g.walkable = unitBoxTriangles(world);
    const NavSettings s;
    const std::uint64_t base = hashNavInput(g, s);
    EXPECT_EQ(hashNavInput(g, s), base);

    NavGeometry moved = g;
    // One millimetre on one coordinate is enough to need a new mesh.
    moved.walkable[5].x += 0.001f;
    EXPECT_NE(hashNavInput(moved, s), base);
    NavGeometry asObstacle;
    asObstacle.obstacles = g.walkable;  // same triangles, other role
    EXPECT_NE(hashNavInput(asObstacle, s), base);
    NavGeometry negZero = g;
    int signFlips = 0;
    // -0.0f compares equal to 0.0f but has other bits. Geometry that differs only in the sign of a
    // zero is the same, so it must not miss the cache.
    for (Vec3& v : negZero.walkable)
        if (v.x == 0.0f) {
            v.x = -0.0f;
            ++signFlips;
        }
    // Without a flipped zero the comparison below would pass without testing anything.
    ASSERT_GT(signFlips, 0);
    EXPECT_EQ(hashNavInput(negZero, s), base);

    NavSettings radius = s;
    // The radius shapes the mesh itself, so a mesh built for another radius must not be reused.
    radius.agentRadius = 0.5f;
    EXPECT_NE(hashNavInput(g, radius), base);
    EXPECT_FALSE(sameBuildSettings(s, radius));
    NavSettings query = s;
    // The snap extents matter only when a query looks for the mesh, so changing them keeps both
    // the hash and the build settings equal.
    query.snapExtents = Vec3(5);
    EXPECT_EQ(hashNavInput(g, query), base);
    EXPECT_TRUE(sameBuildSettings(s, query));
}

}  // namespace
