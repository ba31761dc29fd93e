// Enemy vehicles and their wrecks: the start sequence, the fire timer, the health bar, the
// destruction that happens once, and the wreck that throws off its wheels.

#include "mission/destroy_this.hpp"
#include "mission/enemy_vahicle_controller.hpp"
#include "platform/waypoints/waypoints.hpp"
#include "weapons_fixture.hpp"

namespace weapons_test {
namespace {

// truck() wires a vehicle by hand, while its bar, wreck, explosion and projectiles come from
// templates. No mission controller or Level_Manager is set up, so the log lines about their
// absence show how far a vehicle's sequence got.
class VehicleTest : public WeaponsTest {
protected:
    // A truck on a two-waypoint path with a gun that fires Dummy projectiles, a canvas for its
    // health bar and the player to aim at.
    Enemy_VahicleController* truck(float alertDelay = 2.0f, float fireDelay = 3.0f) {
        player({0, 0, 40});
        rf::SceneObject* canvas = object("Canvas", rf::Vec3(0.0f));
        canvas->addComponent<rf::Canvas>();
        rf::SceneObject* path = object("Path", rf::Vec3(0.0f));
        object("W0", {0, 0, 0}, path);
        object("W1", {0, 0, 10}, path);
        rf::PathContainer* route = path->addComponent<rf::PathContainer>();
        rf::SceneObject* root = object("Truck", rf::Vec3(0.0f));
        root->setTag("Enemy");
        // Inactive while components are added and fields filled, so nothing starts with half of
        // its references empty.
        root->setActive(false);
        rf::PathMover* mover = root->addComponent<rf::PathMover>();
        mover->path = rf::Ref<rf::PathContainer>(route);
        mover->speed = 5.0f;
        rf::SceneObject* gun = object("Gun", {0, 2, 0}, root);
        WS_WeaponLauncher* launcher = gun->addComponent<WS_WeaponLauncher>();
        launcher->Missile = tmpl("Weapons/Dummy");
        // The magazine cannot run dry, which leaves fireDelay to set the rhythm of the shots.
        launcher->InfinityAmmo = true;
        Enemy_VahicleController* v = root->addComponent<Enemy_VahicleController>();
        v->AlertDelay = alertDelay;
        v->fireDelay = fireDelay;
        v->WeaponLauncher = rf::Ref<WS_WeaponLauncher>(launcher);
        v->GunTransform = rf::Ref<rf::SceneObject>(gun);
        v->MainCanvas = rf::Ref<rf::SceneObject>(canvas);
        v->EnemyHealthObj = tmpl("Vehicles/HealthBar");
        v->DeadVahicle = tmpl("Vehicles/Wreck");
        v->Explosion = tmpl("Vehicles/Explosion");
        root->setActive(true);
        return v;
    }
    // Looks the bar up on each call, so it gives null once the bar is destroyed. An inactive bar
    // is found too.
    rf::SceneObject* healthPanel() const { return world->find("/Canvas/HealthBar"); }
    float fill() const {
        // The fill image is the second child, so the order of children in the HealthBar template
        // matters. The panel must exist, as the lookup is not checked for null.
        return healthPanel()->children()[1]->getComponent<rf::Image>()->fillAmount();
    }
};

TEST_F(VehicleTest, TheVehicleWaitsThenDrivesAndWithoutAMissionControllerSaysSo) {
    Enemy_VahicleController* v = truck(2.0f);
    rf::PathMover* mover = v->object().getComponent<rf::PathMover>();
    seconds(1.9f);
    EXPECT_FALSE(mover->isMoving());
    seconds(0.2f);
    EXPECT_TRUE(mover->isMoving());
    EXPECT_EQ(logLines("no mission controller"), 0);
    // The message has to come between 2.1 and 4.1 s, and just once. Level_Manager is absent too,
    // but its line belongs to the vehicle's death.
    seconds(2.0f);
    EXPECT_EQ(logLines("no mission controller: the player gets no rocket launcher"), 1);
    EXPECT_EQ(logLines("no Level_Manager"), 0);
}

TEST_F(VehicleTest, AFiringVehicleTurnsItsGunAndShootsEveryFireDelay) {
    Enemy_VahicleController* v = truck(0.0f, 1.0f);
    frames(1);
    // Twice the fireDelay passes without a shot, because the fire timer waits for the firing
    // point.
    seconds(2.0f);
    EXPECT_EQ(countNamed("Dummy"), 0) << "no shot before the firing point";
    call(*v, "VahicleReachedToPointOfFire");
    std::vector<float> shots;
    const float start = now();
    int seen = 0;
    while (now() - start < 3.5f) {
        frames(1);
        // A count above the highest so far marks a shot. This relies on the projectiles outliving
        // the loop.
        if (countNamed("Dummy") > seen) {
            seen = countNamed("Dummy");
            shots.push_back(now() - start);
        }
    }
    // Shots fall at about 1, 2 and 3 s; a fourth would need 4 s, and the loop ends at 3.5.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NEAR(shots[0], 1.0f, 2 * kFrame);
    EXPECT_NEAR(shots[1] - shots[0], 1.0f, 2 * kFrame);
    const rf::Vec3 toPlayer = glm::normalize(rf::Vec3(0, 0, 40) - v->GunTransform->transform().position());
    // 0.99 allows about 8 degrees, so the gun may aim at a point somewhat above the player's feet,
    // which toPlayer uses.
    EXPECT_GT(glm::dot(v->GunTransform->transform().forward(), toPlayer), 0.99f);
}

TEST_F(VehicleTest, AHitShowsTheBarForOneAndAHalfSecondsAndASecondHitRestartsIt) {
    Enemy_VahicleController* v = truck();
    frames(1);
    ASSERT_NE(healthPanel(), nullptr);
    EXPECT_FALSE(healthPanel()->activeSelf());
    // Health starts at 100, so 40 damage leaves 0.6 of the bar and the later 10 leave 0.5. This
    // hit arrives by method name, the next by a direct call.
    call(*v, "ApplyDamage", {rf::Value{40.0f}});
    frames(1);
    EXPECT_TRUE(healthPanel()->activeSelf());
    EXPECT_FLOAT_EQ(fill(), 0.6f);
    seconds(1.0f);
    v->ApplyDamage(10.0f);
    // Now 2 s after the first hit, which alone would have hidden the bar at 1.5 s, but only 1 s
    // after the second.
    seconds(1.0f);
    EXPECT_TRUE(healthPanel()->activeSelf()) << "the second hit restarted the 1.5 s";
    EXPECT_FLOAT_EQ(fill(), 0.5f);
    seconds(0.6f);
    EXPECT_FALSE(healthPanel()->activeSelf());
    EXPECT_FALSE(v->healthShown());
}

TEST_F(VehicleTest, TheKillingHitDestroysTheVehicleOnceWithItsWreckAndExplosion) {
    Enemy_VahicleController* v = truck();
    frames(1);
    // v and mover dangle once the next frame has removed the vehicle, so they are read before it;
    // afterwards this reference is asked.
    rf::Ref<rf::SceneObject> vehicle(&v->object());
    rf::PathMover* mover = v->object().getComponent<rf::PathMover>();
    v->ApplyDamage(150.0f);
    v->ApplyDamage(30.0f);
    EXPECT_TRUE(v->dead());
    // 100 - 150 = -50, with no clamp at 0. Counting the second hit would give -80.
    EXPECT_FLOAT_EQ(v->enemyHealth, -50.0f) << "the second hit in the same frame is ignored";
    EXPECT_EQ(countNamed("Wreck"), 1);
    EXPECT_EQ(countNamed("Explosion"), 1);
    EXPECT_FALSE(mover->enabled()) << "the vehicle stops";
    frames(1);
    EXPECT_FALSE(vehicle);
    EXPECT_EQ(healthPanel(), nullptr) << "the bar goes with the vehicle";
    // A living truck with these delays logs this line within 4.1 s, so 5 s without it show that
    // the sequence ended.
    seconds(5.0f);
    EXPECT_EQ(logLines("no mission controller"), 0) << "its sequences stopped with it";
}

TEST_F(VehicleTest, AWreckThrowsOffItsWheelsAndIsGoneWithThemAfterDestoryTime) {
    rf::SceneObject* wreck = world->spawn(tmpl("Vehicles/Wreck"), {5, 0, 5}, rf::identityQuat());
    ASSERT_NE(wreck, nullptr);
    rf::Ref<rf::SceneObject> wheel(&wreck->transform().find("WheelL")->object());
    frames(1);
    EXPECT_EQ(wheel->parent(), nullptr);
    EXPECT_EQ(wheel->transform().position(), rf::Vec3(4, -0.5f, 5)) << "detached where it stood";
    // The wheel is no longer a child of the wreck, so destroying the wreck alone would leave it
    // behind; it has to go at about 5 s as well.
    seconds(4.8f);
    EXPECT_TRUE(wheel);
    seconds(0.3f);
    EXPECT_FALSE(wheel);
    EXPECT_EQ(countNamed("Wreck"), 0);
}

TEST_F(VehicleTest, MissingContentIsLoggedAndTheVehicleStillTakesDamage) {
    rf::SceneObject* root = object("Bare", rf::Vec3(0.0f));
    root->setActive(false);
    Enemy_VahicleController* v = root->addComponent<Enemy_VahicleController>();
    v->fireDelay = 0.0f;
    root->setActive(true);
    frames(1);
    call(*v, "VahicleReachedToPointOfFire");
    // Several frames run so that a message repeated per frame would push its count above 1.
    frames(5);
    EXPECT_EQ(logLines("no PathMover"), 1);
    EXPECT_EQ(logLines("no WeaponLauncher"), 1);
    EXPECT_EQ(logLines("no health-bar panel"), 1);
    EXPECT_EQ(logLines("fireDelay 0 is not above 0"), 1);
    // Exactly 100 brings health to 0, which already counts as dead.
    v->ApplyDamage(100.0f);
    EXPECT_EQ(logLines("no Level_Manager: the vehicle's death is not counted"), 1);
    frames(1);
}

}  // namespace
}  // namespace weapons_test
