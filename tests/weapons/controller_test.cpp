// The weapon controller, the AI aimer and the input handle.

#include "weapons/ws_ai_look.hpp"
#include "weapons/ws_gun_handdle.hpp"
#include "weapons/ws_weapon_controller.hpp"
#include "weapons_fixture.hpp"

namespace weapons_test {
namespace {

// Builds a turret with three launchers and checks how the controller, the input handle and the AI
// aimer choose, activate and fire them. armed() stores the launchers in hierarchy order and
// active() reads their flags in that order, so results compare index by index. Flags settle when
// frames run, so tests step the world before reading them. armed() only appends to the shared
// launcher list, so a test that builds a second turret has to clear it first.
class ControllerTest : public WeaponsTest {
protected:
    // An armed object with three launchers below it (the second one a grandchild).
    WS_WeaponController* armed(const rf::Vec3& at = rf::Vec3(0.0f), int current = 0) {
        rf::SceneObject* root = object("Turret", at);
        // Kept inactive until the tags, crosshair flag and index are set, so the controller wakes
        // with its final settings.
        root->setActive(false);
        for (int i = 0; i < 3; ++i) {
            rf::SceneObject* mount = object("Mount" + std::to_string(i), at, root);
            // Launcher 1 sits one level deeper, which makes the controller search below its direct
            // children.
            rf::SceneObject* holder = i == 1 ? object("Deep", at, mount) : mount;
            WS_WeaponLauncher* l = holder->addComponent<WS_WeaponLauncher>();
            l->Missile = tmpl("Weapons/Dummy");
            l->InfinityAmmo = true;
            l->FireRate = 0.05f;
            launchers.push_back(l);
        }
        WS_WeaponController* c = root->addComponent<WS_WeaponController>();
        c->TargetTag = {"Player"};
        c->ShowCrosshair = true;
        c->CurrentWeapon = current;
        root->setActive(true);
        return c;
    }
    std::vector<bool> active() const {
        std::vector<bool> out;
        for (WS_WeaponLauncher* l : launchers) out.push_back(l->OnActive);
        return out;
    }
    std::vector<WS_WeaponLauncher*> launchers;
};

TEST_F(ControllerTest, TheControllerListsItsLaunchersAndKeepsOnlyTheCurrentOneActive) {
    WS_WeaponController* c = armed(rf::Vec3(0.0f), 1);
    ASSERT_EQ(c->WeaponLists.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(c->WeaponLists[i].get(), launchers[i]) << "hierarchy order";
    frames(1);
    EXPECT_EQ(active(), (std::vector<bool>{false, true, false}));
    for (WS_WeaponLauncher* l : launchers) {
        EXPECT_EQ(l->TargetTag, std::vector<std::string>{"Player"});
        EXPECT_TRUE(l->ShowCrosshair);
    }
    EXPECT_EQ(c->GetCurrentWeapon(), launchers[1]);
    EXPECT_EQ(call(*c, "GetCurrentWeapon"), rf::Value{launchers[1]->object().path()});
}

TEST_F(ControllerTest, LaunchingAnInvalidIndexStoresItFiresNothingAndLeavesNoLauncherActive) {
    WS_WeaponController* c = armed();
    frames(2);
    // Valid indices are 0 to 2; 5 is stored as given, not clamped or wrapped.
    call(*c, "LaunchWeapon", {rf::Value{5}});
    EXPECT_EQ(c->CurrentWeapon, 5);
    EXPECT_EQ(countNamed("Dummy"), 0);
    frames(1);
    EXPECT_EQ(active(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(call(*c, "HasCurrentWeapon"), rf::Value{false});
    EXPECT_EQ(call(*c, "GetCurrentWeapon"), rf::Value{std::string()});
    // A valid index recovers from the stored 5 and fires within the call, with no frame needed to
    // reactivate a launcher.
    call(*c, "LaunchWeapon", {rf::Value{2}});
    EXPECT_EQ(countNamed("Dummy"), 1);
    call(*c, "LaunchWeapon");
    EXPECT_EQ(countNamed("Dummy"), 1) << "the launcher's own fire rate applies";
}

TEST_F(ControllerTest, HoldingFire2CyclesTheLaunchersOncePerFrame) {
    WS_WeaponController* c = armed();
    WS_GunHanddle* gun = c->object().addComponent<WS_GunHanddle>();
    frames(1);
    ASSERT_EQ(gun->weapon.get(), c);
    std::vector<int> seen{c->CurrentWeapon};
    input->setVirtualButton("Fire2", true);
    for (int i = 0; i < 4; ++i) {
        frames(1);
        seen.push_back(c->CurrentWeapon);
    }
    // Released first, or the next frame would also move on from the launcher that Fire1 is meant
    // to fire.
    input->setVirtualButton("Fire2", false);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
    input->setVirtualButton("Fire1", true);
    frames(1);
    EXPECT_EQ(countNamed("Dummy"), 1) << "Fire1 fires the current launcher";
}

TEST_F(ControllerTest, TheAiAimerTurnsToTheNearestTargetAndFiresOnlyWhileFacingIt) {
    struct Case {
        rf::Vec3 target;
        bool firesAtOnce;
    };
    // Forward is +z, so the first target is about 9 degrees off the aim and the second 90 degrees.
    for (const Case& c : {Case{{5, 0, 30}, true}, Case{{30, 0, 0}, false}}) {
        SCOPED_TRACE(c.target.x);
        launchers.clear();
        // The decoy stands straight ahead, so picking the other target shows that distance
        // decides, not angle.
        rf::SceneObject* far = object("FarTarget", {0, 0, 500});
        far->setTag("Enemy");
        rf::SceneObject* near = object("Target", c.target);
        near->setTag("Enemy");
        WS_WeaponController* ctl = armed();
        ctl->TargetTag = {"Enemy"};
        WS_AILook* ai = ctl->object().addComponent<WS_AILook>();
        frames(6);
        EXPECT_EQ(ai->currentTarget(), near);
        EXPECT_EQ(countNamed("Dummy") > 0, c.firesAtOnce);
        seconds(2.0f);
        EXPECT_GT(countNamed("Dummy"), 0) << "after turning toward it, it fires";
        const rf::Vec3 to = glm::normalize(c.target);
        // A dot product of 0.9 allows an error of about 26 degrees.
        EXPECT_GT(glm::dot(ctl->object().transform().forward(), to), 0.9f);
        // Collected before destroying, so the root list is not walked while it changes. Clearing
        // everything also resets the missile count for the next case.
        std::vector<rf::SceneObject*> roots;
        for (auto& r : world->roots()) roots.push_back(r.get());
        for (rf::SceneObject* r : roots) world->destroy(r);
        frames(1);
    }
}

}  // namespace
}  // namespace weapons_test
