/*
 * Stores mission progress in the world's prefs: one integer per mission under the mission's own
 * name, plus the name of the selected mission under a separate key. Creation first writes the
 * missing keys, then derives SelectedLevel from the selected mission's stored index. The per-level
 * getters find the mission by name and read one of its arrays through a shared bounds check. After
 * a completed level, SetNextLevel moves SelectedLevel and, when the furthest level was played, the
 * stored index as well.
 */
#include "mission/mission_manager.hpp"

#include <map>

#include "economy/prefs_keys.hpp"
#include "economy/weapons_store_controller.hpp"

namespace {
// Prefs key whose value is the name of the selected mission, not a level index.
constexpr const char* kSelectedMission = "CurrentUnLockedMission";
}  // namespace

void MissionManager::Mission::describe(rf::TypeBuilder<Mission>& t) {
    t.field("MissionName", &Mission::MissionName);
    t.field("reward", &Mission::reward);
    t.field("Xp", &Mission::Xp);
    t.field("MSG", &Mission::MSG);
    t.field("ObjectiveTimeOrKill", &Mission::ObjectiveTimeOrKill);
}

// Only the instance that wins the singleton claim reports catalogue errors, so a re-entered menu
// scene does not log them again.
void MissionManager::OnCreate() {
    // A duplicate (the menu scene entered again) goes away at the end of the frame but runs
    // the rest on its own fields, so missions new to its catalogue get their keys.
    if (claimSingleton()) reportCatalogueErrors();
    CurrentMenu = "MainMenu";
    // Must run before the next line, which reads the selection key that this call writes on a
    // first run.
    SetInitialReference();
    SelectedLevel = selectableLevel(GetSelectedMission());
}

// Writes only keys that are absent, so repeated calls leave existing progress and the stored
// selection alone.
void MissionManager::SetInitialReference() {
    rf::PrefsStore& p = world().prefs();
    for (const Mission& m : TotalMissions)
        if (!p.hasKey(m.MissionName)) p.setInt(m.MissionName, 0);
    // A stored selection is kept even when its mission is no longer in the catalogue.
    if (p.hasKey(kSelectedMission)) return;
    if (TotalMissions.empty()) {
        world().log().write("MissionManager: the catalogue is empty; no mission is selected");
        return;
    }
    SetSelectedMission(TotalMissions.front().MissionName);
}

// The name is stored without a catalogue check. SelectedLevel follows at once: a mission with 10
// levels and a stored index of 3 selects level 3.
void MissionManager::SetSelectedMission(const std::string& MissionName) {
    world().prefs().setString(kSelectedMission, MissionName);
    SelectedLevel = selectableLevel(MissionName);
}

std::string MissionManager::GetSelectedMission() { return world().prefs().getString(kSelectedMission); }

// Returns the raw stored value, which can lie outside the mission's levels; SelectedLevel gets the
// corrected one from selectableLevel.
int MissionManager::GetunLockedLevels(const std::string& MissionName) {
    return world().prefs().getInt(MissionName);
}

int MissionManager::GetTotalLevel(const std::string& MissionName) {
    const Mission* m = findMission(MissionName);
    return m ? static_cast<int>(m->MSG.size()) : 0;
}

// An unknown mission gives "" silently, while a bad level index also logs. The explicit template
// argument is needed because the literal "" would otherwise deduce a different type than the
// vector's std::string.
std::string MissionManager::GetCurrentObjective(const std::string& MissionName, int levelNo) {
    const Mission* m = findMission(MissionName);
    return m ? entryAt<std::string>(*m, m->MSG, "MSG", levelNo, "") : "";
}

int MissionManager::GetReward(const std::string& MissionName, int levelNo) {
    const Mission* m = findMission(MissionName);
    return m ? entryAt(*m, m->reward, "reward", levelNo, 0) : 0;
}

int MissionManager::GetXP(const std::string& MissionName, int levelNo) {
    const Mission* m = findMission(MissionName);
    return m ? entryAt(*m, m->Xp, "Xp", levelNo, 0) : 0;
}

int MissionManager::ObjectiveTimerOrTotalKill(const std::string& MissionName, int levelNo) {
    const Mission* m = findMission(MissionName);
    return m ? entryAt(*m, m->ObjectiveTimeOrKill, "ObjectiveTimeOrKill", levelNo, 0) : 0;
}

// Differs from GetSelectedMission when the stored name has no catalogue entry: that one still
// returns the name, this one returns "".
std::string MissionManager::GetMissionType() {
    const Mission* m = findMission(GetSelectedMission());
    return m ? m->MissionName : "";
}

// Index 0 is the first level, so a value above 0 means some later level has been unlocked. Only
// missions in the catalogue are looked at.
bool MissionManager::CheckToSeeIfAnyLevelOneCleared() {
    for (const Mission& m : TotalMissions)
        if (world().prefs().getInt(m.MissionName) > 0) return true;
    return false;
}

// Call once per completed level, since a second call advances again. With 5 levels, stored 2 and
// selected 2, both become 3. With stored 3 and selected 1, only the selection moves, to 2. With
// both at 4, nothing changes.
void MissionManager::SetNextLevel() {
    const std::string name = GetSelectedMission();
    const int unlocked = world().prefs().getInt(name);
    const int total = GetTotalLevel(name);
    const int s = SelectedLevel;
    // Equality means the furthest unlocked level was just played; total - 1 is the last valid
    // index, so the unlock stops there.
    if (unlocked == s && unlocked < total - 1) {
        SelectedLevel = unlocked + 1;
        world().prefs().setInt(name, unlocked + 1);
    } else if (s < unlocked) {
        // An earlier level was replayed. A stored index edited past the level count must not
        // walk the selection out of the mission.
        if (s + 1 < total) SelectedLevel = s + 1;
        else
            world().log().write("MissionManager: stored level " + std::to_string(unlocked) + " of mission \"" +
                                name + "\" is beyond its " + std::to_string(total) +
                                " levels; the selection stays at level " + std::to_string(s));
    }
    // Otherwise the mission's last level was completed: nothing changes.
}

// Moves only the selection and never the stored index: with 3 stored, a selection of 1 becomes 2,
// and a selection of 3 stays. SelectedLevel belongs to the selected mission, so pass that
// mission's name.
void MissionManager::LoadNextLevel(const std::string& MissionName) {
    if (SelectedLevel < world().prefs().getInt(MissionName)) ++SelectedLevel;
}

// The returned pointer points into TotalMissions and is valid only until that vector is changed.
const MissionManager::Mission* MissionManager::findMission(const std::string& name) const {
    const Mission* found = nullptr;
    for (const Mission& m : TotalMissions)
        if (m.MissionName == name) found = &m;  // no break: the last match wins
    return found;
}

// Shared by the per-level getters; `array` is used only to name the array in the log line. With 3
// entries in reward, level 2 returns the last one and level 3 logs and returns the fallback.
template <class V>
V MissionManager::entryAt(const Mission& m, const std::vector<V>& values, const char* array, int levelNo,
                          V fallback) {
    if (levelNo >= 0 && static_cast<std::size_t>(levelNo) < values.size()) return values[levelNo];
    world().log().write("MissionManager: level " + std::to_string(levelNo) + " is outside " + array +
                        " of mission \"" + m.MissionName + "\" (" + std::to_string(values.size()) +
                        " entries); reading the default");
    return fallback;
}

// Clamps the stored index for selection: with 5 levels, 7 becomes 4 and -2 becomes 0. The
// corrected value is not written back, so the prefs keep 7 and SetNextLevel has to handle a stored
// index beyond the level count.
int MissionManager::selectableLevel(const std::string& MissionName) {
    const int stored = world().prefs().getInt(MissionName);
    const Mission* m = findMission(MissionName);
    if (m == nullptr) return stored;  // not in the catalogue: nothing to check against
    const int total = static_cast<int>(m->MSG.size());
    // With no levels, a non-negative index is kept, because total - 1 would give -1.
    if (stored >= 0 && (stored < total || total == 0)) return stored;
    const int kept = stored < 0 ? 0 : total - 1;
    world().log().write("MissionManager: stored level " + std::to_string(stored) + " of mission \"" + MissionName +
                        "\" is outside its " + std::to_string(total) + " levels; selecting level " +
                        std::to_string(kept));
    return kept;
}

void MissionManager::reportCatalogueErrors() {
    // Counting by name first gives a repeated mission one line instead of one per entry.
    std::map<std::string, int> counts;
    for (const Mission& m : TotalMissions) {
        ++counts[m.MissionName];
        const std::size_t levels = m.MSG.size();
        std::string shortArrays;
        // Appends each array shorter than MSG to a single list, such as "reward 3, Xp 4", so a
        // mission gets one line however many of its arrays are short.
        auto check = [&](const char* name, std::size_t size) {
            if (size < levels) shortArrays += std::string(shortArrays.empty() ? "" : ", ") + name + " " +
                                              std::to_string(size);
        };
        check("reward", m.reward.size());
        check("Xp", m.Xp.size());
        check("ObjectiveTimeOrKill", m.ObjectiveTimeOrKill.size());
        if (!shortArrays.empty())
            world().log().write("MissionManager: mission \"" + m.MissionName + "\" has " + std::to_string(levels) +
                                " levels in MSG but only " + shortArrays +
                                " entries; the missing levels read 0");
    }
    // May be null; the weapon name comparison is then skipped and only the game keys are checked.
    const WeaponsStoreController* weapons = WeaponsStoreController::Instance();
    for (const auto& [name, n] : counts) {
        if (n > 1)
            world().log().write("MissionManager: mission \"" + name + "\" is listed " + std::to_string(n) +
                                " times; lookups use the last entry and all share one progress key");
        bool weaponName = false;
        if (weapons != nullptr)
            for (const auto& w : weapons->AllWeapons) weaponName = weaponName || w.WeaponName == name;
        // Mission names serve directly as prefs keys, so a name equal to another key would share
        // its stored value.
        if (economy::isGameKey(name) || weaponName)
            world().log().write("MissionManager: mission \"" + name +
                                "\" is named like another stored key; its progress overwrites that value");
    }
}

// The quoted names are what content and the console bind to, so renaming one breaks whatever
// refers to it.
void MissionManager::describe(rf::TypeBuilder<MissionManager>& t) {
    t.field("SelectedLevel", &MissionManager::SelectedLevel);
    t.field("TotalMissions", &MissionManager::TotalMissions);
    t.field("CurrentMenu", &MissionManager::CurrentMenu);
    t.method("SetInitialReference", &MissionManager::SetInitialReference);
    t.method("SetSelectedMission", &MissionManager::SetSelectedMission);
    t.method("GetSelectedMission", &MissionManager::GetSelectedMission);
    t.method("GetunLockedLevels", &MissionManager::GetunLockedLevels);
    t.method("GetTotalLevel", &MissionManager::GetTotalLevel);
    t.method("GetCurrentObjective", &MissionManager::GetCurrentObjective);
    t.method("GetReward", &MissionManager::GetReward);
    t.method("GetXP", &MissionManager::GetXP);
    t.method("ObjectiveTimerOrTotalKill", &MissionManager::ObjectiveTimerOrTotalKill);
    t.method("GetMissionType", &MissionManager::GetMissionType);
    t.method("CheckToSeeIfAnyLevelOneCleared", &MissionManager::CheckToSeeIfAnyLevelOneCleared);
    t.method("SetNextLevel", &MissionManager::SetNextLevel);
    t.method("LoadNextLevel", &MissionManager::LoadNextLevel);
}
