// AiBullet: flies along its forward axis, damages the player it hits through the player's
// damage operation, stops at walls, flies through enemy hit volumes and expires.

#include "platform/ai/ai.hpp"
#include "platform/fps/fps_test_util.hpp"

namespace rf::test {
namespace {

// Puts a player at the origin and a shooter 20 m along z, so a bullet fired from positive z
// towards the chest flies at the player.
class AiBulletTest : public FpsTest {
protected:
    AiBulletTest() {
        ground();
        rig = makePlayer({0, 0, 0}, {});
        shooter = object("Rifleman", {0, 0, 20});
        frames(2);
    }
    // A bullet at `from` aimed at `to`.
    AiBullet* fire(const Vec3& from, const Vec3& to, float speed = 60.0f, float damage = 4.0f) {
        SceneObject* o = object("Bullet", from);
        // Only the direction from `from` to `to` counts. The bullet does not stop at `to` but
        // flies on until it hits something or expires.
        o->transform().setRotation(lookRotation(to - from));
        AiBullet* b = o->addComponent<AiBullet>();
        b->speed = speed;
        b->damage = damage;
        b->owner = Ref<SceneObject>(shooter);
        return b;
    }
    const Vec3 chest{0, 1, 0};
    PlayerRig rig;
    SceneObject* shooter = nullptr;
};

TEST_F(AiBulletTest, ABulletThatMeetsThePlayerDamagesItThroughItsDamageOperation) {
    installReactions();
    struct Case {
        const char* name;
        float speed;
        float distance;
    };
    // The fast one covers 10 m a frame: the sweep still finds the player between frames.
    for (const Case c : {Case{"rifle speed", 60, 8}, Case{"faster than a frame", 600, 5}}) {
        SCOPED_TRACE(c.name);
        // The journal and the hit points carry over between cases, so both are reset to make each
        // case read as a single hit.
        journal.clear();
        rig.player->SetHitPoints(100);
        // A Ref turns false once the bullet is destroyed. A plain pointer would dangle after the
        // frames below.
        Ref<AiBullet> b(fire({0, 1, c.distance}, chest, c.speed, 7));
        seconds(0.5f);
        EXPECT_FLOAT_EQ(rig.player->hitPoints, 93);
        // The entry shows 100, the value before the 7 points come off, so the reactions are
        // consulted before the damage is applied.
        EXPECT_EQ(journal, Journal{"ignores? hp 100"}) << "the game's reactions ran";
        EXPECT_FALSE(b) << "spent and gone";
    }
}

TEST_F(AiBulletTest, ItFliesAlongItsForwardAxisAtItsSpeedAndExpires) {
    AiBullet* b = fire({5, 1, 0}, {5, 1, -10}, 20);
    b->lifetime = 1.0f;
    Ref<SceneObject> o(&b->object());
    seconds(0.5f);
    // Half a second at 20 m/s is 10 m along negative z. The path runs at x = 5, well clear of the
    // player at x = 0.
    EXPECT_NEAR(o->transform().position().z, -10.0f, 0.4f);
    EXPECT_NEAR(o->transform().position().x, 5.0f, 1e-4f);
    // Brings the flight to 1.1 s, past the lifetime of 1.0 s.
    seconds(0.6f);
    EXPECT_FALSE(o) << "gone after its lifetime";
    EXPECT_FLOAT_EQ(rig.player->hitPoints, 100);
}

TEST_F(AiBulletTest, AWallStopsItAndThePlayerBehindIsUnhurt) {
    // Stands at z = 3, between the muzzle at z = 8 and the player. At 60 m/s the bullet could
    // cover 30 m in the time given, so only the wall can keep it from the player.
    box("Wall", {0, 1, 3}, {4, 3, 0.3f});
    frames(2);
    Ref<AiBullet> b(fire({0, 1, 8}, chest));
    seconds(0.5f);
    EXPECT_FALSE(b);
    EXPECT_FLOAT_EQ(rig.player->hitPoints, 100);
}

TEST_F(AiBulletTest, EnemyHitVolumesAndTriggersDoNotStopIt) {
    receiver("EnemyBody", {0, 0, 5});                  // layer 22, solid
    receiver("Zone", {0, 0, 3}, 0, /*trigger=*/true);  // a trigger on the default layer
    frames(2);
    fire({0, 1, 7}, chest);
    seconds(0.5f);
    // The default damage of 4 arrives in full after passing both volumes.
    EXPECT_FLOAT_EQ(rig.player->hitPoints, 96);
}

TEST_F(AiBulletTest, TheShootersBulletTemplateCarriesTheDamageItIsGiven) {
    SceneObject* o = world.spawn(SpawnTemplate("Fps/Bullet", &world.content()), {0, 1, 10}, lookRotation(chest - Vec3(0, 1, 10)));
    ASSERT_NE(o, nullptr);
    AiBullet* b = o->getComponent<AiBullet>();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->speed, 60);
    // Set after spawning and before the first frame, so the hit takes 12 and leaves 88.
    b->damage = 12;
    seconds(0.5f);
    EXPECT_FLOAT_EQ(rig.player->hitPoints, 88);
}

TEST_F(AiBulletTest, ADeadPlayerStillStopsItButTakesNothing) {
    rig.player->Die();
    Ref<AiBullet> b(fire({0, 1, 6}, chest));
    seconds(0.5f);
    EXPECT_FALSE(b);
    // The bullet is used up on the body, and the hit points stay at exactly 0.
    EXPECT_FLOAT_EQ(rig.player->hitPoints, 0);
}

}  // namespace
}  // namespace rf::test
