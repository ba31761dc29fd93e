// The game hub and its listeners (menu, pause, cursor, shared tags) and the player hub with
// the integer health, in small scenes built in code.

#include <gtest/gtest.h>

#include "core/object.hpp"
#include "mission/game_manager_master.hpp"
#include "mission/game_manager_references.hpp"
#include "mission/game_manager_toggle_cursor.hpp"
#include "mission/game_manager_toggle_menu.hpp"
#include "mission/game_manager_toggle_pause.hpp"
#include "mission/player_health.hpp"
#include "mission/player_master.hpp"
#include "mission_fixture.hpp"
#include "platform/input/input.hpp"
#include "platform/widgets/text.hpp"

using mission_test::MissionTest;

namespace {

class HubTest : public MissionTest {
protected:
    // The "GameManager" object with the hub, the menu toggle and, optionally, the pause and
    // cursor listeners; the menu panel starts visible as it is left in the editor.
    void buildGameManager(bool withPause, bool withMenuPanel = true) {
        // The mapping is built in code with a single button, so these tests do not depend on the
        // shipped bindings.
        rf::LoadContext ctx("test");
        rf::InputMapping mapping =
            rf::InputMapping::fromJson(nlohmann::json::parse(R"({"buttons": {"Cancel": ["Escape"]}})"), ctx);
        // A fatal assertion leaves this helper but not the calling test, and it needs the helper
        // to return void.
        ASSERT_FALSE(ctx.failed());
        input = &rf::installInput(world(), std::move(mapping));
        menu = world().createObject("Menu");
        rf::SceneObject* gm = world().createObject("GameManager");
        // The object stays inactive until the panel is assigned and all listeners are added, so
        // they come alive together with their fields set. Activating it earlier would let the
        // toggle start without its menu.
        gm->setActive(false);
        hub = gm->addComponent<GameManager_Master>();
        toggle = gm->addComponent<GameManager_ToggleMenu>();
        if (withMenuPanel) toggle->menu = menu;
        // Without the pause listener the pointer stays null, so tests that pass false must not
        // touch it.
        if (withPause) pause = gm->addComponent<GameManager_TogglePause>();
        gm->addComponent<GameManager_ToggleCursor>();
        gm->setActive(true);
        frame();  // OnBegin
    }
    // Runs one frame with the key down and one with it up. The menu reacts to the release, so one
    // call is one toggle.
    void backKey() {
        input->setKeyState("Escape", true);
        frame();
        input->setKeyState("Escape", false);
        frame();
    }
    float timeScale() { return world().time().timeScale; }

    rf::Input* input = nullptr;
    rf::SceneObject* menu = nullptr;
    GameManager_Master* hub = nullptr;
    GameManager_ToggleMenu* toggle = nullptr;
    GameManager_TogglePause* pause = nullptr;
};

// The panel was left visible by the builder, so finding it hidden shows that the toggle hid it at
// start. That first hiding does not count as a toggle: the flag stays false and the time keeps
// running.
TEST_F(HubTest, TheMenuStartsHiddenWithTheGameRunning) {
    buildGameManager(true);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_FALSE(hub->isMenuOn);
    EXPECT_FALSE(pause->paused());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

// Back-key releases with or without the pause listener: menu, isMenuOn and time scale after.
struct BackKeyCase {
    const char* what;
    bool withPause;
    int releases;
    // Expected for both the panel and the hub's isMenuOn, which must agree.
    bool menuShown;
    float timeScale;
};

class BackKey : public HubTest, public ::testing::WithParamInterface<BackKeyCase> {};

// An odd number of releases leaves the menu open and an even number leaves it closed. The time
// scale follows the menu when the pause listener is present; without it the menu opens while the
// time stays at 1.
TEST_P(BackKey, TogglesTheMenu) {
    const BackKeyCase& c = GetParam();
    buildGameManager(c.withPause);
    for (int i = 0; i < c.releases; ++i) backKey();
    EXPECT_EQ(menu->activeSelf(), c.menuShown) << c.what;
    EXPECT_EQ(hub->isMenuOn, c.menuShown) << c.what;
    EXPECT_FLOAT_EQ(timeScale(), c.timeScale) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, BackKey,
                         ::testing::Values(BackKeyCase{"once, no pause listener", false, 1, true, 1.0f},
                                           BackKeyCase{"once, with the pause listener", true, 1, true, 0.0f},
                                           BackKeyCase{"twice, with the pause listener", true, 2, false, 1.0f},
                                           BackKeyCase{"three times", true, 3, true, 0.0f}));

// Two frames with the key down must not toggle at all, so holding the key cannot make the menu
// flicker.
TEST_F(HubTest, AHeldBackKeyTogglesOnlyOnRelease) {
    buildGameManager(true);
    input->setKeyState("Escape", true);
    frame();
    frame();
    EXPECT_FALSE(menu->activeSelf());
    input->setKeyState("Escape", false);
    frame();
    EXPECT_TRUE(menu->activeSelf());
}

// The hub's listeners run inside the call, so the results are checked without a frame in between.
// A later release must not close the menu again, or the player could return to a finished game.
TEST_F(HubTest, GameOverOpensTheMenuOnceAndTheBackKeyStopsWorking) {
    buildGameManager(true);
    hub->CallEventGameOver();
    EXPECT_TRUE(hub->isGameOver);
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    backKey();
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_TRUE(hub->isMenuOn);
}

// The flag is set by hand to stand for an open inventory. The back key is then ignored, while the
// inventory event itself still reaches the pause listener and takes the time scale from 1 to 0.
TEST_F(HubTest, TheInventoryBlocksTheBackKeyAndItsToggleStillPauses) {
    buildGameManager(true);
    hub->isInventoryUIOn = true;
    backKey();
    EXPECT_FALSE(menu->activeSelf());
    hub->CallEventInventoryUIToggle();
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    EXPECT_FALSE(menu->activeSelf()) << "the inventory toggle pauses, it does not open the menu";
}

// The hub sets isGameOver as part of raising the event to subscribers; with none, the call leaves
// it false. Code that relies on the flag therefore needs at least one listener.
TEST_F(HubTest, GameOverWithoutListenersLeavesTheFlagClear) {
    rf::SceneObject* gm = world().createObject("GameManager");
    hub = gm->addComponent<GameManager_Master>();
    hub->CallEventGameOver();
    EXPECT_FALSE(hub->isGameOver);
}

// The menu toggle event has two subscribers in this scene, pause and cursor; the menu toggle
// component is not one of them. Disabling the pause listener takes the count from 2 to 1, and
// enabling it brings it back to 2, not 3, so repeated switching does not pile up subscriptions.
TEST_F(HubTest, ADisabledListenerHearsNothing) {
    buildGameManager(true);
    pause->setEnabled(false);
    EXPECT_EQ(hub->MenuToggleSubscribers(), 1) << "only the cursor listener is left";
    backKey();
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    pause->setEnabled(true);
    EXPECT_EQ(hub->MenuToggleSubscribers(), 2);
}

// The toggle gives up before raising the hub's event, so neither the flag nor the pause changes.
// The warning is counted as a difference, so one logged during start-up does not disturb the
// check.
TEST_F(HubTest, WithoutAMenuPanelTheToggleWarnsAndChangesNothing) {
    buildGameManager(true, false);
    const int warnings = logCount("no menu panel is assigned");
    backKey();
    EXPECT_FALSE(hub->isMenuOn);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(logCount("no menu panel is assigned"), warnings + 1);
}

// A hub does exist in the scene, on another object, and the warning still appears: the hub is
// looked up on the toggle's own object. The panel is hidden by hand first, so that the call has
// something to show.
TEST_F(HubTest, AMenuToggleWithoutAHubWarnsOnceAndStillShowsTheMenu) {
    buildGameManager(false);
    rf::SceneObject* lone = world().createObject("Elsewhere");
    lone->setActive(false);
    auto* stray = lone->addComponent<GameManager_ToggleMenu>();
    rf::SceneObject* otherMenu = world().createObject("OtherMenu");
    stray->menu = otherMenu;
    lone->setActive(true);
    frame();
    EXPECT_EQ(logCount("no GameManager_Master on this object"), 1);
    otherMenu->setActive(false);
    stray->ToggleMenu();
    EXPECT_TRUE(otherMenu->activeSelf());
}

// Shared tags: content values, warnings and what is published.
struct TagCase {
    const char* playerTag;
    const char* enemyTag;
    // Whether the object tagged "Player" must be found through playerTag.
    bool playerFound;
    int warnings;
};

class SharedTags : public MissionTest, public ::testing::WithParamInterface<TagCase> {};

// The tagged object is created first, because the player is looked up as the component is created
// and no frame is run before the checks. An empty enemy tag warns but the player is still found;
// the unknown tag "Hero" finds nobody and gives no warning.
TEST_P(SharedTags, ArePublished) {
    const TagCase& c = GetParam();
    rf::SceneObject* body = world().createObject("Body");
    body->setTag("Player");
    make<GameManager_References>("GameManager", [&](GameManager_References& r) {
        r.playerTag = c.playerTag;
        r.enemyTag = c.enemyTag;
    });
    EXPECT_EQ(GameManager_References::_playerTag(), c.playerTag);
    EXPECT_EQ(GameManager_References::_enemyTag(), c.enemyTag);
    EXPECT_EQ(GameManager_References::_player().get(), c.playerFound ? body : nullptr);
    // This text is part of both tag warnings, so it counts them together; the next check tells
    // whether the player's was among them.
    EXPECT_EQ(logCount("GameManager_Reference"), c.warnings);
    EXPECT_EQ(logCount("Please type in the name of the player tag in the GameManager_Reference"),
              std::string(c.playerTag).empty() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SharedTags,
                         ::testing::Values(TagCase{"Player", "Enemy", true, 0}, TagCase{"", "Enemy", false, 1},
                                           TagCase{"Player", "", true, 1}, TagCase{"Hero", "Enemy", false, 0}));

// Counts the game hub's game-over raises.
class GameOverCounter : public rf::Component {
public:
    void onGameOver() { ++count; }
    int count = 0;
};

// The integer health on the player hub.
class IntegerHealth : public MissionTest {
protected:
    // The game manager comes before the player is activated, since the health looks it up by
    // object name when it comes alive. With withGameManager false, hub and counter stay null.
    void build(int health, bool withGameManager = true) {
        if (withGameManager) {
            rf::SceneObject* gm = world().createObject("GameManager");
            hub = gm->addComponent<GameManager_Master>();
            counter = gm->addComponent<GameOverCounter>();
            // The counter is also the listener the hub needs to set isGameOver, so the flag checks
            // below depend on this subscription.
            hub->GameOverEvent.add(counter, &GameOverCounter::onGameOver);
        }
        rf::SceneObject* p = world().createObject("Player");
        // Kept inactive until the start value and the text are assigned, so the first text shows
        // the health of the test and not a default.
        p->setActive(false);
        playerHub = p->addComponent<Player_Master>();
        text = world().createObject("HealthText")->addComponent<rf::Text>();
        health_ = p->addComponent<Player_Health>();
        health_->playerHealth = health;
        health_->healthText = text;
        p->setActive(true);
    }
    int gameOvers() const { return counter ? counter->count : 0; }

    GameManager_Master* hub = nullptr;
    GameOverCounter* counter = nullptr;
    Player_Master* playerHub = nullptr;
    Player_Health* health_ = nullptr;
    rf::Text* text = nullptr;
};

struct HealthCase {
    const char* what;
    int start;
    int deduct;    // raised on EventPlayerHealthDeduction first (0: not raised)
    int increase;  // then on EventPlayerHealthIncerase (0: not raised)
    int expected;
    // The text after both events. It is written at the start and on an increase but not on a
    // deduction, so 50 - 20 still shows "50".
    const char* shown;
    int gameOvers;
};

class HealthEvents : public IntegerHealth, public ::testing::WithParamInterface<HealthCase> {};

// Raises the deduction before the increase and checks the value, the text and the game-over state
// without running a frame.
TEST_P(HealthEvents, FollowTheHub) {
    const HealthCase& c = GetParam();
    build(c.start);
    if (c.deduct != 0) playerHub->CallEventPlayerHealthDeduction(c.deduct);
    if (c.increase != 0) playerHub->CallEventPlayerHealthIncrease(c.increase);
    EXPECT_EQ(health_->playerHealth, c.expected) << c.what;
    EXPECT_EQ(text->text, c.shown) << c.what;
    EXPECT_EQ(gameOvers(), c.gameOvers) << c.what;
    EXPECT_EQ(hub->isGameOver, c.gameOvers > 0) << c.what;
}

// Values are held between 0 and 100: 30 + 90 = 120 becomes 100, and 5 - 20 = -15 becomes 0. In the
// last row the increase refreshes the text, so 50 - 20 + 5 shows 35 where the deduction alone left
// the old number.
INSTANTIATE_TEST_SUITE_P(
    Table, HealthEvents,
    ::testing::Values(HealthCase{"30 + 90 caps at 100", 30, 0, 90, 100, "100", 0},
                      HealthCase{"10 - 10 is game over", 10, 10, 0, 0, "10", 1},
                      HealthCase{"50 - 20 keeps the old text", 50, 20, 0, 30, "50", 0},
                      HealthCase{"5 - 20 stops at 0", 5, 20, 0, 0, "5", 1},
                      HealthCase{"50 - 20 + 5 shows 35", 50, 20, 5, 35, "35", 0}));

// 20 - 30 stops at 0 and raises game over; the further 5 leaves the health at 0 and must not raise
// it a second time.
TEST_F(IntegerHealth, GameOverIsRaisedOnceWhateverFollows) {
    build(20);
    playerHub->CallEventPlayerHealthDeduction(30);
    playerHub->CallEventPlayerHealthDeduction(5);
    EXPECT_EQ(health_->playerHealth, 0);
    EXPECT_EQ(gameOvers(), 1);
}

// Deactivating the object removes the subscription, not just the effect. The deduction of 60 would
// have emptied the health, so an unchanged 60 shows that it never arrived.
TEST_F(IntegerHealth, AnInactiveHealthHearsNothing) {
    build(60);
    health_->object().setActive(false);
    EXPECT_EQ(playerHub->HealthDeductionSubscribers(), 0);
    playerHub->CallEventPlayerHealthDeduction(60);
    EXPECT_EQ(health_->playerHealth, 60);
    EXPECT_EQ(gameOvers(), 0);
}

// With no hub to tell, reaching 0 must still work: 10 - 15 stops at 0 and the missing game over is
// no error.
TEST_F(IntegerHealth, WithoutTheGameManagerItWarnsOnceAndReachesZeroQuietly) {
    build(10, false);
    EXPECT_EQ(logCount("no GameManager_Master on an object named \"GameManager\""), 1);
    playerHub->CallEventPlayerHealthDeduction(15);
    EXPECT_EQ(health_->playerHealth, 0);
}

// An object of the right name without the hub component counts as missing and gives the same
// warning.
TEST_F(IntegerHealth, AGameManagerWithoutAHubWarnsToo) {
    world().createObject("GameManager");
    build(10, false);
    EXPECT_EQ(logCount("no GameManager_Master on an object named \"GameManager\""), 1);
}

// The two runs put the checks at 3.9 and 4.1 seconds, either side of the four-second wait. The
// sequence then takes all 80, which also raises game over.
TEST_F(IntegerHealth, TheTestSequenceTakesEverythingAfterFourSeconds) {
    build(80);
    health_->startSequence(health_->TestHealthDeduction());
    run(3.9f);
    EXPECT_EQ(health_->playerHealth, 80);
    run(0.2f);
    EXPECT_EQ(health_->playerHealth, 0);
    EXPECT_EQ(gameOvers(), 1);
}

}  // namespace
