#include <cmath>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/waypoints/waypoints.hpp"

#include <gtest/gtest.h>

namespace rf {
namespace {

// The shipped sample: a mover travels 5 units to the path, then 10 and 10 to the last
// waypoint at 5 units a second, where its event slows it to 2.5 and it heads back to the start.
TEST(WaypointSample, MoverRidesTheSamplePathAndItsEventSlowsItDown) {
    registerWaypointsTypes(TypeRegistry::global());
    World world(WorldOptions{.contentDir = ROUTEFIRE_CONTENT_DIR});
    ASSERT_TRUE(world.loadScene("WaypointSample"));
    world.step(0.0f);  // the scene goes live at the end of this frame
    SceneObject* mover = world.find("/Mover");
    ASSERT_NE(mover, nullptr);
    PathMover* m = mover->getComponent<PathMover>();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->path.get(), nullptr);
    EXPECT_EQ(m->path->size(), 3u);

    for (int i = 0; i < 20; ++i) world.step(0.25f);  // 25 units
    const Vec3 end = mover->transform().position();
    EXPECT_NEAR(glm::length(end - Vec3(10, 0, 10)), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m->getSpeed(), 2.5f);
    EXPECT_NEAR(glm::length(mover->transform().forward() - Vec3(0, 0, 1)), 0.0f, 1e-4f);

    for (int i = 0; i < 4; ++i) world.step(0.25f);  // 2.5 units back toward waypoint 0
    const Vec3 back = Vec3(10, 0, 10) + glm::normalize(Vec3(-1, 0, -1)) * 2.5f;
    EXPECT_NEAR(glm::length(mover->transform().position() - back), 0.0f, 1e-4f);
    EXPECT_TRUE(m->isMoving());
    EXPECT_EQ(m->currentPoint(), 0);
    EXPECT_TRUE(world.log().lines().empty()) << world.log().lines().front();
}

}  // namespace
}  // namespace rf
