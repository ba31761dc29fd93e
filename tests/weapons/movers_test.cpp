// The missile and bullet movers: end of life, homing on a moving target, self-search, losing a
// target, straight and ballistic bullets.

#include "weapons/ws_damage.hpp"
#include "weapons/ws_mover_bullet.hpp"
#include "weapons/ws_mover_missile.hpp"
#include "weapons_fixture.hpp"

namespace weapons_test {
namespace {

// The helpers spawn from the test content and change fields before the world steps. A returned
// mover pointer is good only while its object lives, so tests that wait for the end take an
// rf::Ref first and watch that instead.
class MoverTest : public WeaponsTest {
protected:
    // A test rocket at `position` facing `forward`; `setup` runs before its first frame.
    template <class F>
    WS_MoverMissile* rocket(const rf::Vec3& position, const rf::Vec3& forward, F&& setup) {
        rf::SceneObject* o = world->spawn(tmpl("Weapons/Rocket"), position, rf::lookRotation(forward));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros use a bare return and do not
        // compile in a function that returns a pointer.
        EXPECT_NE(o, nullptr);
        WS_MoverMissile* m = o->getComponent<WS_MoverMissile>();
        setup(*m);
        return m;
    }
    template <class F>
    WS_MoverBullet* bullet(const rf::Vec3& position, const rf::Vec3& forward, F&& setup) {
        rf::SceneObject* o = world->spawn(tmpl("Weapons/Bullet"), position, rf::lookRotation(forward));
        EXPECT_NE(o, nullptr);
        WS_MoverBullet* b = o->getComponent<WS_MoverBullet>();
        setup(*b);
        return b;
    }
    // Steps frames until `gone` reads empty (at most `limit` seconds); the game time it took.
    float secondsUntilGone(const rf::Ref<rf::SceneObject>& gone, float limit) {
        // Time moves in whole frames, so the result can run past the real end by up to a frame.
        // Reaching the limit returns about `limit` as well, so a caller must bound the result or
        // check the reference to tell the two apart.
        const float start = now();
        while (gone && now() - start < limit) frames(1);
        return now() - start;
    }
};

TEST_F(MoverTest, AMissileDetonatesHalfASecondBeforeItsLifetimeEnds) {
    struct Case {
        float lifetime;
        float detonatesAfter;
    };
    // Detonation comes at LifeTime - 0.5: 5 gives 4.5 and 1.5 gives 1.0. For 0.4 the difference is
    // negative, so the missile ends at once, within the three frames of slack.
    for (const Case& c : {Case{5.0f, 4.5f}, Case{1.5f, 1.0f}, Case{0.4f, 0.0f}}) {
        SCOPED_TRACE(c.lifetime);
        WS_MoverMissile* m = rocket({0, 50, 0}, rf::kForward, [&](WS_MoverMissile& mm) {
            // Standing still at a height of 50, the rocket is ended by its clock and not by an
            // impact.
            mm.Speed = mm.SpeedMax = 0.0f;
            mm.LifeTime = c.lifetime;
        });
        rf::Ref<rf::SceneObject> o(&m->object());
        const float took = secondsUntilGone(o, 10.0f);
        EXPECT_GE(took, c.detonatesAfter);
        EXPECT_LE(took, c.detonatesAfter + 3 * kFrame);
    }
}

TEST_F(MoverTest, ALifetimeThatIsNotAboveZeroEndsTheMissileInItsFirstFrameWithALogLine) {
    WS_MoverMissile* m = rocket({0, 50, 0}, rf::kForward, [](WS_MoverMissile& mm) { mm.LifeTime = -2.0f; });
    rf::Ref<rf::SceneObject> o(&m->object());
    frames(1);
    EXPECT_FALSE(o);
    EXPECT_EQ(logLines("LifeTime -2 is not above 0"), 1);
}

TEST_F(MoverTest, AHomingMissileReachesATargetThatMovesAcrossItsPath) {
    // With homing the rocket hits the crossing target; without it, it flies past.
    for (bool homing : {true, false}) {
        SCOPED_TRACE(homing);
        // part() adds a collider and a receiver that records hits, so the test sees both the
        // impact and the kind of damage.
        PartReceiver* target = part("Runner", {0, 1, 30});
        frames(1);
        WS_MoverMissile* m = rocket({0, 1, 0}, rf::kForward, [&](WS_MoverMissile& mm) {
            if (homing) mm.Target = rf::Ref<rf::SceneObject>(&target->object());
        });
        rf::Ref<rf::SceneObject> missile(&m->object());
        // The target walks sideways at 8 m/s, starting 30 m ahead. The loop stops once the missile
        // is gone, and 180 frames cap the round in which it misses.
        for (int i = 0; i < 180 && missile; ++i) {
            target->object().transform().translate({8.0f * kFrame, 0, 0});
            frames(1);
        }
        // Exactly one call: damage dealt twice, by contact and by blast, would show up here as
        // two.
        EXPECT_EQ(target->calls.size(), homing ? 1u : 0u);
        if (homing) {
            EXPECT_FALSE(missile) << "the rocket detonated on the target";
            EXPECT_TRUE(target->calls[0].isExplosion);
        }
        world->destroy(&target->object());
        // Without homing the rocket may still be in flight and has to be removed by hand.
        if (missile) world->destroy(missile.get());
        frames(1);
    }
}

TEST_F(MoverTest, ASeekingMissileIgnoresTargetsForItsFirstDurationLockPlusOneFrames) {
    PartReceiver* target = part("Ahead", {0, 0, 20});
    WS_MoverMissile* m = rocket(rf::Vec3(0.0f), rf::kForward, [](WS_MoverMissile& mm) {
        // Speed 0 holds the rocket at the origin, so the target stays 20 m straight ahead all the
        // time.
        mm.Speed = mm.SpeedMax = 0.0f;
        mm.Seeker = true;
        mm.DurationLock = 40;
    });
    // 40 + 1 frames pass without a target; frame 42 is the first that picks one.
    frames(41);
    EXPECT_FALSE(m->Target);
    frames(1);
    EXPECT_EQ(m->Target.get(), &target->object());
    EXPECT_TRUE(m->isLocked());
}

TEST_F(MoverTest, ATargetOutsideTheConeIsDroppedAndATargetInsideIsKept) {
    struct Case {
        rf::Vec3 at;
        bool kept;
    };
    // The dots with forward are 0.87 for (10, 0, 17.3), which is 30 degrees off, 0 for (20, 0, 0)
    // and -1 for (0, 0, -20). Only the first lies inside the cone.
    for (const Case& c : {Case{{10, 0, 17.3f}, true}, Case{{20, 0, 0}, false}, Case{{0, 0, -20}, false}}) {
        SCOPED_TRACE(c.at.x);
        rf::SceneObject* target = object("Mark", c.at);
        WS_MoverMissile* m = rocket(rf::Vec3(0.0f), rf::kForward, [&](WS_MoverMissile& mm) {
            mm.Speed = mm.SpeedMax = 0.0f;
            mm.Damping = 0.0f;
            mm.Target = rf::Ref<rf::SceneObject>(target);
        });
        frames(1);
        EXPECT_EQ(m->Target.get() != nullptr, c.kept);
        world->destroy(&m->object());
        world->destroy(target);
        frames(1);
    }
}

TEST_F(MoverTest, ATargetDestroyedInFlightLeavesTheMissileFlyingOnToItsEnd) {
    rf::SceneObject* target = object("Doomed", {0, 30, 200});
    WS_MoverMissile* m = rocket({0, 30, 0}, rf::kForward, [&](WS_MoverMissile& mm) {
        mm.Target = rf::Ref<rf::SceneObject>(target);
        mm.LifeTime = 2.0f;
    });
    rf::Ref<rf::SceneObject> missile(&m->object());
    // LifeTime 2 puts the detonation at 1.5 s. These ten frames pass before the count below
    // starts, so its bound of 1.6 s is generous.
    frames(10);
    world->destroy(target);
    EXPECT_LE(secondsUntilGone(missile, 5.0f), 1.5f + 0.1f);
    EXPECT_FALSE(missile);
}

TEST_F(MoverTest, MissileThrustIsScaledByTheStepAndWobbleStaysWithinNoise) {
    WS_MoverMissile* m = rocket({0, 30, 0}, rf::kForward, [](WS_MoverMissile& mm) {
        mm.Speed = 500.0f;
        mm.SpeedMax = 510.0f;
        mm.SpeedMult = 100.0f;
        mm.Noise = {0, 3, 0};
    });
    frames(3);
    const rf::Vec3 v = m->object().getComponent<rf::RigidBody>()->velocity();
    // The tolerance leaves room for the speed that grows meanwhile: even 510 x 0.02 is only 10.2.
    EXPECT_NEAR(v.z, 10.0f, 0.2f);  // 500 x 0.02 s
    EXPECT_LE(std::abs(v.y), 3.0f);
    frames(10);
    EXPECT_GE(m->Speed, 510.0f) << "speed grows until it reaches SpeedMax";
    // Speed gains 100 x 0.02 = 2 per fixed step, so it needs five steps from 500 to 510. The step
    // that reaches SpeedMax may overshoot it, by one step's gain at most.
    EXPECT_LT(m->Speed, 510.0f + 100.0f * rf::Time::kFixedStep + 1e-3f);
}

TEST_F(MoverTest, BulletsFlyStraightOrBallisticAndEndAfterTheirLifetime) {
    // Straight: 20 m/s along the nose.
    WS_MoverBullet* straight = bullet({0, 20, 0}, rf::kForward, [](WS_MoverBullet&) {});
    seconds(1.0f);
    EXPECT_NEAR(straight->transform().position().z, 20.0f, 1.0f);
    EXPECT_NEAR(straight->transform().position().y, 20.0f, 1e-3f);
    world->destroy(&straight->object());

    // Ballistic: thrown forward, it falls and its nose follows the velocity.
    WS_MoverBullet* ballistic = bullet({0, 20, 0}, rf::kForward, [](WS_MoverBullet& b) {
        b.RigidbodyProjectile = true;
        b.object().getComponent<rf::RigidBody>()->useGravity = true;
    });
    frames(1);
    // Set after the first frame, so this velocity replaces whatever that frame left in the body.
    ballistic->object().getComponent<rf::RigidBody>()->setVelocity({0, 0, 10});
    seconds(1.0f);
    const rf::Vec3 v = ballistic->object().getComponent<rf::RigidBody>()->velocity();
    EXPECT_LT(v.y, -5.0f);
    // Both vectors have length 1, so a dot of 1 means that the nose points along the velocity.
    EXPECT_NEAR(glm::dot(ballistic->transform().forward(), glm::normalize(v)), 1.0f, 1e-3f);
    world->destroy(&ballistic->object());

    // Ballistic at rest keeps its orientation.
    const rf::Vec3 side = glm::normalize(rf::Vec3(1, 0, 1));
    // A body at rest gives no direction to turn to, and normalising a zero velocity would yield
    // NaN, so the spawn rotation has to stay. The slanted direction would reveal a reset to +Z.
    WS_MoverBullet* rest = bullet({0, 20, 0}, side, [](WS_MoverBullet& b) { b.RigidbodyProjectile = true; });
    frames(5);
    EXPECT_NEAR(glm::dot(rest->transform().forward(), side), 1.0f, 1e-5f);
    world->destroy(&rest->object());
    frames(1);

    // Lifetime: 0 vanishes after one frame, 2 after two seconds.
    for (int lifetime : {0, 2}) {
        WS_MoverBullet* b = bullet({0, 20, 0}, rf::kForward, [&](WS_MoverBullet& bb) { bb.Lifetime = lifetime; });
        rf::Ref<rf::SceneObject> o(&b->object());
        const float took = secondsUntilGone(o, 5.0f);
        EXPECT_LE(took, static_cast<float>(lifetime) + 2 * kFrame);
        // The lower bound catches a bullet that vanishes early; for lifetime 0 it holds by itself,
        // and the upper bound does the work.
        EXPECT_GE(took, static_cast<float>(lifetime));
    }
}

}  // namespace
}  // namespace weapons_test
