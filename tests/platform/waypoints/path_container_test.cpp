/*
 * Checks which waypoints a PathContainer yields and in what order: its child objects when its list
 * is empty, otherwise the listed objects alone.
 */
#include "waypoint_test_util.hpp"

namespace rf {
namespace {

using test::WaypointWorld;

using PathContainerTest = WaypointWorld;

TEST_F(PathContainerTest, ChildrenInHierarchyOrderWhenNothingIsListed) {
    PathContainer* path = makePath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    path->object().transform().child(1).object().setActive(false);  // inactive waypoints still count
    const auto pts = path->points();
    ASSERT_EQ(pts.size(), 3u);
    // The names carry the creation index, so this checks the order as well as the count.
    for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_EQ(pts[i]->object().name(), "Waypoint " + std::to_string(i));
    EXPECT_EQ(path->positions(), (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
}

TEST_F(PathContainerTest, ListedWaypointsComeInListOrderAndGoneOnesAreSkipped) {
    PathContainer* path = makePath({{0, 0, 0}});  // the child is not listed, so it is not used
    SceneObject* a = world.createObject("A");
    SceneObject* b = world.createObject("B");
    SceneObject* c = world.createObject("C");
    a->transform().setPosition({5, 0, 0});
    b->transform().setPosition({6, 0, 0});
    c->transform().setPosition({7, 0, 0});
    // Listed as C, A, B, which matches neither creation order nor name order, so the positions can
    // come out as 7, 5, 6 only by following the list.
    path->waypoints = {Ref<SceneObject>(c), Ref<SceneObject>(a), Ref<SceneObject>(b)};
    EXPECT_EQ(path->positions(), (std::vector<Vec3>{{7, 0, 0}, {5, 0, 0}, {6, 0, 0}}));

    world.destroy(a);
    world.step(0.25f);
    // Read three times on purpose: the gap left by A is skipped each time, yet reported in the log
    // once.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(path->positions(), (std::vector<Vec3>{{7, 0, 0}, {6, 0, 0}}));
    EXPECT_EQ(linesWith("some listed waypoints are unset or destroyed"), 1);
}

}  // namespace
}  // namespace rf
