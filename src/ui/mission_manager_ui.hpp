#pragma once
// MissionManagerUI: the mission briefing, the menu screen "MissionSelection". It shows the
// selected mission's card: name, level n of N, the level's cash and experience reward, and the
// objective typed out letter by letter. The player picks a mission and steps through its
// unlocked levels only; every refresh of the card also runs the house-ad countdown check.
//
// "Survival Mission" objectives lead with the survival time ("SURVIVE 2:05 MIN ..."); the
// "Bonus Mission" is one level (1/1) and its level arrows do nothing. A stored selection of
// a mission that is no longer in the catalogue is replaced by the first mission (one log line).

#include <string>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "platform/audio/audio.hpp"
#include "platform/widgets/widgets.hpp"
#include "ui/report_once.hpp"

class MainUIController;

class MissionManagerUI : public rf::Component {
public:
    int TotalLevels = 1;            // levels of the mission shown
    int UnLockedLevels = 1;         // highest unlocked level index of the mission shown (0-based)
    std::string ObjectiveString;    // the full objective being typed
    std::string Mission;            // name of the mission shown
    rf::Ref<rf::Text> MissionNameText;  // mission name
    rf::Ref<rf::Text> MSG;              // objective, filled letter by letter
    rf::Ref<rf::Text> LevelNoText;      // "level/levels"
    rf::Ref<rf::Text> CashText;         // cash reward of the level
    rf::Ref<rf::Text> XPText;           // experience reward of the level
    rf::AudioClip Typesound;            // played for each typed letter
    float letterPause = 0.02f;          // real seconds between two letters
    rf::Ref<MainUIController> ref_MainUIController;  // pop-up template and parent; looked up when empty

    // Finds the menu, adds the typing source and shows the selected mission.
    void OnBegin() override;

    // A mission button: click, select the mission (and its furthest level), refresh.
    void SelectedMission(const std::string& MissionName);
    // Refreshes the card for `MissionName` at the catalogue's selected level.
    void UpdateCurrentMissionUI(const std::string& MissionName);
    // The next unlocked level, if any (no sound otherwise).
    void SelectNextLevel();
    // The previous level, if any.
    void SelectPreLevel();
    // Spawns the rate-us pop-up under the main menu.
    void RateUsPop();
    // The house-ad countdown check (the argument is ignored).
    void ShowPopUpAfterLevelUp(int level);
    // Types ObjectiveString into MSG.
    rf::Sequence TypeMsg();

    // "SURVIVE M:SS MIN " + objective for a survival time of `seconds`.
    static std::string survivalObjective(int seconds, const std::string& objective);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<MissionManagerUI>& t);

private:
    // The selection when it names a catalogue mission, else the first one (re-selected).
    std::string knownMission(const std::string& MissionName);
    void refreshSelected();

    rf::Ref<rf::AudioSource> TypeSource;
    ReportOnce report_;
};
