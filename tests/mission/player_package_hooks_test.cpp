/*
 * Checks what the game does when the first-person package reports a hit, a first shot or a thrown
 * grenade, and when the player taps to start. SetUp builds one small scene, and the mission
 * controller created in it installs the call-backs. Tests then either damage the player or invoke
 * a call-back directly, and read the result from the wallet, the HUD text, the tutorial panel or
 * the controller. Medikits and seen hints go through the preferences store, so their values must
 * be set before the hit.
 */
#include "core/object.hpp"
#include "economy/store_manager.hpp"
#include "economy/weapons_store_controller.hpp"
#include "enemy/enemy_controller.hpp"
#include "mission/in_game_controller.hpp"
#include "mission_fixture.hpp"
#include "platform/fps/fps.hpp"
#include "platform/widgets/text.hpp"
#include "ui/in_game_tutorial.hpp"
#include "ui/in_game_ui_controller.hpp"

using mission_test::MissionTest;

namespace {

// A player of the package, the wallet, the catalogue, the HUD, the tutorial and the mission
// controller (which installs the answers to the package's call-backs).
class HooksTest : public MissionTest {
protected:
    void SetUp() override {
        wallet = make<StoreManager>("Wallet", [](StoreManager&) {});
        make<WeaponsStoreController>("Weapons", [](WeaponsStoreController&) {});
        player = world().createObject("Player")->addComponent<rf::FpsPlayer>();
        rf::SceneObject* canvas = world().createObject("Canvas");
        grenadeText = world().createObject("GrenadeCount", canvas)->addComponent<rf::Text>();
        hud = make<InGameUIController>("Hud", [&](InGameUIController& h) { h.GrandeCount = grenadeText; }, canvas);
        rf::SceneObject* root = world().createObject("Tutorial", canvas);
        medi = world().createObject("MediPack", root);
        make<InGameTutorial>("TutorialLogic", [&](InGameTutorial& t) {
            t.PanelRoot = root;
            t.TutorialPanels = {medi};
        }, canvas);
        soldiers = {world().createObject("S1")->addComponent<Enemy_Controller>(),
                    world().createObject("S2")->addComponent<Enemy_Controller>()};
        // Comes after the wallet, HUD, tutorial and soldiers, so everything its call-backs act on
        // already exists; the frame that follows lets the new components start.
        controller = make<InGameController>("GameManager", [](InGameController&) {});
        frame();
    }
    // Dereferences the World's table of call-backs, so it may be used only after the controller
    // has installed it.
    const rf::FpsHooks& hooks() { return *rf::fpsHooks(world()); }

    StoreManager* wallet = nullptr;
    rf::FpsPlayer* player = nullptr;
    rf::Text* grenadeText = nullptr;
    InGameUIController* hud = nullptr;
    rf::SceneObject* medi = nullptr;
    std::vector<Enemy_Controller*> soldiers;
    InGameController* controller = nullptr;
};

// A hit on the player: start points, damage, medikits, level already won; what follows.
struct HitCase {
    const char* what;
    float hitPoints;
    float damage;
    int medikits;
    bool completed;
    float expectedPoints;
    // Also expected of the stored key, since showing the hint records it as seen.
    bool hintShown;
    bool failed;
};

class PlayerHits : public HooksTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(PlayerHits, FollowTheGamesRules) {
    const HitCase& c = GetParam();
    prefs.setInt("mediKitPack", c.medikits);
    player->hitPoints = c.hitPoints;
    // Set before the hit, because a level already won makes the player immune.
    controller->isMissionComplete = c.completed;
    call(*player, "ApplyDamage", {c.damage});
    frame();  // the hint opens after its zero delay
    EXPECT_FLOAT_EQ(player->hitPoints, c.expectedPoints) << c.what;
    EXPECT_EQ(medi->activeSelf(), c.hintShown) << c.what;
    EXPECT_EQ(prefs.hasKey("TutorialPanel_MediPack"), c.hintShown) << c.what;
    EXPECT_EQ(controller->isGameOver, c.failed) << c.what;
    EXPECT_EQ(player->isDead(), c.failed) << c.what;
}

// A hit of 4.5 on 5 points leaves 0.5, which is below 1, so the points become 0 and the mission
// fails. From 75 a hit of 10 leaves 65 and shows the hint only if a medikit is held; 80 is too
// high for it. After a win, 60 damage on 50 points changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerHits,
    ::testing::Values(HitCase{"wounded with a medikit", 75, 10, 1, false, 65, true, false},
                      HitCase{"wounded without a medikit", 75, 10, 0, false, 65, false, false},
                      HitCase{"a graze above 70", 100, 20, 3, false, 80, false, false},
                      HitCase{"below 1 counts as dead", 5, 4.5f, 1, false, 0, false, true},
                      HitCase{"after the last enemy died", 50, 60, 1, true, 50, false, false}));

TEST_F(HooksTest, TheMedikitHintShowsOnceEver) {
    prefs.setInt("mediKitPack", 2);
    player->ApplyDamage(40);
    frame();
    ASSERT_TRUE(medi->activeSelf());
    // Closes the panel so that the next hit could open it again; the stored key is what prevents
    // that.
    call(*world().find("/Canvas/TutorialLogic")->getComponent<InGameTutorial>(), "DisableTutorialPanel");
    player->ApplyDamage(5);
    frame();
    EXPECT_FALSE(medi->activeSelf());
}

TEST_F(HooksTest, TheFirstShotAlertsEveryEnemy) {
    auto* gun = world().createObject("Gun")->addComponent<rf::Firearm>();
    // The call-back is invoked directly, so no shot has to be simulated.
    hooks().onFirstShot(*gun);
    for (Enemy_Controller* s : soldiers) EXPECT_TRUE(s->isAlerted());
}

TEST_F(HooksTest, EachThrownGrenadeLeavesTheStockAndTheHudCount) {
    auto* thrower = player->object().addComponent<rf::GrenadeThrower>();
    hooks().onGrenadeThrown(*thrower);
    EXPECT_EQ(wallet->GetGrenadeCount(), 1);
    EXPECT_EQ(grenadeText->text, "1");
    // One grenade is left at this point, so this call empties the stock and the next one finds
    // nothing to take.
    hooks().onGrenadeThrown(*thrower);
    hooks().onGrenadeThrown(*thrower);
    EXPECT_EQ(wallet->GetGrenadeCount(), 0) << "an empty stock stays 0";
    EXPECT_EQ(grenadeText->text, "0");
}

TEST_F(HooksTest, TheTapFadesThePlayersViewIn) {
    EXPECT_FLOAT_EQ(player->fadeAlpha(), 0.0f) << "no cover image: nothing to fade";
    rf::SceneObject* coverObject = world().createObject("Cover");
    player->fadeImage = coverObject->addComponent<rf::Image>();
    // Run again by hand because the cover image was assigned after the player had started; this
    // time there is an image to make opaque.
    player->OnBegin();
    ASSERT_FLOAT_EQ(player->fadeAlpha(), 1.0f);
    hud->TAPTOPlay();
    // The tap only starts the fade, which then needs frames to bring the alpha from 1 to 0.
    run(2.0f);
    EXPECT_FLOAT_EQ(player->fadeAlpha(), 0.0f);
}

}  // namespace
