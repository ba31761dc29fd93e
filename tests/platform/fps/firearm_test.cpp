// Firearm: magazine, reserve and reloads; fire modes and the rate of fire; where shots go by
// layer; the order of the calls into the game; aiming; projectiles.

#include "fps_test_util.hpp"
#include "platform/audio/audio.hpp"
#include "platform/widgets/camera.hpp"

namespace rf::test {
namespace {

// A player on the ground with two guns, the first one drawn. Only that first gun carries the
// TestShell, so shell lines in the journal come from it alone.
class FirearmTest : public FpsTest {
protected:
    FirearmTest() {
        ground();
        rig = makePlayer({0, 0, 0}, {GunSetup{"AK47"}, GunSetup{"Pistol"}});
        gun = rig.guns[0];
        shell = gun->object().addComponent<TestShell>();
        shell->journal = &journal;
        frames(1);
    }
    // One pull of the trigger (a frame with firePress), then the trigger released.
    void pull() {
        rig.input().firePress = true;
        rig.input().fireHold = true;
        frames(1);
        rig.input().firePress = false;
        rig.input().fireHold = false;
        frames(1);
    }
    // Takes a pointer to a member, so one helper serves every on/off control. The field is cleared
    // without running a frame: the weapon sees the release only when the caller steps the world
    // next.
    void press(bool FpsInput::*field) {
        rig.input().*field = true;
        frames(1);
        rig.input().*field = false;
    }
    // Journal lines starting with `prefix`.
    int count(const std::string& prefix) const {
        int n = 0;
        // rfind with a start position of 0 can match only at the beginning of the line, and the
        // comparison adds 1 or 0.
        for (const auto& l : journal) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    PlayerRig rig;
    Firearm* gun = nullptr;
    TestShell* shell = nullptr;
};

TEST_F(FirearmTest, ReloadsMoveWhatTheReserveHoldsWhenTheyEnd) {
    struct Case {
        const char* name;
        int ammo;
        int reserve;
        bool starts;
        int ammoAfter;
        int reserveAfter;
    };
    // A reload moves the smaller of the free space and the reserve: 3 of 10 rounds with 20 in
    // reserve takes 7 and leaves 13, while 3 with a reserve of 4 takes all four and stops at 7.
    const Case cases[] = {
        {"a part-empty magazine fills up", 3, 20, true, 10, 13},
        {"a short reserve fills it part way", 3, 4, true, 7, 0},
        {"an empty magazine from a small reserve", 0, 5, true, 5, 0},
        {"a full magazine does not reload", 10, 20, false, 10, 20},
        {"an empty reserve cannot reload", 3, 0, false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        gun->ammoInMagazine = c.ammo;
        gun->reserveAmmo = c.reserve;
        // Only the pressed control may start a reload here; an empty magazine must not do so by
        // itself.
        gun->autoReload = false;
        press(&FpsInput::reloadPress);
        EXPECT_EQ(gun->reloading(), c.starts);
        seconds(gun->reloadTime - 0.1f);
        EXPECT_EQ(gun->ammoInMagazine, c.ammo) << "rounds go in at the end";
        seconds(0.2f);
        EXPECT_FALSE(gun->reloading());
        EXPECT_EQ(gun->ammoInMagazine, c.ammoAfter);
        EXPECT_EQ(gun->reserveAmmo, c.reserveAfter);
        // The shell is told twice, at the start and at the end of a reload. A reload that never
        // starts tells it nothing.
        EXPECT_EQ(journal, (c.starts ? Journal{"shell reload", "shell reload"} : Journal{}));
    }
}

TEST_F(FirearmTest, NoShotLeavesDuringAReload) {
    gun->ammoInMagazine = 5;
    ASSERT_TRUE(gun->Reload());
    pull();
    EXPECT_EQ(gun->shotsFired(), 0);
    EXPECT_EQ(gun->ammoInMagazine, 5);
}

TEST_F(FirearmTest, SwitchingWeaponsCancelsAReloadWithoutMovingRounds) {
    gun->ammoInMagazine = 2;
    ASSERT_TRUE(gun->Reload());
    rig.holder->startSequence(rig.holder->selectWeapon(1, false, false));
    // Three seconds are longer than the reload would have taken, so a reload still running unseen
    // would have moved its rounds by now.
    seconds(3);
    EXPECT_FALSE(gun->reloading());
    EXPECT_EQ(gun->ammoInMagazine, 2);
    EXPECT_EQ(gun->reserveAmmo, 20);
    EXPECT_EQ(journal, Journal{"shell reload"}) << "only the start of the reload was reached";
}

TEST_F(FirearmTest, AnEmptyMagazineClicksAndReloadsByItself) {
    gun->ammoInMagazine = 0;
    pull();
    EXPECT_EQ(gun->shotsFired(), 0);
    EXPECT_TRUE(gun->reloading());
    // Past the end of the reload that the empty pull started. The magazine is full again without
    // reloadPress being used.
    seconds(1.1f);
    EXPECT_EQ(gun->ammoInMagazine, 10);

    // Drawing an empty weapon reloads it as well.
    rig.guns[1]->ammoInMagazine = 0;
    rig.holder->startSequence(rig.holder->selectWeapon(1, false, false));
    seconds(1.0f);
    EXPECT_TRUE(rig.guns[1]->reloading());
}

TEST_F(FirearmTest, FireModesSetHowManyShotsAPullFires) {
    struct Case {
        FireMode mode;
        float hold;  // seconds the trigger is held
        int shots;
    };
    // An automatic weapon fires on the press and then every 0.1 s: a hold of 0.95 s gives shots at
    // 0.0 to 0.9, ten in all, and 0.25 s gives three.
    for (const Case c : {Case{FireMode::Semi, 1.0f, 1}, Case{FireMode::Burst, 1.0f, 3}, Case{FireMode::Auto, 0.95f, 10},
                         Case{FireMode::Auto, 0.25f, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        gun->fireModes = {c.mode};
        // 30 rounds are more than any row fires, so the magazine never limits the count.
        // shotsFired() runs on across rows, hence the difference taken below.
        gun->ammoInMagazine = 30;
        gun->magazineSize = 30;
        const int before = gun->shotsFired();
        rig.input().fireHold = true;
        rig.input().firePress = true;
        frames(1);
        rig.input().firePress = false;
        // The frame with firePress is already part of the hold, so it is taken off.
        seconds(c.hold - FpsTest::kFrame);
        rig.input().fireHold = false;
        // Shots that went on after the release would be counted too.
        seconds(0.5f);
        EXPECT_EQ(gun->shotsFired() - before, c.shots);
        EXPECT_EQ(gun->ammoInMagazine, 30 - c.shots);
    }
}

TEST_F(FirearmTest, PullsFasterThanTheFireRateAreDropped) {
    gun->fireRate = 0.5f;
    for (int i = 0; i < 6; ++i) pull();  // six pulls in 0.2 s
    // Early pulls are dropped, not saved up: after the half second it takes a new pull to fire the
    // second shot.
    EXPECT_EQ(gun->shotsFired(), 1);
    seconds(0.5f);
    pull();
    EXPECT_EQ(gun->shotsFired(), 2);
}

TEST_F(FirearmTest, TheFireModeButtonCyclesTheWeaponsModes) {
    gun->fireModes = {FireMode::Auto, FireMode::Burst, FireMode::Semi};
    EXPECT_EQ(gun->fireMode(), FireMode::Auto);
    press(&FpsInput::fireModePress);
    EXPECT_EQ(gun->fireMode(), FireMode::Burst);
    // The first press goes from Auto to Burst. These two go on to Semi and then wrap round to the
    // first mode.
    press(&FpsInput::fireModePress);
    press(&FpsInput::fireModePress);
    EXPECT_EQ(gun->fireMode(), FireMode::Auto);
}

TEST_F(FirearmTest, ShotsReachReceiversOnlyOnTheEnemyHitLayer) {
    struct Case {
        const char* name;
        int layer;
        bool trigger;
        bool reached;
    };
    const Case cases[] = {
        {"a hit volume on layer 22", kEnemyHitLayer, false, true},
        {"a trigger hit volume on layer 22", kEnemyHitLayer, true, true},
        {"a solid receiver on another layer", 3, false, false},
        {"a trigger on another layer is passed through", 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReceiver* r = receiver("Volume", {0, 0.65f, 8}, c.layer, c.trigger);
        // Stands right behind the first receiver on the line of fire, to show whether the shot
        // went on.
        TestReceiver* behind = receiver("Behind", {0, 0.65f, 12});
        seconds(0.2f);  // past the rate of fire
        pull();
        EXPECT_EQ(r->calls.size(), c.reached ? 1u : 0u);
        if (c.reached) {
            const TestReceiver::Call& call = r->calls[0];
            EXPECT_FLOAT_EQ(call.damage, gun->damage);
            EXPECT_NEAR(glm::length(call.dir - kForward), 0.0f, 1e-4f);
            // The position passed on is the shooter's, not the point of impact.
            EXPECT_EQ(call.pos, rig.object().transform().position());
            EXPECT_EQ(call.attacker.get(), &rig.object());
            EXPECT_TRUE(call.isPlayer);
            EXPECT_FALSE(call.isExplosion);
        }
        // Only the trigger on another layer lets the shot through. A hit volume takes it, and a
        // solid collider stops it without being damaged.
        EXPECT_EQ(behind->calls.size(), c.trigger && !c.reached ? 1u : 0u) << "what the shot went on to";
        // Both receivers go before the next row, or they would stand in the way of its shot.
        world.destroy(&r->object());
        world.destroy(&behind->object());
        frames(1);
    }
}

TEST_F(FirearmTest, AWallStopsAShotAndThePlayersOwnBodyNever) {
    // Placed between the player's view and the target. Being a child of the player is what makes
    // the shot ignore it.
    TestReceiver* own = receiver("OwnHitBox", {0, 0.65f, 0.3f});
    own->object().transform().setParent(&rig.object().transform());
    TestReceiver* target = receiver("Target", {0, 0.65f, 8});
    frames(2);
    pull();
    EXPECT_TRUE(own->calls.empty());
    EXPECT_EQ(target->calls.size(), 1u);
    // The wall stands at z = 5 and the target at z = 8, so the count of one from the first pull
    // must not grow.
    box("Wall", {0, 1.5f, 5}, {4, 3, 0.5f});
    frames(2);
    pull();
    seconds(0.2f);
    pull();
    EXPECT_EQ(target->calls.size(), 1u);
}

TEST_F(FirearmTest, VehiclesPropsAndBodiesTakeShotsOnAnyLayer) {
    SceneObject* vehicle = object("Vehicle", {0, 0, 8});
    auto* v = vehicle->addComponent<TestVehicle>();
    SceneObject* hull = box("Hull", {0, 1.65f, 8}, {2, 1, 2});
    // The shot hits the hull, a child object, and the damage has to find its way up to the vehicle
    // on the parent.
    hull->transform().setParent(&vehicle->transform());
    frames(2);
    pull();
    EXPECT_EQ(v->calls, std::vector<float>{gun->damage});

    // All three targets use the same spot, so each is destroyed before the next one is placed.
    world.destroy(vehicle);
    SceneObject* barrel = box("Barrel", {0, 1.65f, 8}, {1, 1, 1});
    auto* prop = barrel->addComponent<ExplosiveProp>();
    prop->hitPoints = 100;
    frames(2);
    seconds(0.2f);
    pull();
    EXPECT_FLOAT_EQ(prop->hitPoints, 100 - gun->damage);

    world.destroy(barrel);
    SceneObject* crate = box("Crate", {0, 1.65f, 8}, {1, 1, 1});
    auto* body = crate->addComponent<RigidBody>();
    // Keeps the crate at the height of the shot while the frames before the pull run.
    body->useGravity = false;
    gun->hitForce = 5;
    frames(2);
    seconds(0.2f);
    pull();
    EXPECT_GT(body->velocity().z, 1.0f);
}

TEST_F(FirearmTest, EachShotCallsTheGameInItsOrder) {
    int alerts = 0;
    fps.hooks.onFirstShot = [&](Firearm& f) {
        ++alerts;
        journal.push_back("first shot " + f.object().name());
    };
    receiver("Enemy", {0, 0.65f, 8});
    frames(2);
    pull();
    seconds(0.2f);
    pull();
    // The order is the point of this test: damage to the target, then the first-shot hook, then
    // the belt with the rounds left, then the launcher. The second shot repeats this without the
    // hook, and the belt goes from 9 to 8.
    EXPECT_EQ(journal, (Journal{"damage Enemy 10", "first shot AK47", "belt 9", "launcher",  //
                                "damage Enemy 10", "belt 8", "launcher"}));
    EXPECT_EQ(alerts, 1);

    // Every weapon alerts once on its own first shot.
    rig.holder->startSequence(rig.holder->selectWeapon(1, false, false));
    // Time for the switch to finish, so that the pull reaches the pistol and not the first gun.
    seconds(1.5f);
    pull();
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(count("first shot Pistol"), 1);
}

TEST_F(FirearmTest, AimingNarrowsTheViewTheSpreadAndTheTurnRate) {
    gun->spread = 3;
    gun->aimSpread = 0.5f;
    // Half of the normal 60 degrees, which is why the turn rate is expected to halve as well.
    gun->zoomFov = 30;
    Camera* cam = rig.head->getComponent<Camera>();
    rig.input().zoomHold = true;
    seconds(1);
    EXPECT_TRUE(gun->aiming());
    EXPECT_NEAR(cam->fieldOfView, 30.0f, 0.5f);
    EXPECT_FLOAT_EQ(gun->currentSpread(), 0.5f);
    rig.input().lookX = 1;
    const float yaw = rig.look->yaw();
    frames(10);
    EXPECT_NEAR(rig.look->yaw() - yaw, 10 * rig.look->sensitivity * 0.5f, 0.1f) << "half the view, half the turn";
    // Resets every control at once, so the turning ends together with the aiming.
    rig.input() = FpsInput{};
    seconds(1);
    EXPECT_FALSE(gun->aiming());
    EXPECT_NEAR(cam->fieldOfView, 60.0f, 0.5f);
    EXPECT_FLOAT_EQ(gun->currentSpread(), 3.0f);
}

TEST_F(FirearmTest, SpreadBloomsWithEachShotAndSettles) {
    gun->spread = 1;
    gun->spreadPerShot = 0.5f;
    gun->maxBloom = 1.2f;
    gun->bloomRecovery = 2;
    gun->fireRate = 0.05f;
    gun->fireModes = {FireMode::Auto};
    rig.input().fireHold = true;
    frames(1);
    // One shot gives 1 + 0.5 = 1.5; the slightly lower bound leaves room for the recovery within
    // the same frame.
    EXPECT_GT(gun->currentSpread(), 1.4f);
    frames(12);
    rig.input().fireHold = false;
    // The bloom stops growing at 1.2, so the spread peaks at 1 + 1.2 = 2.2. The tolerance covers
    // the recovery since the last shot.
    EXPECT_NEAR(gun->currentSpread(), 2.2f, 0.1f) << "capped at maxBloom";
    // Recovery is 2 per second, so the 1.2 of bloom is gone well within this second.
    seconds(1);
    EXPECT_FLOAT_EQ(gun->currentSpread(), 1.0f);
}

TEST_F(FirearmTest, ShotsReloadsAndClicksPlayTheirClipsOnTheWeapon) {
    const auto clip = [&](const char* name) {
        AudioClip c;
        c.assign(name, world.content().assets().acquire("clips", name));
        return c;
    };
    gun->fireSound = clip("FpsRifleShot");
    gun->reloadSound = clip("FpsReload");
    gun->emptySound = clip("FpsEmptyClick");
    auto* source = gun->object().addComponent<AudioSource>();
    struct Case {
        const char* name;
        int ammo;
        int reserve;
        bool FpsInput::*control;
        double length;  // of the clip that plays
    };
    // The lengths tell the clips apart, since the source only says whether it is playing. The
    // empty click has no reserve either, so no automatic reload can start and cover it with its
    // longer clip.
    const Case cases[] = {
        {"a shot", 5, 5, &FpsInput::firePress, 0.35},
        {"a reload", 5, 5, &FpsInput::reloadPress, 1.6},
        {"an empty click", 0, 0, &FpsInput::firePress, 0.12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Silences the previous row, so that isPlaying() speaks only for the clip started by this
        // one.
        source->stop();
        gun->ammoInMagazine = c.ammo;
        gun->reserveAmmo = c.reserve;
        seconds(0.2f);
        press(c.control);
        EXPECT_TRUE(source->isPlaying());
        seconds(static_cast<float>(c.length) + 0.05f);
        EXPECT_FALSE(source->isPlaying()) << "the clip was longer than it should be";
        seconds(1.6f);  // any reload ends
    }
}

TEST_F(FirearmTest, AWeaponAwayFromAnyPlayerSaysSoOnceAndNeverFires) {
    auto* stray = object("StrayGun", {0, 1, 0})->addComponent<Firearm>();
    frames(10);
    EXPECT_FALSE(stray->Fire());
    // Ten frames and a refused Fire() together leave a single line, so a misplaced weapon does not
    // flood the log.
    EXPECT_EQ(logLines("StrayGun: not below an FpsPlayer"), 1);
}

TEST_F(FirearmTest, AProjectileWeaponLaunchesItsTemplateAlongTheView) {
    gun->projectile = SpawnTemplate("Fps/Bullet", &world.content());
    // Turned and tilted away from the default view, so a projectile sent along the world's z axis
    // would fail the check.
    rig.look->setAngles(30, 10);
    frames(1);
    pull();
    SceneObject* shot = world.find("/Bullet");
    ASSERT_NE(shot, nullptr);
    // Both directions have unit length, so a dot product above 0.9999 means they differ by less
    // than about 0.8 degrees.
    EXPECT_GT(glm::dot(shot->transform().forward(), rig.head->transform().forward()), 0.9999f);
    EXPECT_EQ(gun->ammoInMagazine, 9);
}

}  // namespace
}  // namespace rf::test
