/*
 * Checks the in-game HUD: the opening overlay, the pause panel, medikits, look sensitivity, the
 * grenade offer, the banner and the end-of-level sequences. Many of these share the time scale,
 * where 0 is frozen and 1 is running, so most tests check it next to what is on screen. Delays are
 * tested by running to just before and just after the due moment. A panel that fails to open must
 * leave time running, or the player would be stuck.
 */
#include <gtest/gtest.h>

#include "enemy/enemy_controller.hpp"
#include "ui/in_game_ui_controller.hpp"
#include "ui_fixture.hpp"

namespace {

using ui_test::HudTest;

struct OverlayCase {
    // Counts from zero while the title counts from one: level 4 shows as "MISSION NO 5".
    int levelNo;
    const char* title;
    const char* objective;
};

class Overlay : public HudTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(Overlay, ShowsTheMissionNumberAndObjectiveAndHoldsTimeUntilTheTap) {
    const OverlayCase& c = GetParam();
    setUpLevel(c.levelNo);
    hud->WaitForTap();
    EXPECT_EQ(title->text, c.title);
    EXPECT_EQ(msg->text, c.objective);
    EXPECT_TRUE(tap->activeSelf());
    EXPECT_FALSE(crossHair->activeSelf());
    EXPECT_EQ(scale(), 0.0f);
    const double before = w().time().gameTime;
    runFor(2.0f);
    // An exact comparison is right here, because frozen frames add nothing to the game time.
    EXPECT_EQ(w().time().gameTime, before) << "no game time passes before the tap";
    EXPECT_FALSE(hud->sceneLoadComplete()) << "the 3 s of the pause rule count from the tap";
    hud->TAPTOPlay();
    EXPECT_FALSE(tap->activeSelf());
    EXPECT_TRUE(crossHair->activeSelf());
    EXPECT_EQ(scale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, Overlay,
                         ::testing::Values(OverlayCase{0, "MISSION NO 1", "CLEAR THE CHECKPOINT AT THE VILLAGE ENTRANCE"},
                                           OverlayCase{4, "MISSION NO 5", "STORM THE HILLTOP RADAR STATION"}));

// Pause pressed `pressAt` s after the tap; the panel must be there `opensAfter` s after the press.
struct PauseCase {
    const char* what;
    float pressAt;
    // Zero means the panel opens within the press itself. An early press waits a fixed 2 s rather
    // than until the 3 s mark: pressed at 0 s it opens at 2 s, pressed at 1 s it opens at 3 s.
    float opensAfter;
};

class PauseTiming : public HudTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTiming, OpensAtOnceOnlyAfterTheFirstSecondsOfPlay) {
    const PauseCase& c = GetParam();
    setUpLevel();
    hud->WaitForTap();
    hud->TAPTOPlay();
    runFor(c.pressAt);
    hud->pauseClicked();
    // With a 2 s delay the second press comes 1 s after the first, the panel is still absent at
    // 1.9 s and must be there at 2.1 s. Time keeps running while the press waits.
    if (c.opensAfter > 0.0f) {
        EXPECT_TRUE(panels().empty()) << c.what;
        runFor(c.opensAfter / 2);
        hud->pauseClicked();  // a second press in between
        runFor(c.opensAfter / 2 - 0.1f);
        EXPECT_TRUE(panels().empty()) << c.what;
        EXPECT_EQ(scale(), 1.0f);
        runFor(0.2f);
    }
    ASSERT_EQ(panels().size(), 1u) << c.what << ": one panel, however often pressed";
    EXPECT_EQ(panels()[0]->name(), "PausePanel");
    EXPECT_EQ(hud->spawnedPanel(), panels()[0]);
    EXPECT_EQ(scale(), 0.0f);
    EXPECT_FALSE(crossHair->activeSelf());
    screen()->Resume();
    // Long enough for a delay begun by the second press to run out, so a panel queued behind the
    // first would show up here.
    runFor(3.0f);
    EXPECT_TRUE(panels().empty()) << c.what << ": the second press left no panel waiting behind the first";
    EXPECT_EQ(scale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, PauseTiming,
                         ::testing::Values(PauseCase{"pressed 1 s after the tap", 1.0f, 2.0f},
                                           PauseCase{"pressed at once", 0.0f, 2.0f},
                                           PauseCase{"pressed 5 s after the tap", 5.0f, 0.0f}));

TEST_F(HudTest, ResumeOnThePausePanelLetsTheGameRunAndRemovesThePanel) {
    setUpLevel();
    runFor(3.1f);
    hud->pauseClicked();
    ASSERT_NE(screen(), nullptr);
    screen()->Resume();
    step();
    EXPECT_TRUE(panels().empty());
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_TRUE(crossHair->activeSelf());
}

struct MediKitCase {
    int medikits;
    // The player starts with 100 and loses 65, so 35 means that no healing took place.
    float hitPointsAfter;
    const char* countAfter;
};

class MediKit : public HudTest, public ::testing::WithParamInterface<MediKitCase> {};

TEST_P(MediKit, HealsToFullOnlyWithAMedikitLeft) {
    const MediKitCase& c = GetParam();
    setUpLevel();
    // Gives the difference, which may be negative, so the wallet ends at exactly the wanted number
    // whatever it held before.
    wallet->GiveMediKit(c.medikits - wallet->GetMediKit());
    // The wallet was changed directly, so the HUD text has to be brought up to date before it is
    // compared.
    hud->updateMediKitText();
    fpsPlayer->applyDamage(65.0f);
    hud->ApplyGetMediKit();
    EXPECT_EQ(fpsPlayer->hitPoints, c.hitPointsAfter);
    EXPECT_EQ(medikits->text, c.countAfter);
    EXPECT_EQ(wallet->GetMediKit(), std::stoi(c.countAfter));
}

INSTANTIATE_TEST_SUITE_P(Table, MediKit,
                         ::testing::Values(MediKitCase{0, 35.0f, "0"}, MediKitCase{2, 100.0f, "1"},
                                           MediKitCase{1, 100.0f, "0"}));

TEST_F(HudTest, AMedikitIsNotSpentOnADeadPlayer) {
    setUpLevel();
    // Far more damage than the player has; the hit points stop at 0 rather than going negative.
    fpsPlayer->applyDamage(500.0f);
    ASSERT_TRUE(fpsPlayer->isDead());
    const int before = wallet->GetMediKit();
    hud->ApplyGetMediKit();
    EXPECT_EQ(wallet->GetMediKit(), before);
    EXPECT_EQ(fpsPlayer->hitPoints, 0.0f);
}

TEST_F(HudTest, SensitivityStartsAt0Point9AndTheSliderDrivesStoreAndLook) {
    setUpLevel();
    EXPECT_FLOAT_EQ(prefs.getFloat("Sensitivity"), 0.9f);
    EXPECT_FLOAT_EQ(sens->value(), 0.9f);
    EXPECT_FLOAT_EQ(look->sensitivity, 0.9f);
    // Changes the slider silently, so that only the CHANGESensitivity call can carry the value to
    // the store and the look.
    sens->setValueWithoutNotify(1.7f);
    hud->CHANGESensitivity();
    EXPECT_FLOAT_EQ(prefs.getFloat("Sensitivity"), 1.7f);
    EXPECT_FLOAT_EQ(look->sensitivity, 1.7f);
}

TEST_F(HudTest, AStoredSensitivityIsKept) {
    // Written before the level is set up, because the 0.9 default is filled in during set-up and
    // must not replace a stored value.
    prefs.setFloat("Sensitivity", 1.25f);
    setUpLevel();
    EXPECT_FLOAT_EQ(prefs.getFloat("Sensitivity"), 1.25f);
    EXPECT_FLOAT_EQ(sens->value(), 1.25f);
    EXPECT_FLOAT_EQ(look->sensitivity, 1.25f);
}

TEST_F(HudTest, GrenadeOfferWithoutAVideoShowsTheNotAvailablePageAndStaysFrozen) {
    setUpLevel();
    hud->OpenGrenadeVideoPanel();
    EXPECT_TRUE(offer->activeSelf());
    EXPECT_TRUE(offerMain->activeSelf());
    EXPECT_EQ(scale(), 0.0f);
    // No video is available in this test, so the offer swaps its main page for the not-available
    // page and pays nothing.
    hud->WatchVideoToGetGrenade();
    EXPECT_TRUE(offerNone->activeSelf());
    EXPECT_FALSE(offerMain->activeSelf());
    EXPECT_FALSE(offerDone->activeSelf());
    runFor(1.0f);
    EXPECT_EQ(scale(), 0.0f) << "time stays frozen until the player continues";
    hud->ResumeGameAfterVideo();
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_EQ(scale(), 1.0f);
}

TEST_F(HudTest, AWatchedGrenadeVideoPaysTwoAndShowsTheRewardPage) {
    setUpLevel();
    const int before = wallet->GetGrenadeCount();
    hud->OpenGrenadeVideoPanel();
    // Stands in for a watched video by reporting its completion directly. The reward page then
    // waits with time still frozen.
    ads->OnVideoComplete("Grenade");
    EXPECT_EQ(wallet->GetGrenadeCount(), before + 2);
    EXPECT_EQ(grenades->text, std::to_string(before + 2));
    EXPECT_TRUE(offerDone->activeSelf());
    EXPECT_FALSE(offerMain->activeSelf());
    EXPECT_EQ(scale(), 0.0f);
}

TEST_F(HudTest, TheBannerIsHiddenAgainWhileTheLevelRuns) {
    setUpLevel();
    EXPECT_FALSE(ads->bannerShown());
    ads->ShowAdMobBanner();
    runFor(3.1f);
    EXPECT_FALSE(ads->bannerShown()) << "hidden 3 s after the start";
    // Shown again at 3.1 s to catch the next hiding, due at 3 + 5 = 8 s: the banner is still up at
    // 7.9 s and gone at 8.2 s.
    ads->ShowAdMobBanner();
    runFor(4.8f);
    EXPECT_TRUE(ads->bannerShown());
    runFor(0.3f);
    EXPECT_FALSE(ads->bannerShown()) << "and every 5 s after that";
}

TEST_F(HudTest, WithoutACanvasThePauseNeitherOpensNorFreezes) {
    // The second argument sets the level up without a canvas for the HUD, so the pause panel has
    // nowhere to go.
    ASSERT_NO_FATAL_FAILURE(setUpLevel(0, false));
    runFor(3.1f);
    hud->pauseClicked();
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_EQ(hud->spawnedPanel(), nullptr);
    EXPECT_EQ(logged("no Canvas_Ref and no canvas above the HUD"), 1);
    // The cross-hair stays because a pause that fails must leave the HUD as it was.
    EXPECT_TRUE(crossHair->activeSelf());
}

TEST_F(HudTest, AMissingPanelTemplateNeitherOpensNorFreezes) {
    contentDir = ROUTEFIRE_TEST_DIR "/fixtures/missions";  // has no pause panel
    setUpLevel();
    runFor(3.1f);
    hud->pauseClicked();
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_EQ(hud->spawnedPanel(), nullptr);
    EXPECT_GE(logged("PrefabUI/PausePanel"), 1);
}

// A result screen that cannot run its show leaves the pause panel as the way home.
struct BrokenResultCase {
    const char* what;
    // Chooses the sequence to run: true for mission completed, false for level failed.
    bool completed;
    const char* logLine;
};

class BrokenResult : public HudTest, public ::testing::WithParamInterface<BrokenResultCase> {};

TEST_P(BrokenResult, LeavesThePausePanelAsTheWayOut) {
    const BrokenResultCase& c = GetParam();
    contentDir = ROUTEFIRE_TEST_DIR "/fixtures/hud/broken_results";
    setUpLevel();
    hud->startSequence(c.completed ? hud->MissionCompleted() : hud->LevelFailed());
    // Both result screens would be due by now, at 2 s or 1.5 s, and the 3 s pause rule is over
    // too, so the press below opens its panel at once.
    runFor(3.2f);  // past the result screen's moment and the early-pause rule
    EXPECT_TRUE(panels().empty()) << c.what;
    EXPECT_GE(logged(c.logLine), 1) << c.what;
    EXPECT_EQ(scale(), 1.0f) << c.what << ": nothing frozen without a screen";
    hud->pauseClicked();
    ASSERT_NE(screen(), nullptr) << c.what;
    EXPECT_EQ(screen()->object().name(), "PausePanel");
    // Leaving by the pause panel must work even though an end sequence was started and never
    // finished.
    screen()->Home();
    step();
    EXPECT_EQ(w().sceneName(), "MainMenuUI") << c.what;
    EXPECT_EQ(scale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenResult,
    ::testing::Values(BrokenResultCase{"completed screen missing", true, "PrefabUI/MissionCompleted"},
                      BrokenResultCase{"failed screen without BaseUI", false, "has no BaseUI"}));

TEST_F(HudTest, BothEndSequencesTogetherSpawnOneResultScreenAndRecordProgressOnce) {
    setUpLevel();
    hud->startSequence(hud->MissionCompleted());
    // Started in the same frame as the first, before either has spawned its screen, so the HUD has
    // to remember that one is under way.
    hud->startSequence(hud->MissionCompleted());
    runFor(2.2f);
    ASSERT_EQ(panels().size(), 1u);
    EXPECT_EQ(panels()[0]->name(), "MissionCompleted");
    // The level index starts at 0, so a second recording would have made it 2.
    EXPECT_EQ(missions->SelectedLevel, 1) << "progress recorded once";
    EXPECT_EQ(logged("a result screen is already under way"), 1);
}

TEST_F(HudTest, FailureResetsEveryEnemyAndShowsTheFailedScreenAfterOneAndAHalfSeconds) {
    setUpLevel();
    Enemy_Controller* a = w().createObject("A")->addComponent<Enemy_Controller>();
    Enemy_Controller* b = w().createObject("B")->addComponent<Enemy_Controller>();
    a->GetAlert();
    b->GetAlert();
    hud->startSequence(hud->LevelFailed());
    // Checked before any time has run: the enemies are reset when the sequence starts, not when
    // the screen appears.
    EXPECT_FALSE(a->isAlerted());
    EXPECT_FALSE(b->isAlerted());
    // The screen is due at 1.5 s, so it is looked for at 1.4 s and again at 1.6 s.
    runFor(1.4f);
    EXPECT_TRUE(panels().empty());
    runFor(0.2f);
    ASSERT_EQ(panels().size(), 1u);
    EXPECT_EQ(panels()[0]->name(), "MissionFailed");
    EXPECT_FALSE(crossHair->activeSelf());
    hud->pauseClicked();
    // The press came about 1.6 s into play, within the early-pause rule, so a delayed panel would
    // open 2 s later. Running 2.1 s covers that moment.
    runFor(2.1f);
    EXPECT_EQ(panels().size(), 1u) << "no pause panel over a result screen";
}

}  // namespace
