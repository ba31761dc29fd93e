// The weapon launcher: fire-rate limit, magazine and reload, launch points and muzzle flash,
// what projectiles are handed, aiming by ray, lock-on, drawing, and bad content.

#include <cmath>

#include "weapons/ws_damage.hpp"
#include "weapons/ws_mover_bullet.hpp"
#include "weapons/ws_weapon_launcher.hpp"
#include "weapons_fixture.hpp"

namespace weapons_test {
namespace {

// Each test builds its scene with launcher() or make(), steps the world, and judges the outcome by
// the live Dummy objects, the launcher's fields, the GUI commands or the log. Loops that count
// projectiles must destroy those of one round before the next, or leftovers are counted again.
class LauncherTest : public WeaponsTest {
protected:
    // A launcher at `position` facing +Z, under a root object "Tank", firing Dummy projectiles.
    template <class F>
    WS_WeaponLauncher* launcher(F&& setup, const rf::Vec3& position = rf::Vec3(0.0f)) {
        // Every call makes a new root, and destroying that root also takes away the gun below it.
        rf::SceneObject* tank = object("Tank", position);
        return make<WS_WeaponLauncher>("Gun", position, [&](WS_WeaponLauncher& l) {
            // Missile is filled before setup runs, so a test can still replace it; the "no
            // template" case clears it this way.
            l.Missile = tmpl("Weapons/Dummy");
            setup(l);
        }, tank);
    }
    // The live Dummy projectiles, in spawn order.
    std::vector<rf::SceneObject*> dummies() const {
        std::vector<rf::SceneObject*> out;
        world->visitAll([&](rf::SceneObject& o) {
            // A destroyed object can still be visited until the world has removed it, so pending
            // ones are left out. Returning true keeps the visit going.
            if (o.name() == "Dummy" && !o.destroyPending()) out.push_back(&o);
            return true;
        });
        return out;
    }
    // Stands at the origin like the launchers of the drawing tests, so a point straight ahead on
    // +Z lands in the middle of the screen, at (640, 360).
    rf::Camera* camera() {
        rf::SceneObject* o = object("Camera", rf::Vec3(0.0f));
        o->setTag("MainCamera");
        return o->addComponent<rf::Camera>();
    }
};

// Calls Shoot once per frame and notes the time of each call that fired. For a rate of 0.1 the
// gaps must lie above 0.2 s and below 0.2 s plus two frames; for 0.5 they must exceed 1.0 s, and
// the 240 frames still have to hold two such shots.
TEST_F(LauncherTest, ShootingEveryFrameFiresMoreThanTwiceTheFireRateApart) {
    for (float rate : {0.1f, 0.5f}) {
        SCOPED_TRACE(rate);
        WS_WeaponLauncher* gun = launcher([&](WS_WeaponLauncher& l) {
            l.FireRate = rate;
            l.InfinityAmmo = true;
        });
        std::vector<float> shots;
        for (int i = 0; i < 240; ++i) {
            gun->Shoot();
            // With InfinityAmmo a shot starts from Ammo 1 and leaves 0, so a 0 right after Shoot
            // marks a call that fired. This works only while refused calls leave another value.
            if (gun->Ammo == 0) shots.push_back(now());
            frames(1);
        }
        ASSERT_GE(shots.size(), 2u);
        for (std::size_t i = 1; i < shots.size(); ++i) {
            EXPECT_GT(shots[i] - shots[i - 1], 2 * rate);
            // Shoot is called on whole frames only, so a gap can overshoot the limit; two frames
            // cover that.
            EXPECT_LT(shots[i] - shots[i - 1], 2 * rate + 2 * kFrame);
        }
        EXPECT_GT(shots.front(), rate) << "the first shot also waits for the limit";
        // Takes the old gun away before the next rate builds its own. Shots are detected through
        // Ammo here, so projectiles left over do not disturb the count.
        world->destroy(&gun->object().root());
        frames(1);
    }
}

TEST_F(LauncherTest, AnEmptyMagazineReloadsWhileActiveAndRefillsAfterReloadTime) {
    WS_WeaponLauncher* gun = launcher([](WS_WeaponLauncher& l) {
        l.OnActive = true;
        l.FireRate = 0.01f;
        l.Ammo = l.AmmoMax = 3;
        l.ReloadTime = 1.0f;
    });
    // Twelve calls meet a magazine of three, so the later ones find it empty, and the active
    // launcher has to start the reload by itself.
    for (int i = 0; i < 12; ++i) {
        gun->Shoot();
        frames(1);
    }
    EXPECT_EQ(dummies().size(), 3u);
    EXPECT_EQ(gun->Ammo, 0);
    EXPECT_TRUE(gun->Reloading);
    // The start of the reload is read by field name. It lies some frames back, because the loop
    // went on calling Shoot after the third shot, so the elapsed time is more than the 0.5 s
    // stepped below.
    const float started = field(*gun, "reloadTimeTemp").get<float>();
    gun->Shoot();
    EXPECT_EQ(dummies().size(), 3u) << "no shot while reloading";
    seconds(0.5f);
    // ReloadingProcess is the share of the reload still to go. ReloadTime is 1, so the elapsed
    // seconds can be subtracted as they are: 0.6 s in, it reads about 0.4.
    EXPECT_NEAR(gun->ReloadingProcess, 1.0f - (now() - started), 0.02f);
    // 0.5 s and 0.6 s together take the clock past the ReloadTime of 1 s.
    seconds(0.6f);
    EXPECT_FALSE(gun->Reloading);
    EXPECT_EQ(gun->Ammo, 3);
}

TEST_F(LauncherTest, InfinityAmmoReadsOneBeforeEachShotAndZeroAfterIt) {
    WS_WeaponLauncher* gun = launcher([](WS_WeaponLauncher& l) {
        l.InfinityAmmo = true;
        // Ammo starts at the same 0 it must show after the shot, so the projectile count below is
        // what proves that a shot was fired.
        l.Ammo = 0;
    });
    // Lets the fire-rate limit run out, since the first shot waits for it too.
    frames(10);
    gun->Shoot();
    EXPECT_EQ(gun->Ammo, 0);
    EXPECT_EQ(dummies().size(), 1u);
}

TEST_F(LauncherTest, LaunchPointsFireInTurnAndTheMuzzleFlashFollowsTheNextPoint) {
    rf::SceneObject* tank = object("Tank", rf::Vec3(0.0f));
    std::vector<rf::SceneObject*> points;
    for (int i = 0; i < 3; ++i) points.push_back(object("Outer" + std::to_string(i), {float(i), 2, 0}, tank));
    WS_WeaponLauncher* gun = make<WS_WeaponLauncher>("Gun", rf::Vec3(0.0f), [&](WS_WeaponLauncher& l) {
        l.Missile = tmpl("Weapons/Dummy");
        l.Muzzle = tmpl("Weapons/Muzzle");
        // Even twice this limit is shorter than a frame, so one frame between the calls is enough
        // for each of them to fire.
        l.FireRate = 0.001f;
        l.Spread = 0.0f;
        for (rf::SceneObject* p : points) l.MissileOuter.emplace_back(p);
    }, tank);
    frames(1);
    // The fourth shot wraps around to the first point.
    const int order[] = {0, 1, 2, 0};
    for (int expected : order) {
        gun->Shoot();
        frames(1);
        // back() is the newest projectile because dummies() keeps the spawn order. The exact
        // comparison also needs Dummy to stay where it was launched during the frame.
        EXPECT_EQ(dummies().back()->transform().position(), points[expected]->transform().position());
    }
    // The flash of the first shot (from point 0) hangs under point 1.
    ASSERT_GE(points[1]->transform().childCount(), 1u);
    // Child 0 is the oldest flash. The fourth shot leaves from point 0 as well and can hang a
    // second flash here, which is why the check above asks only for a minimum.
    EXPECT_EQ(points[1]->transform().child(0).object().name(), "Muzzle");
    // MuzzleLifeTime is left at its default, so these 2.1 s have to outlast that default, counted
    // from the last shot.
    seconds(2.1f);
    EXPECT_EQ(countNamed("Muzzle"), 0) << "flashes are removed after MuzzleLifeTime";
}

// Follows one shot from the launcher's settings into the WS_Damage and WS_MoverBullet of the
// projectile. The launcher's Owner is not set, so the default owner shows up in both.
TEST_F(LauncherTest, ProjectilesGetTheOwnerTagsDamageAndTheLockedTarget) {
    rf::SceneObject* enemy = object("Soldier", {0, 0, 40});
    enemy->setTag("Player");
    WS_WeaponLauncher* gun = launcher([](WS_WeaponLauncher& l) {
        l.OnActive = true;
        l.Seeker = true;
        // With no waiting time for the lock, the 0.2 s below cover both the lock and the fire-rate
        // limit.
        l.TimeToLock = 0.0f;
        l.TargetTag = {"Player"};
        l.IgnoreTag = {"Enemy", "Wreck"};
        // isMissile makes the launcher's damage replace the projectile's own; the next test fires
        // without it.
        l.isMissile = true;
        l.damage = 77;
        l.Spread = 0.0f;
    });
    seconds(0.2f);
    ASSERT_EQ(gun->lockedTarget(), enemy);
    gun->Shoot();
    ASSERT_EQ(dummies().size(), 1u);
    rf::SceneObject* shot = dummies()[0];
    const WS_Damage* dmg = shot->getComponent<WS_Damage>();
    const WS_MoverBullet* mover = shot->getComponent<WS_MoverBullet>();
    EXPECT_EQ(dmg->Owner.get(), &gun->object().root()) << "the owner defaults to the hierarchy root";
    EXPECT_EQ(dmg->TargetTag, std::vector<std::string>{"Player"});
    EXPECT_EQ(dmg->IgnoreTag, (std::vector<std::string>{"Enemy", "Wreck"}));
    EXPECT_FLOAT_EQ(dmg->Damage, 77.0f);
    EXPECT_EQ(mover->Owner.get(), &gun->object().root());
    EXPECT_EQ(mover->Target.get(), enemy);
    EXPECT_EQ(mover->IgnoreTag, dmg->IgnoreTag);
    EXPECT_NEAR(glm::dot(shot->transform().forward(), rf::kForward), 1.0f, 1e-5f);
}

TEST_F(LauncherTest, WithoutIsMissileTheProjectileKeepsItsOwnDamage) {
    WS_WeaponLauncher* gun = launcher([](WS_WeaponLauncher& l) { l.damage = 77; });
    seconds(0.2f);
    gun->Shoot();
    ASSERT_EQ(dummies().size(), 1u);
    // The 5 comes from the Dummy template in the test content, not from the launcher's 77.
    EXPECT_FLOAT_EQ(dummies()[0]->getComponent<WS_Damage>()->Damage, 5.0f);
}

TEST_F(LauncherTest, SpreadTiltsEachProjectileWithinItsLimit) {
    struct Case {
        float spread;
        float maxTilt;  // largest sideways/forward ratio the spread allows
    };
    // Spread counts in hundredths: 20 shifts the direction by at most 0.2 sideways while at least
    // 0.8 stays forward, so the ratio cannot exceed 0.2 / 0.8 = 0.25. Spread 0 leaves room for
    // rounding only.
    for (const Case& c : {Case{0.0f, 1e-6f}, Case{20.0f, 0.2f / 0.8f}}) {
        SCOPED_TRACE(c.spread);
        WS_WeaponLauncher* gun = launcher([&](WS_WeaponLauncher& l) {
            l.Spread = c.spread;
            l.NumBullet = 20;
        });
        seconds(0.2f);
        // One call launches all NumBullet projectiles, so a single shot gives 20 samples.
        gun->Shoot();
        const std::vector<rf::SceneObject*> shots = dummies();
        ASSERT_EQ(shots.size(), 20u);
        float widest = 0.0f;
        for (rf::SceneObject* s : shots) {
            const rf::Vec3 f = s->transform().forward();
            // Dividing by z takes the length of the direction out, which leaves the
            // sideways/forward ratio that maxTilt is given in.
            widest = std::max({widest, std::abs(f.x / f.z), std::abs(f.y / f.z)});
        }
        EXPECT_LE(widest, c.maxTilt);
        if (c.spread > 0.0f) {
            EXPECT_GT(widest, 0.01f) << "spread draws real deviations";
        }
        // The next case expects exactly 20 live projectiles, so the ones from this case have to go
        // together with the gun.
        for (rf::SceneObject* s : shots) world->destroy(s);
        world->destroy(&gun->object().root());
        frames(1);
    }
}

TEST_F(LauncherTest, TheAimingRayTakesHitsMissesAndSkipsItsOwnKindOfProjectile) {
    struct Case {
        const char* name;
        const char* tag;      // of the box ahead ("" : no box)
        bool takesHit;
    };
    for (const Case& c : {Case{"wall", "Untagged", true}, Case{"miss", "", false}, Case{"rocket", "Projectile", false}}) {
        SCOPED_TRACE(c.name);
        rf::SceneObject* wall = nullptr;
        if (*c.tag != '\0') {
            // The centre is 10 ahead and the box is 1 deep, so the ray must stop at its near face,
            // at 9.5.
            wall = box("Wall", {0, 0, 10});
            wall->setTag(c.tag);
        }
        WS_WeaponLauncher* gun = launcher([](WS_WeaponLauncher& l) { l.MaxAimRange = 100; });
        frames(1);
        // A marker that neither a hit nor a miss produces, so an AimPoint left alone can be told
        // from one that was written.
        gun->AimPoint = rf::Vec3(7.0f);
        // Runs the ray by method name straight after the marker is set, with no frame in between
        // that could change it.
        call(*gun, "rayAiming");
        if (c.takesHit) {
            EXPECT_NEAR(gun->AimPoint.z, 9.5f, 1e-3f);
            EXPECT_EQ(gun->AimObject.get(), wall);
        } else if (wall == nullptr) {
            // A miss puts the aim point at MaxAimRange straight ahead of the origin, and AimObject
            // stays empty.
            EXPECT_EQ(gun->AimPoint, rf::Vec3(0, 0, 100));
            EXPECT_FALSE(gun->AimObject);
        } else {
            EXPECT_EQ(gun->AimPoint, rf::Vec3(7.0f)) << "a hit on our own kind of projectile changes nothing";
        }
        if (wall) world->destroy(wall);
        world->destroy(&gun->object().root());
        frames(1);
    }
}

TEST_F(LauncherTest, ALockNeedsTimeToLockAndIsReleasedOutsideTheCone) {
    rf::SceneObject* enemy = object("Jeep", {0, 0, 50});
    enemy->setTag("Enemy");
    WS_WeaponLauncher* gun = launcher([](WS_WeaponLauncher& l) {
        l.OnActive = true;
        l.Seeker = true;
        l.TimeToLock = 1.0f;
    });
    // The lock takes a full second: none at 0.9 s, present at 1.1 s.
    seconds(0.9f);
    EXPECT_EQ(gun->lockedTarget(), nullptr);
    seconds(0.2f);
    EXPECT_EQ(gun->lockedTarget(), enemy);
    // The dot product with forward drops to about 0.02, and a single frame has to be enough to
    // release the lock.
    enemy->transform().setPosition({50, 0, 1});  // far outside the 0.8 cone
    frames(1);
    EXPECT_EQ(gun->lockedTarget(), nullptr);
    // The release restarts the lock clock, so time spent before it must not count: 0.5 s later
    // there is no lock, 1.1 s later there is.
    const float released = now();
    enemy->transform().setPosition({0, 0, 50});
    seconds(0.5f);
    EXPECT_EQ(gun->lockedTarget(), nullptr) << "a new lock waits TimeToLock after the release";
    seconds(0.6f);
    EXPECT_EQ(gun->lockedTarget(), enemy);
    EXPECT_GT(now() - released, 1.0f);
    world->destroy(enemy);
    frames(2);
    EXPECT_EQ(gun->lockedTarget(), nullptr) << "a destroyed target reads as no lock";
}

// Both comparisons include the limit, so a dot of exactly 0 is enough to lock and also enough to
// release. With TimeToLock 0 the lock can come back at once, yet none is left when a frame ends.
TEST_F(LauncherTest, AnObjectExactlyOnTheConeEdgeIsLockedAndReleasedInTheSameFrame) {
    rf::SceneObject* enemy = object("Side", {30, 0, 0});
    enemy->setTag("Enemy");
    WS_WeaponLauncher* gun = launcher([](WS_WeaponLauncher& l) {
        l.OnActive = true;
        l.Seeker = true;
        l.TimeToLock = 0.0f;
        l.AimDirection = 0.0f;  // the object lies at dot 0 exactly
    });
    frames(5);
    EXPECT_EQ(gun->lockedTarget(), nullptr);
    // The release of the same frame moved the lock clock to now.
    EXPECT_NEAR(field(*gun, "timetolockcount").get<float>(), now(), 1e-4f);
    // Seen from the origin this direction has a dot of about 0.71, above the limit of 0.
    enemy->transform().setPosition({30, 0, 30});  // well inside the cone: the lock stays
    frames(1);
    EXPECT_EQ(gun->lockedTarget(), enemy);
}

TEST_F(LauncherTest, TheLockedTargetIsMarkedWithItsNameAndWholeMetres) {
    camera();
    // The launcher's own root is also named Tank, but it is not given the Enemy tag, and the check
    // on the target compares objects rather than names.
    rf::SceneObject* tank = object("Tank", {0, 0, 57.9f});
    tank->setTag("Enemy");
    // Slightly off the axis and farther away: lockable, but not the one that must be locked.
    rf::SceneObject* jeep = object("Jeep", {1, 0, 80});
    jeep->setTag("Enemy");
    WS_WeaponLauncher* gun = launcher([&](WS_WeaponLauncher& l) {
        l.OnActive = true;
        l.Seeker = true;
        l.TimeToLock = 0.0f;
        l.TargetLockedTexture.assign("TestLocked", world->content().assets().acquire("textures", "TestLocked"));
        l.TargetLockOnTexture.assign("TestLockOn", world->content().assets().acquire("textures", "TestLockOn"));
    });
    frames(3);
    ASSERT_EQ(gun->lockedTarget(), tank);
    int locked = 0, lockable = 0;
    bool label = false;
    for (const rf::GuiCommand& g : gui()) {
        if (g.kind == rf::GuiCommand::Kind::Texture && g.texture == "TestLocked") {
            ++locked;
            // The marker is centred on the target, with 32 and 24 as half its width and height.
            // Subtracting the projected y from the screen height 720 turns a coordinate counted
            // from the bottom into one counted from the top.
            EXPECT_FLOAT_EQ(g.rect.x, 640.0f - 32.0f);
            EXPECT_FLOAT_EQ(g.rect.y, 720.0f - 360.0f - 24.0f);
        }
        if (g.kind == rf::GuiCommand::Kind::Texture && g.texture == "TestLockOn") ++lockable;
        if (g.kind == rf::GuiCommand::Kind::Label) {
            label = true;
            // 57.9 m is cut to 57, not rounded to 58.
            EXPECT_EQ(g.text, "Tank 57m.");
            // The label starts 40 pixels to the right of the target's screen x of 640.
            EXPECT_FLOAT_EQ(g.rect.x, 680.0f);
            EXPECT_FLOAT_EQ(g.rect.width, 200.0f);
        }
    }
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(lockable, 2) << "both lockable objects get the lock-on marker";
    EXPECT_TRUE(label);
}

TEST_F(LauncherTest, TheCrosshairMovesAFifthOfTheWayEachDrawAndNothingDrawsWhileInactive) {
    camera();
    WS_WeaponLauncher* gun = launcher([&](WS_WeaponLauncher& l) {
        l.OnActive = true;
        l.ShowCrosshair = true;
        l.CrosshairTexture.assign("TestCrosshair", world->content().assets().acquire("textures", "TestCrosshair"));
        // Nothing stands ahead, so the aim point lies 50 m out on the camera's axis and projects
        // to the screen centre.
        l.MaxAimRange = 50;
    });
    frames(1);
    // gui() has to hold the commands of the last frame alone, since the checks after the next
    // steps read index 0 again and then expect it to be empty.
    ASSERT_EQ(gui().size(), 1u);
    // From (0, 0) a fifth of the way to the screen centre (640, 360).
    EXPECT_NEAR(gui()[0].rect.x, 128.0f - 16.0f, 0.01f);
    // 72 is a fifth of 360, counted from the bottom. It is flipped against the height 720 and
    // shifted by half of the 32-pixel crosshair.
    EXPECT_NEAR(gui()[0].rect.y, 720.0f - 72.0f - 16.0f, 0.01f);
    frames(1);
    // The second draw starts from 128: 128 + 0.2 x 512 = 230.4, less 16 gives 214.4.
    EXPECT_NEAR(gui()[0].rect.x, 128.0f + 0.2f * (640.0f - 128.0f) - 16.0f, 0.01f);
    gun->OnActive = false;
    frames(1);
    EXPECT_TRUE(gui().empty());
}

TEST_F(LauncherTest, BadContentLogsOneLineAndThePlayGoesOn) {
    struct Case {
        const char* name;
        void (*setup)(WS_WeaponLauncher&);
        const char* logText;
        int projectilesAfterThreeCalls;
    };
    // Lambdas without captures convert to the plain function pointers in Case. The three Shoot
    // calls fall into one frame, so a working limit lets one projectile out, while a rate of -1
    // holds nothing back and gives three.
    const Case cases[] = {
        {"no template", [](WS_WeaponLauncher& l) { l.Missile = {}; }, "no Missile template", 0},
        {"negative fire rate", [](WS_WeaponLauncher& l) { l.FireRate = -1.0f; }, "FireRate -1 is not above 0", 3},
        {"empty magazine size", [](WS_WeaponLauncher& l) { l.AmmoMax = 0; }, "AmmoMax 0 is not above 0", 1},
        {"zero reload time", [](WS_WeaponLauncher& l) { l.ReloadTime = 0.0f; }, "ReloadTime 0 is not above 0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WS_WeaponLauncher* gun = launcher([&](WS_WeaponLauncher& l) { c.setup(l); });
        frames(30);
        for (int i = 0; i < 3; ++i) gun->Shoot();
        EXPECT_EQ(static_cast<int>(dummies().size()), c.projectilesAfterThreeCalls);
        // The cases share one world and one log, so each needs a text of its own. One line after
        // three calls shows that the message is not repeated.
        EXPECT_EQ(logLines(c.logText), 1);
        // Compared as std::string, because == on two char pointers compares addresses. Only one of
        // the three calls gets past the fire-rate limit, so the magazine drops by one, from 10 to
        // 9.
        if (c.name == std::string("no template")) {
            EXPECT_EQ(gun->Ammo, 9) << "ammunition is still taken";
        }
        for (rf::SceneObject* d : dummies()) world->destroy(d);
        world->destroy(&gun->object().root());
        frames(1);
    }
}

TEST_F(LauncherTest, AGoneLaunchPointFiresFromTheLauncherWithOneLogLine) {
    rf::SceneObject* tank = object("Tank", rf::Vec3(0.0f));
    rf::SceneObject* point = object("Outer", {3, 0, 0}, tank);
    WS_WeaponLauncher* gun = make<WS_WeaponLauncher>("Gun", {0, 1, 0}, [&](WS_WeaponLauncher& l) {
        l.Missile = tmpl("Weapons/Dummy");
        l.FireRate = 0.001f;
        l.MissileOuter.emplace_back(point);
    }, tank);
    // The launcher's MissileOuter keeps its entry for the point, but the object behind it goes
    // away.
    world->destroy(point);
    frames(2);
    gun->Shoot();
    frames(1);
    gun->Shoot();
    ASSERT_EQ(dummies().size(), 2u);
    // This is the gun's own position, not the (3, 0, 0) of the lost point. Both shots take this
    // way out, yet the log line appears once.
    EXPECT_EQ(dummies()[0]->transform().position(), rf::Vec3(0, 1, 0));
    EXPECT_EQ(logLines("launch point 0 is gone"), 1);
}

}  // namespace
}  // namespace weapons_test
