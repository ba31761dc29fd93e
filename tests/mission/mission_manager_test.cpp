/*
 * Checks the mission catalogue against an in-memory preferences store. The store holds the
 * selected mission under "CurrentUnLockedMission" and, under each mission's own name, the index of
 * its furthest unlocked level; SelectedLevel lives only in the component. Creating the catalogue
 * adds missing keys and derives SelectedLevel from the store, so tests that care about creation
 * fill the store first. The remaining tests change the store or the selection afterwards, call the
 * methods directly or by name, and compare both places. Mission data with short arrays, repeated
 * names or clashing keys must give default values and log lines.
 */
#include "economy/weapons_store_controller.hpp"
#include "mission/mission_manager.hpp"
#include "mission_fixture.hpp"

using mission_test::MissionTest;

namespace {

using Mission = MissionManager::Mission;

// A mission of `levels` levels whose reward, XP and objective numbers are derived from the index.
Mission mission(const std::string& name, int levels) {
    Mission m;
    m.MissionName = name;
    for (int i = 0; i < levels; ++i) {
        // For level index 2 this gives reward 300, XP 30 and objective number 32, so an expected
        // value in the tables points back to one level.
        m.reward.push_back(100 * (i + 1));
        m.Xp.push_back(10 * (i + 1));
        m.MSG.push_back(name + " objective " + std::to_string(i));
        m.ObjectiveTimeOrKill.push_back(30 + i);
    }
    return m;
}

class CatalogueTest : public MissionTest {
protected:
    MissionManager* makeCatalogue(std::vector<Mission> missions) {
        // The list is filled in while the object is still inactive, so the creation code already
        // sees every mission.
        return make<MissionManager>("MissionManager", [&](MissionManager& m) { m.TotalMissions = std::move(missions); });
    }
    static std::vector<Mission> abc() { return {mission("A", 5), mission("B", 4), mission("C", 1)}; }
};

TEST_F(CatalogueTest, FirstRunLocksEveryMissionAndSelectsTheFirst) {
    MissionManager* m = makeCatalogue(abc());
    EXPECT_EQ(prefs.getString("CurrentUnLockedMission"), "A");
    for (const char* k : {"A", "B", "C"}) {
        // Presence is checked apart from the value, because a 0 alone would not show that the key
        // had been written.
        EXPECT_TRUE(prefs.hasKey(k)) << k;
        EXPECT_EQ(prefs.getInt(k), 0) << k;
    }
    EXPECT_EQ(m->SelectedLevel, 0);
    EXPECT_EQ(m->CurrentMenu, "MainMenu");
    EXPECT_EQ(MissionManager::Instance(), m);
    EXPECT_TRUE(m->object().persistent());
}

TEST_F(CatalogueTest, CreationStartsOnTheFurthestUnlockedLevelOfTheSelection) {
    // Stored before the catalogue exists, because creation reads the selection and then that
    // mission's progress: B with 2 gives SelectedLevel 2.
    prefs.setString("CurrentUnLockedMission", "B");
    prefs.setInt("B", 2);
    prefs.setInt("A", 4);
    MissionManager* m = makeCatalogue(abc());
    EXPECT_EQ(m->SelectedLevel, 2);
    EXPECT_EQ(prefs.getString("CurrentUnLockedMission"), "B") << "an existing selection is kept";
    EXPECT_EQ(prefs.getInt("A"), 4);
    EXPECT_EQ(prefs.getInt("C"), 0) << "missing progress keys are added on every creation";
}

TEST_F(CatalogueTest, ADuplicateLeavesStoreAndFirstInstanceUntouchedButAddsNewMissions) {
    MissionManager* first = makeCatalogue(abc());
    first->SelectedLevel = 3;
    first->CurrentMenu = "MissionSelection";
    prefs.setInt("A", 3);

    std::vector<Mission> grown = abc();
    grown.push_back(mission("D", 2));
    // The duplicate is removed during the next frame and not at once, so it can still be inspected
    // here; the Ref shows when it has gone. Its SelectedLevel of 3 comes from the stored progress
    // of "A".
    rf::Ref<MissionManager> dup(makeCatalogue(grown));
    EXPECT_EQ(dup->SelectedLevel, 3) << "the duplicate runs the rest of its creation on its own fields";
    frame();
    EXPECT_FALSE(dup);
    EXPECT_EQ(MissionManager::Instance(), first);
    EXPECT_EQ(first->SelectedLevel, 3);
    EXPECT_EQ(first->CurrentMenu, "MissionSelection");
    EXPECT_EQ(prefs.getInt("A"), 3);
    // The duplicate's larger catalogue still adds a progress key for its new mission, although the
    // first instance stays in charge.
    EXPECT_TRUE(prefs.hasKey("D"));
    EXPECT_EQ(prefs.getString("CurrentUnLockedMission"), "A");
}

TEST_F(CatalogueTest, SelectingAMissionSelectsItsFurthestUnlockedLevel) {
    MissionManager* m = makeCatalogue(abc());
    prefs.setInt("B", 2);
    call(*m, "SetSelectedMission", {std::string("B")});
    EXPECT_EQ(m->SelectedLevel, 2);
    EXPECT_EQ(std::get<std::string>(call(*m, "GetSelectedMission")), "B");
    EXPECT_EQ(std::get<std::string>(call(*m, "GetMissionType")), "B");
    // An unknown name is accepted as the selection, but it has no progress, so the level falls
    // back to 0.
    call(*m, "SetSelectedMission", {std::string("Nowhere")});
    EXPECT_EQ(m->SelectedLevel, 0);
    EXPECT_EQ(std::get<std::string>(call(*m, "GetMissionType")), "") << "the selection is not in the catalogue";
    // Progress is read by the name passed in, whatever mission is selected.
    EXPECT_EQ(std::get<int>(call(*m, "GetunLockedLevels", {std::string("B")})), 2);
}

// SetNextLevel from a stored index and a selected level.
struct AdvanceCase {
    const char* what;
    std::string missionName;
    // Index of the furthest unlocked level before the call; `selected` is the level that has just
    // been completed.
    int stored;
    int selected;
    int expectedSelected;
    int expectedStored;
};

class SetNextLevel : public CatalogueTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(SetNextLevel, AdvancesTheSelectionAndTheUnlock) {
    const AdvanceCase& c = GetParam();
    MissionManager* m = makeCatalogue(abc());  // A has 5 levels, C has 1
    // Selecting a mission also sets SelectedLevel, so this has to come before the case's own
    // stored and selected values are written.
    m->SetSelectedMission(c.missionName);
    prefs.setInt(c.missionName, c.stored);
    m->SelectedLevel = c.selected;
    call(*m, "SetNextLevel");
    EXPECT_EQ(m->SelectedLevel, c.expectedSelected) << c.what;
    EXPECT_EQ(prefs.getInt(c.missionName), c.expectedStored) << c.what;
}

// The stored index rises only when the completed level is the furthest one and another follows it.
// Replaying level 1 with 3 stored selects level 2 and leaves the 3. Index 4 is the last of A's
// five levels, so nothing moves there, and a stored 9 is left as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, SetNextLevel,
    ::testing::Values(AdvanceCase{"furthest level completed", "A", 0, 0, 1, 1},
                      AdvanceCase{"earlier level replayed", "A", 3, 1, 2, 3},
                      AdvanceCase{"replay just below the furthest", "A", 3, 2, 3, 3},
                      AdvanceCase{"last level completed", "A", 4, 4, 4, 4},
                      AdvanceCase{"single-level mission", "C", 0, 0, 0, 0},
                      AdvanceCase{"mission outside the catalogue", "X", 0, 0, 0, 0},
                      AdvanceCase{"edited store past the level count", "A", 9, 4, 4, 9}));

TEST_F(CatalogueTest, ThreeCompletionsInARowUnlockLevelByLevel) {
    MissionManager* m = makeCatalogue(abc());
    for (int i = 1; i <= 3; ++i) {
        // Each pass completes the furthest level, so the selection and the stored index rise
        // together.
        m->SetNextLevel();
        EXPECT_EQ(m->SelectedLevel, i);
        EXPECT_EQ(prefs.getInt("A"), i);
    }
}

// A lookup by mission and level: method, mission, level, expected value.
struct LookupCase {
    const char* method;
    const char* name;
    int level;
    // Held as the same variant that call() returns, so the comparison covers the type as well as
    // the value.
    rf::Value expected;
};

class CatalogueLookups : public CatalogueTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(CatalogueLookups, ReadTheLastMatchingMission) {
    const LookupCase& c = GetParam();
    std::vector<Mission> missions = abc();
    Mission later = mission("B", 2);  // a second "B": lookups use this one
    later.reward = {7, 8};
    later.MSG = {"late B 0", "late B 1"};
    missions.push_back(later);
    MissionManager* m = makeCatalogue(missions);
    std::vector<rf::Value> args{std::string(c.name)};
    // GetTotalLevel takes the name alone; the other lookups also need the level, and a wrong
    // argument list would make the call fail.
    if (std::string(c.method) != "GetTotalLevel") args.push_back(c.level);
    EXPECT_EQ(call(*m, c.method, args), c.expected) << c.method << "(" << c.name << ", " << c.level << ")";
}

// "B" answers from the later entry: 2 levels instead of 4, and reward 7 instead of 100. Names are
// case-sensitive, so "a" finds nothing, and an unknown mission reads as 0 or an empty string.
INSTANTIATE_TEST_SUITE_P(
    Table, CatalogueLookups,
    ::testing::Values(LookupCase{"GetTotalLevel", "A", 0, 5}, LookupCase{"GetTotalLevel", "B", 0, 2},
                      LookupCase{"GetTotalLevel", "Nowhere", 0, 0}, LookupCase{"GetTotalLevel", "a", 0, 0},
                      LookupCase{"GetCurrentObjective", "A", 3, std::string("A objective 3")},
                      LookupCase{"GetCurrentObjective", "B", 1, std::string("late B 1")},
                      LookupCase{"GetCurrentObjective", "Nowhere", 0, std::string("")},
                      LookupCase{"GetReward", "A", 4, 500}, LookupCase{"GetReward", "B", 0, 7},
                      LookupCase{"GetReward", "Nowhere", 1, 0}, LookupCase{"GetXP", "A", 2, 30},
                      LookupCase{"GetXP", "Nowhere", 0, 0}, LookupCase{"ObjectiveTimerOrTotalKill", "C", 0, 30},
                      LookupCase{"ObjectiveTimerOrTotalKill", "Nowhere", 0, 0}));

TEST_F(CatalogueTest, AnyLevelClearedLooksAtEveryMissionsProgress) {
    MissionManager* m = makeCatalogue(abc());
    EXPECT_FALSE(std::get<bool>(call(*m, "CheckToSeeIfAnyLevelOneCleared")));
    // A stored index of 1 means that level 0 of that mission has been completed.
    prefs.setInt("C", 1);
    EXPECT_TRUE(std::get<bool>(call(*m, "CheckToSeeIfAnyLevelOneCleared")));
    prefs.setInt("C", 0);
    prefs.setInt("Other", 5);  // not a catalogue mission
    EXPECT_FALSE(m->CheckToSeeIfAnyLevelOneCleared());
}

TEST_F(CatalogueTest, LoadNextLevelStepsOnlyBelowTheUnlockedIndex) {
    MissionManager* m = makeCatalogue(abc());
    // With 2 unlocked, the first call steps from 1 to 2; the second finds 2 no longer below the
    // stored index and leaves it.
    prefs.setInt("A", 2);
    m->SelectedLevel = 1;
    call(*m, "LoadNextLevel", {std::string("A")});
    EXPECT_EQ(m->SelectedLevel, 2);
    call(*m, "LoadNextLevel", {std::string("A")});
    EXPECT_EQ(m->SelectedLevel, 2);
}

// Content errors: one log line each, and defined results.
TEST_F(CatalogueTest, ArraysShorterThanMsgReadDefaultsWithOneLineEach) {
    // The number of levels is the length of MSG, here 3. Cutting reward to one entry and clearing
    // ObjectiveTimeOrKill leaves levels without data.
    Mission shortOne = mission("Short", 3);
    shortOne.reward.resize(1);
    shortOne.ObjectiveTimeOrKill.clear();
    MissionManager* m = makeCatalogue({shortOne, mission("A", 2), mission("A", 2)});
    EXPECT_EQ(logCount("mission \"Short\" has 3 levels in MSG but only reward 1, ObjectiveTimeOrKill 0 entries"), 1);
    EXPECT_EQ(logCount("mission \"A\" is listed 2 times"), 1);

    EXPECT_EQ(m->GetReward("Short", 2), 0);
    EXPECT_EQ(logCount("level 2 is outside reward of mission \"Short\" (1 entries)"), 1);
    EXPECT_EQ(m->GetXP("Short", 2), 30) << "arrays that are long enough still answer";
    EXPECT_EQ(m->GetCurrentObjective("Short", -1), "");
    EXPECT_EQ(m->ObjectiveTimerOrTotalKill("Short", 0), 0);
    // One line each for reward at level 2, MSG at level -1 and ObjectiveTimeOrKill at level 0; the
    // XP lookup was in range and adds none.
    EXPECT_EQ(logCount("is outside"), 3);
}

TEST_F(CatalogueTest, AStoredLevelBeyondTheLevelCountSelectsTheLastLevel) {
    prefs.setString("CurrentUnLockedMission", "B");
    // B has levels 0 to 3, so 11 is brought down to 3 for the selection only. The negative value
    // stored for A further down is raised to 0 in the same way.
    prefs.setInt("B", 11);
    MissionManager* m = makeCatalogue(abc());
    EXPECT_EQ(m->SelectedLevel, 3);
    EXPECT_EQ(prefs.getInt("B"), 11) << "the store is the player's: it is not rewritten";
    EXPECT_EQ(logCount("stored level 11 of mission \"B\" is outside its 4 levels; selecting level 3"), 1);
    prefs.setInt("A", -2);
    m->SetSelectedMission("A");
    EXPECT_EQ(m->SelectedLevel, 0);
}

TEST_F(CatalogueTest, MissionNamesThatAreOtherKeysAreReported) {
    // Created before the catalogue so that its weapon name is there to compare with. Mission names
    // are used directly as store keys, so a shared name would mix mission progress with another
    // value.
    make<WeaponsStoreController>("Weapons", [](WeaponsStoreController& w) { w.AllWeapons = {{"SHOTGUN"}}; });
    makeCatalogue({mission("A", 1), mission("TotalCoins", 1), mission("SHOTGUN", 1), mission("TutorialPanel_X", 1)});
    EXPECT_EQ(logCount("is named like another stored key"), 3);
    EXPECT_EQ(logCount("mission \"A\" is named like"), 0);
}

TEST_F(CatalogueTest, AnEmptyCatalogueSelectsNothing) {
    MissionManager* m = makeCatalogue({});
    // With no first mission to fall back on, no selection is written.
    EXPECT_FALSE(prefs.hasKey("CurrentUnLockedMission"));
    EXPECT_EQ(logCount("MissionManager: the catalogue is empty"), 1);
    EXPECT_EQ(m->SelectedLevel, 0);
    EXPECT_EQ(m->GetTotalLevel(""), 0);
}

}  // namespace
