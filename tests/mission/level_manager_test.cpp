/*
 * Plays levels through the mission director and checks what it changes in the scene, the mission
 * controller, the HUD and the stored preferences. A test usually lays out levels with build(),
 * runs a frame so that setup happens, calls tap() to unfreeze time, and then reports deaths with
 * EnemyDead() to move from wave to wave. The order matters: level fields and the selected level
 * must be in place before the first frame, and nothing that waits on game time advances before the
 * tap. The later tests feed in broken level content and expect log lines and fallback values.
 */
#include "director_fixture.hpp"

using mission_test::DirectorTest;

namespace {

TEST_F(DirectorTest, SetUpPlaysTheSelectedLevelAndWaitsForTheTap) {
    // Each inner list is one level and each number the soldiers of one wave; the last argument is
    // the selected level. Level 1 therefore has two waves and 1 + 2 = 3 enemies, and its open wave
    // holds 1, which gives the counts checked below.
    build({{2}, {1, 2}, {3}}, 1);
    frame();
    EXPECT_EQ(director->CurrentLevelNO, 1);
    EXPECT_FALSE(world().find("/LevelsRoot/Level0")->activeSelf());
    EXPECT_TRUE(world().find("/LevelsRoot/Level1")->activeSelf());
    EXPECT_FALSE(world().find("/LevelsRoot/Level2")->activeSelf());
    EXPECT_TRUE(group(1, 0)->activeSelf());
    EXPECT_FALSE(group(1, 1)->activeSelf()) << "later waves open one by one";
    EXPECT_EQ(player->transform().position(), rf::Vec3(10, 0, 3));
    EXPECT_NEAR(player->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(controller->SelectedMission, "M");
    EXPECT_EQ(controller->levelNo, 1);
    EXPECT_EQ(controller->LevelManager.get(), director);
    EXPECT_EQ(controller->TotalEnmey, 3);
    EXPECT_EQ(controller->TotalEnemyLeft, 3);
    EXPECT_EQ(director->TotalWave, 2);
    EXPECT_EQ(director->CurrentWaveEnemyLeft, 1);
    EXPECT_EQ(enemyLeft->text, "3");
    EXPECT_FALSE(arrow->activeSelf());
    // The HUD's tap-to-play overlay holds the game frozen.
    EXPECT_EQ(title->text, "MISSION NO 2");
    // Both texts belong to level index 1: the title shows the index plus one, while the objective
    // is numbered by the index itself.
    EXPECT_EQ(msg->text, "objective 1");
    EXPECT_TRUE(world().find("/Canvas/TapToPlay")->activeSelf());
    EXPECT_EQ(world().time().timeScale, 0.0f);
    tap();
    EXPECT_EQ(world().time().timeScale, 1.0f);
    EXPECT_FALSE(world().find("/Canvas/TapToPlay")->activeSelf());
}

// Deaths reported one by one: the open wave after each and whether the level completes.
struct DeathCase {
    const char* what;
    std::vector<int> waves;
    // The length of this list sets how many deaths are reported, so it may exceed the number of
    // soldiers. An entry equal to the wave count means that the last wave has been cleared.
    std::vector<int> openWaveAfterEachDeath;
    std::vector<int> enemiesLeftAfterEachDeath;
    bool completes;
};

class WaveCounting : public DirectorTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(WaveCounting, OpensTheNextWaveWhenTheOpenOneEmpties) {
    const DeathCase& c = GetParam();
    build({c.waves}, 0);
    frame();
    tap();
    int total = 0;
    for (int n : c.waves) total += n;
    EXPECT_EQ(controller->TotalEnmey, total);
    for (std::size_t d = 0; d < c.openWaveAfterEachDeath.size(); ++d) {
        director->EnemyDead();
        EXPECT_EQ(director->CurrentWave, c.openWaveAfterEachDeath[d]) << c.what << ", death " << d + 1;
        EXPECT_EQ(controller->TotalEnemyLeft, c.enemiesLeftAfterEachDeath[d]) << c.what << ", death " << d + 1;
        EXPECT_EQ(enemyLeft->text, std::to_string(c.enemiesLeftAfterEachDeath[d]));
        // Once the last wave is cleared CurrentWave equals TotalWave, and no group exists at that
        // index to look up.
        if (director->CurrentWave < director->TotalWave) {
            EXPECT_TRUE(group(0, director->CurrentWave)->activeSelf()) << c.what;
        }
    }
    EXPECT_EQ(controller->isMissionComplete, c.completes) << c.what;
    // The min keeps the index on an existing group after a cleared level, and still includes the
    // open wave when the level is unfinished.
    for (int w = 0; w <= std::min(director->CurrentWave, director->TotalWave - 1); ++w)
        EXPECT_TRUE(group(0, w)->activeSelf()) << "opened waves stay open";
}

// With waves {2, 3, 1} the second death empties wave 0, the fifth empties wave 1, and the sixth
// moves CurrentWave to 3, past the end, which completes the level. With {1, 0, 2} the total of 3
// reaches 0 after three reports while wave 2 is still open; the fourth report is then ignored, so
// that level never completes.
INSTANTIATE_TEST_SUITE_P(
    Table, WaveCounting,
    ::testing::Values(
        DeathCase{"waves of 2, 3 and 1", {2, 3, 1}, {0, 1, 1, 1, 2, 3}, {5, 4, 3, 2, 1, 0}, true},
        DeathCase{"one wave of 3", {3}, {0, 0, 1}, {2, 1, 0}, true},
        // An empty wave stays open until the next report, which then counts for the wave after it.
        DeathCase{"an empty middle wave", {1, 0, 2}, {1, 2, 2, 2}, {2, 1, 0, 0}, false},
        DeathCase{"an empty first wave", {0, 1}, {1, 1}, {0, 0}, false},
        DeathCase{"reports after the level is cleared are ignored", {1}, {1, 1, 1}, {0, 0, 0}, true}));

TEST_F(DirectorTest, TheCounterNeverShowsANegativeNumber) {
    build({{1}}, 0);
    frame();
    controller->TotalEnemyLeft = -3;  // another writer drove it below 0
    // The field was written directly, so the text is refreshed by hand before it is read. Only the
    // display stops at 0; the field keeps its -3.
    director->UpdateTotalEnemyText();
    EXPECT_EQ(enemyLeft->text, "0");
    director->EnemyDead();
    EXPECT_EQ(controller->TotalEnemyLeft, -3) << "a report at 0 or below is ignored";
}

// Which waves get alerted when they open, and whether the troop vehicle starts.
struct AlertCase {
    const char* what;
    int level;
    bool troopVehicle;
    // One entry per wave: 0 leaves the truck alone, 1 starts it instead of alerting the wave, and
    // 2 starts it and alerts the wave as well.
    std::vector<int> vahicleStartWaveNo;
    // Its length is the number of waves the test opens.
    std::vector<bool> alertedWhenOpened;  // per wave
    // Read only when the case has a truck, so it stays empty otherwise; with a truck it needs one
    // entry per opened wave.
    std::vector<bool> truckMovingAfterOpening;
};

class WaveAlerts : public DirectorTest, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(WaveAlerts, FollowTheLevelAndTheTroopVehicle) {
    const AlertCase& c = GetParam();
    rf::PathMover* truck = nullptr;
    build({{1, 1}, {1, 1}}, c.level, [&](int i, Level& l) {
        // The setup callback is given each level's index, and only the level under test gets the
        // truck.
        if (i != c.level || !c.troopVehicle) return;
        rf::SceneObject* t = world().createObject("Truck", world().find("/LevelsRoot/Level" + std::to_string(i)));
        truck = t->addComponent<rf::PathMover>();
        truck->path = addPath(i, "TruckPath", {0, 0, 30}, {0, 0, 10});
        l.isEnemyVahicleDroper = true;
        l.EnemyVahilce = truck;
        l.VahicleStartWaveNo = c.vahicleStartWaveNo;
    });
    frame();
    tap();
    for (std::size_t w = 0; w < c.alertedWhenOpened.size(); ++w) {
        if (w > 0) director->EnemyDead();  // clears the wave before (one soldier each)
        ASSERT_EQ(director->CurrentWave, static_cast<int>(w));
        EXPECT_EQ(alerted(c.level, static_cast<int>(w)), c.alertedWhenOpened[w]) << c.what << ", wave " << w;
        if (truck) {
            // No frame runs between one opening and the next, so a truck started at wave 0 is
            // still on its path when wave 1 is checked.
            EXPECT_EQ(truck->isMoving(), c.truckMovingAfterOpening[w]) << c.what << ", wave " << w;
        }
    }
}

// Level 0 holds back the alert for wave 0 only: in the first and last cases wave 0 stays calm and
// wave 1 is alerted as it opens. In the third case the entry 1 suppresses an alert that level 1
// would otherwise give.
INSTANTIATE_TEST_SUITE_P(
    Table, WaveAlerts,
    ::testing::Values(
        AlertCase{"level 0 waits for the first shot", 0, false, {}, {false, true}, {}},
        AlertCase{"level 1 alerts at once", 1, false, {}, {true, true}, {}},
        AlertCase{"the truck brings wave 1", 1, true, {0, 1}, {true, false}, {false, true}},
        AlertCase{"2 starts the truck and alerts", 1, true, {2, 0}, {true, true}, {true, true}},
        AlertCase{"level 0 with a truck at wave 0", 0, true, {1, 0}, {false, true}, {true, true}}));

TEST_F(DirectorTest, AlertingByHandReachesTheOpenWaveOnly) {
    build({{2, 2}}, 0);
    frame();
    EXPECT_FALSE(alerted(0, 0));
    // Called by name without arguments it acts on the open wave, so group 0 is alerted and the
    // unopened group 1 is not.
    call(*director, "AlertEnemies");
    EXPECT_TRUE(alerted(0, 0));
    EXPECT_FALSE(alerted(0, 1));
}

TEST_F(DirectorTest, RouteMovesFirstAutomaticThenByTheArrow) {
    // Marks the move hint as already seen. Without this key the later move would not bring up the
    // arrow.
    prefs.setString("TutorialPanel_MoveForward", "true");
    build({{1, 1, 1}}, 0, [](int, Level& l) {
        l.isPlayerMove = true;
        // One flag per wave: waves 0 and 2 move the player, wave 1 does not.
        l.PlayerMove = {1, 0, 1};
    });
    frame();
    run(3.0f);
    EXPECT_FALSE(input->playerLastPos) << "time is frozen until the tap";
    tap();
    // 1.4 s and then 0.2 s more bracket the 1.5 s delay, so the move has to fall between the two
    // checks.
    run(1.4f);
    EXPECT_FALSE(input->playerLastPos) << "the first move waits 1.5 s after the tap";
    run(0.2f);
    EXPECT_EQ(input->playerLastPos.get(), route(0, 0));
    // This is the index of the next position to hand out, so it becomes 1 once position 0 has been
    // used.
    EXPECT_EQ(director->nextRoutePosition(), 1);

    director->EnemyDead();  // wave 1: no move
    run(2.0f);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(director->nextRoutePosition(), 1);

    director->EnemyDead();  // wave 2: the arrow, since the move hint has been seen
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_EQ(input->playerLastPos.get(), route(0, 0)) << "the arrow waits for the player";
    call(*director, "SetPlayerDestToGo");
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(input->playerLastPos.get(), route(0, 1));
    director->SetPlayerDestToGo();  // past the last position: nothing more
    EXPECT_EQ(director->nextRoutePosition(), 2);
}

// A later move before the move hint has been seen, by level.
struct HintCase {
    int level;
    bool hintShown;
};

class MoveHint : public DirectorTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(MoveHint, ShowsOnlyAtWaveOneOfLevelZero) {
    const HintCase& c = GetParam();
    build({{1, 1}, {1, 1}}, c.level, [](int, Level& l) {
        l.isPlayerMove = true;
        l.PlayerMove = {1, 1};
    });
    frame();
    tap();
    // Runs past the 1.5 s delay so that position 0 is used up before the second wave opens.
    run(2.0f);  // the first move
    director->EnemyDead();
    frame();  // the hint opens after its zero delay
    rf::SceneObject* panel = world().find("/Canvas/Tutorial/MoveForward");
    EXPECT_EQ(panel->activeSelf(), c.hintShown);
    // Showing the hint also writes its key, which is what marks it as seen from then on.
    EXPECT_EQ(prefs.hasKey("TutorialPanel_MoveForward"), c.hintShown);
    EXPECT_EQ(world().time().timeScale, c.hintShown ? 0.0f : 1.0f) << "the move hint freezes the game";
    EXPECT_FALSE(arrow->activeSelf()) << "no arrow before the hint has been seen";
    // The second move is still pending in both cases, so the index stays where the first move left
    // it.
    EXPECT_EQ(director->nextRoutePosition(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, MoveHint, ::testing::Values(HintCase{0, true}, HintCase{1, false}));

TEST_F(DirectorTest, ARideSeatsThePlayerAndTakesThePathOfEachWave) {
    rf::PathMover* jeep = nullptr;
    rf::PathContainer* a = nullptr;
    rf::PathContainer* b = nullptr;
    build({{1, 1}}, 0, [&](int, Level& l) {
        rf::SceneObject* j = world().createObject("Jeep", world().find("/LevelsRoot/Level0"));
        jeep = j->addComponent<rf::PathMover>();
        // The seat is a child of the jeep, so a player parented to it is carried along when the
        // jeep moves.
        rf::SceneObject* seat = world().createObject("Seat", j);
        a = addPath(0, "RideA", {0, 0, 0}, {0, 0, 40});
        b = addPath(0, "RideB", {0, 0, 40}, {40, 0, 40});
        l.isPlayerOnVahicle = true;
        l.VahicleMover = jeep;
        // One path per wave: the first is set when wave 0 opens, the second when wave 1 does.
        // RideB begins at (0, 0, 40), where RideA ends.
        l.VahilcePath = {a, b};
        l.PlayerStartPos = seat;
    });
    frame();
    EXPECT_EQ(player->parent(), world().find("/LevelsRoot/Level0/Jeep/Seat"));
    EXPECT_EQ(jeep->path.get(), a);
    EXPECT_TRUE(jeep->moveToPath);
    tap();
    director->EnemyDead();
    EXPECT_EQ(jeep->path.get(), b);
    EXPECT_TRUE(jeep->isMoving());
}

TEST_F(DirectorTest, TestingShortcutClearsTheOpenWaveThroughTheDeathPath) {
    build({{2, 1}}, 0);
    frame();
    tap();
    call(*director, "StartNextWaveForTesting");
    EXPECT_EQ(director->CurrentWave, 1);
    // Both soldiers of wave 0 go through the ordinary death reports, so the total falls from 3 to
    // 1 as well as the wave index moving on.
    EXPECT_EQ(controller->TotalEnemyLeft, 1);
    director->StartNextWaveForTesting();
    EXPECT_TRUE(controller->isMissionComplete);
    director->StartNextWaveForTesting();  // nothing left open: a log line, no fault
    EXPECT_EQ(logCount("Level_Manager: no open wave to clear"), 1);
}

TEST_F(DirectorTest, ASoldierWithARagdollIsReplacedInItsPose) {
    build({{1, 1}}, 0);
    rf::SceneObject* soldier = group(0, 0)->children().front().get();
    // The bone sits 1 above the soldier's origin, so after the move to (4, 0, 7) the ragdoll's
    // matching bone is expected at (4, 1, 7).
    world().createObject("Hips", soldier)->transform().setLocalPosition({0, 1, 0});
    soldier->getComponent<Enemy_Health>()->deadReplacement = rf::SpawnTemplate("Enemies/Ragdoll", &world().content());
    frame();
    tap();
    soldier->transform().setPosition({4, 0, 7});
    // The Ref turns empty when the object is destroyed; the raw pointer could not show that and
    // must not be used after the frame below.
    rf::Ref<rf::SceneObject> alive(soldier);
    director->StartNextWaveForTesting();
    frame();
    EXPECT_FALSE(alive) << "the soldier removed itself";
    rf::SceneObject* ragdoll = world().find("/Ragdoll");
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->transform().position(), rf::Vec3(4, 0, 7));
    EXPECT_EQ(ragdoll->transform().find("Hips")->position(), rf::Vec3(4, 1, 7)) << "bones take the body's pose";
    EXPECT_EQ(director->CurrentWave, 1);
}

// Broken level content: one log line and a defined result.
TEST_F(DirectorTest, ALevelIndexBeyondTheSceneFallsBackToTheLastLevel) {
    build({{1}, {2}}, 0);
    // Overrides the selection made by build(). It has to happen before the first frame, when the
    // director reads it.
    MissionManager::Instance()->SelectedLevel = 6;
    frame();
    EXPECT_EQ(director->CurrentLevelNO, 1);
    EXPECT_EQ(controller->levelNo, 1);
    EXPECT_EQ(logCount("Level_Manager: level 6 is not in the scene's 2 levels; playing level 1"), 1);
    // The total comes from the fallback level, whose single wave has 2 soldiers, and not from
    // level 0 with its 1.
    EXPECT_EQ(controller->TotalEnmey, 2);
}

TEST_F(DirectorTest, PerWaveArraysShorterThanTheWavesReadZero) {
    build({{1, 1, 1}}, 0, [](int, Level& l) {
        l.isPlayerMove = true;
        l.PlayerMove = {1};
        l.isEnemyVahicleDroper = true;
        l.VahicleStartWaveNo = {};
        l.isPlayerOnVahicle = true;
        // The empty reference adds a fourth wave group to the three built above, which is why the
        // log lines speak of 4 waves.
        l.Enemies.push_back(rf::Ref<rf::SceneObject>());
    });
    frame();
    EXPECT_EQ(logCount("Level_Manager: level 0 has 4 waves but PlayerMove has 1 entries"), 1);
    EXPECT_EQ(logCount("Level_Manager: level 0 has 4 waves but VahicleStartWaveNo has 0 entries"), 1);
    EXPECT_EQ(logCount("has no object for wave group 3"), 1);
    EXPECT_EQ(logCount("rides a vehicle but has no VahicleMover"), 1);
    EXPECT_EQ(logCount("has a troop vehicle but no EnemyVahilce mover"), 1);
    tap();
    // Three deaths clear the three real waves and bring the total to 0. Wave 3 then opens with
    // nobody in it, so no further report can complete the level.
    for (int d = 0; d < 3; ++d) director->EnemyDead();
    EXPECT_EQ(director->CurrentWave, 3) << "the missing wave group opens empty";
    EXPECT_FALSE(controller->isMissionComplete);
}

TEST_F(DirectorTest, ASceneWithoutLevelsSetsNothingUp) {
    build({}, 0);
    frame();
    EXPECT_EQ(logCount("Level_Manager: the scene has no levels; nothing is set up"), 1);
    // Each of these entry points must return without touching a level, since setup stopped before
    // choosing one.
    director->EnemyDead();
    director->StartNextWave();
    director->AlertEnemies(0, 0);
    director->SetPlayerDestToGo();
    director->StartNextWaveForTesting();
    EXPECT_FALSE(controller->isMissionComplete);
}

}  // namespace
