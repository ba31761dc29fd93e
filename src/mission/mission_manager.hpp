#pragma once
// MissionManager: the mission catalogue. Lists the missions (each a series of levels with
// objective text, rewards and an objective number), persists the selected mission and each
// mission's furthest unlocked level, holds the level chosen for the next play and the menu
// screen the menu scene opens next. The gameplay scene reads its selection from here.
//
// Content errors: a level index outside one of a mission's arrays reads as 0 or "" with one
// log line per lookup; arrays shorter than MSG and names used twice get one line at creation.

#include <string>
#include <vector>

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"

class MissionManager : public rf::PersistentSingleton<MissionManager> {
public:
    // One mission of the catalogue (scene content). MSG's length is the level count; the
    // other arrays need at least as many entries.
    struct Mission {
        std::string MissionName;                // identity, display name and progress key
        std::vector<int> reward;                // cash reward of level i
        std::vector<int> Xp;                    // experience reward of level i
        std::vector<std::string> MSG;           // objective text of level i
        std::vector<int> ObjectiveTimeOrKill;   // objective number of level i (display only)
        // Record fields for content.
        static void describe(rf::TypeBuilder<Mission>& t);
    };

    // 0-based level chosen for play in the selected mission (memory only).
    int SelectedLevel = 0;
    // The catalogue in display order; the first entry is the default selection.
    std::vector<Mission> TotalMissions;
    // Menu screen the menu scene opens when it starts (memory only).
    std::string CurrentMenu = "MainMenu";

    // Singleton claim (a duplicate destroys its own object but still runs the first-run checks).
    void OnCreate() override;

    // First-run keys: 0 for every mission without progress, and the default selection.
    void SetInitialReference();
    // Selects a mission and its furthest unlocked level.
    void SetSelectedMission(const std::string& MissionName);
    // The selected mission's name ("" when none is stored).
    std::string GetSelectedMission();
    // The stored furthest unlocked level index of a mission.
    int GetunLockedLevels(const std::string& MissionName);
    // Level count (length of MSG) of the mission; 0 when none matches.
    int GetTotalLevel(const std::string& MissionName);
    // Objective text of a level; "" when no mission matches.
    std::string GetCurrentObjective(const std::string& MissionName, int levelNo);
    // Cash reward of a level; 0 when no mission matches.
    int GetReward(const std::string& MissionName, int levelNo);
    // Experience reward of a level; 0 when no mission matches.
    int GetXP(const std::string& MissionName, int levelNo);
    // Objective number of a level; 0 when no mission matches.
    int ObjectiveTimerOrTotalKill(const std::string& MissionName, int levelNo);
    // Name of the catalogue entry equal to the selection; "" when it is not in the catalogue.
    std::string GetMissionType();
    // True when any mission's stored index is above 0.
    bool CheckToSeeIfAnyLevelOneCleared();
    // Advances the selection (and the unlock) after a completed level.
    void SetNextLevel();
    // SelectedLevel + 1 while it is below the mission's stored index.
    void LoadNextLevel(const std::string& MissionName);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<MissionManager>& t);

private:
    // The last mission named `name` (the scan runs to the end), or nullptr.
    const Mission* findMission(const std::string& name) const;
    // values[levelNo], or `fallback` with a log line when levelNo is outside the array.
    template <class V>
    V entryAt(const Mission& m, const std::vector<V>& values, const char* array, int levelNo, V fallback);
    // The stored level index of the selected mission, kept inside its level count.
    int selectableLevel(const std::string& MissionName);
    // One log line per catalogue content error.
    void reportCatalogueErrors();
};
