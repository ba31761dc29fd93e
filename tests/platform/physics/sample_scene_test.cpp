// The physics sample scene loads from content and behaves: bodies land, casts find the
// layers, the rolling ball enters the zone.

#include "physics_test_util.hpp"

namespace rf::test {
namespace {

TEST(PhysicsSample, LoadsAndPlays) {
    World world(WorldOptions{.contentDir = ROUTEFIRE_CONTENT_DIR});
    std::vector<std::string> errors;
    ASSERT_TRUE(world.content().parseScene("PhysicsSample", errors)) << (errors.empty() ? "" : errors[0]);
    PhysicsWorld& physics = installPhysics(world);
    ASSERT_TRUE(world.loadScene("PhysicsSample"));
    world.step(1.0f / 60);
    SceneObject* zone = world.find("/Zone");
    ASSERT_TRUE(zone);
    auto* probe = zone->addComponent<PhysicsProbe>();
    for (int i = 0; i < 240; ++i) world.step(1.0f / 60);  // 4 s

    struct Rest {
        const char* path;
        float height;  // of the object's origin once it lies on the ground
    };
    for (const Rest& r : {Rest{"/Bodies/Crate", 0.5f}, Rest{"/Bodies/TurnedCrate", 0.25f}}) {
        SCOPED_TRACE(r.path);
        SceneObject* o = world.find(r.path);
        ASSERT_TRUE(o);
        EXPECT_NEAR(o->transform().position().y, r.height, 0.03f);
        EXPECT_LT(glm::length(o->getComponent<RigidBody>()->velocity()), 0.1f);
    }
    EXPECT_LT(world.find("/Bodies/Barrel")->transform().position().y, 0.9f) << "fell over or stands on the ground";
    EXPECT_GT(world.find("/Bodies/Barrel")->transform().position().y, 0.3f);

    auto enemy = physics.raycast({8, 10, 0}, {0, -1, 0}, 20, layerBit(22));
    ASSERT_TRUE(enemy);
    EXPECT_EQ(enemy->object->name(), "EnemyVolume");
    auto crates = physics.overlapSphere({0, 0, 0}, 10, layerBit(8));
    EXPECT_EQ(crates.size(), 2u);
    ASSERT_EQ(probe->entered.size(), 1u);
    EXPECT_EQ(probe->entered[0]->object().name(), "RollingBall");
    EXPECT_TRUE(world.log().lines().empty()) << world.log().lines()[0];
}

}  // namespace
}  // namespace rf::test
