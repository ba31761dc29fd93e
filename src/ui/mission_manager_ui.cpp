/*
 * Fills the mission card from the catalogue and moves the selection through its levels. The
 * mission and level buttons change the catalogue's selection first and then end in
 * UpdateCurrentMissionUI, which takes the level from the catalogue, writes the labels and starts
 * the typing sequence. ObjectiveString carries the text from that refresh to TypeMsg, which reads
 * it over many frames, so a refresh must stop the running sequence before it starts another.
 * UnLockedLevels is also left behind by the refresh and is the limit the next-level button obeys.
 */
#include "ui/mission_manager_ui.hpp"

#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"
#include "economy/sound_controller.hpp"
#include "mission/mission_manager.hpp"
#include "monetisation/custom_ads_controller.hpp"
#include "ui/generic_pop_up.hpp"
#include "ui/main_ui_controller.hpp"

namespace {

// Both names are compared exactly with the mission names, so a mission renamed in the catalogue
// loses its special card.
constexpr const char* kSurvival = "Survival Mission";
constexpr const char* kBonus = "Bonus Mission";

// An unset label is skipped silently, so the rest of the card still fills.
void setText(const rf::Ref<rf::Text>& label, const std::string& value) {
    if (rf::Text* t = label.get()) t->text = value;
}

// A whole number of float type printed in its shortest form (2, not 2.0).
std::string shortest(double v) {
    // The cast cuts towards zero, which loses nothing here: the caller passes a floor and a
    // remainder of whole seconds.
    const long long n = static_cast<long long>(v);
    return std::to_string(n);
}

// Bytes of the UTF-8 character that starts with `lead` (1 for anything malformed).
std::size_t charLength(unsigned char lead) {
    // Tested from the highest lead byte down, so the first match is the right one: 0xE2 fails the
    // first test and gives 3. A stray continuation byte (0x80 to 0xBF) falls through to 1, so the
    // typing loop still moves on.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

void MissionManagerUI::OnBegin() {
    if (!ref_MainUIController) ref_MainUIController = world().findObjectOfType<MainUIController>();
    // Added before the refresh below, because that refresh may start the typing that plays through
    // this source.
    TypeSource = object().addComponent<rf::AudioSource>();
    if (MissionManager* missions = MissionManager::Instance()) UpdateCurrentMissionUI(missions->GetSelectedMission());
}

// The extra zero keeps the seconds two digits wide: 75 splits into 1 and 15 and reads "1:15",
// while 600 splits into 10 and 0 and reads "10:00".
std::string MissionManagerUI::survivalObjective(int seconds, const std::string& objective) {
    const double s = seconds;
    const double minutes = std::floor(s / 60.0);
    const double rest = std::fmod(s, 60.0);
    return "SURVIVE " + shortest(minutes) + (rest < 10 ? ":0" : ":") + shortest(rest) + " MIN " + objective;
}

std::string MissionManagerUI::knownMission(const std::string& MissionName) {
    MissionManager* missions = MissionManager::Instance();
    // Having at least one level is what counts as being in the catalogue. With an empty catalogue
    // the name comes back unchanged, since front() needs an entry.
    if (missions == nullptr || missions->GetTotalLevel(MissionName) > 0 || missions->TotalMissions.empty())
        return MissionName;
    const std::string first = missions->TotalMissions.front().MissionName;
    world().log().write("MissionManagerUI: mission \"" + MissionName + "\" is not in the catalogue; showing \"" +
                        first + "\" instead");
    missions->SetSelectedMission(first);
    return first;
}

void MissionManagerUI::UpdateCurrentMissionUI(const std::string& MissionName) {
    MissionManager* missions = MissionManager::Instance();
    if (missions == nullptr) return report_(*this, "no mission catalogue in the scene");
    // Resolved before SelectedLevel is read: the fallback re-selects a mission, and the level must
    // belong to that new selection.
    const std::string name = knownMission(MissionName);
    Mission = name;
    const int levelNo = missions->SelectedLevel;
    TotalLevels = missions->GetTotalLevel(name);
    // Unlock progress is stored in the preferences under the mission's own name, so a renamed
    // mission no longer finds its old progress.
    UnLockedLevels = world().prefs().getInt(name);
    setText(MissionNameText, name);
    setText(LevelNoText, std::to_string(levelNo + 1) + "/" + std::to_string(TotalLevels));
    setText(XPText, std::to_string(missions->GetXP(name, levelNo)));
    setText(CashText, std::to_string(missions->GetReward(name, levelNo)));
    std::string objective;
    if (Mission == kSurvival) {
        objective = survivalObjective(missions->ObjectiveTimerOrTotalKill(Mission, levelNo),
                                      missions->GetCurrentObjective(name, levelNo));
    } else {
        // Replaces the "level/levels" text written above, whatever the catalogue holds for this
        // mission.
        if (Mission == kBonus) setText(LevelNoText, "1/1");
        objective = missions->GetCurrentObjective(name, levelNo);
    }
    ObjectiveString = objective;
    setText(MSG, "");
    // A TypeMsg still waiting between letters would otherwise wake up and append to the same
    // label, mixing its letters with the new run.
    stopSequence("TypeMsg");
    if (isActiveAndEnabled()) {
        startSequence(TypeMsg(), "TypeMsg");
    } else {
        setText(MSG, ObjectiveString);  // a hidden card gets the whole text at once
    }
    ShowPopUpAfterLevelUp(levelNo);
}

rf::Sequence MissionManagerUI::TypeMsg() {
    co_await rf::WaitSeconds{0.1f};
    // Steps through bytes but appends whole UTF-8 characters, so the label never ends in half of
    // one: "é" goes in as two bytes at once. The text is appended, so MSG has to be empty at the
    // start. The label and the source are looked up again for each letter because they may
    // disappear during a pause.
    for (std::size_t i = 0; i < ObjectiveString.size();) {
        const std::size_t n = charLength(static_cast<unsigned char>(ObjectiveString[i]));
        if (rf::Text* t = MSG.get()) t->text += ObjectiveString.substr(i, n);
        i += n;
        if (rf::AudioSource* s = TypeSource.get(); s != nullptr && !Typesound.empty()) s->playOneShot(Typesound);
        co_await rf::WaitRealSeconds{letterPause};
    }
}

void MissionManagerUI::ShowPopUpAfterLevelUp(int) {
    // A reference to the counter itself, so the assignment below resets it for its other users
    // too. This check only tests the value and does not lower it; the reset to 3 happens even when
    // no ads controller exists.
    int& countdown = CustomAdsController::showAdAfter3Load();
    if (countdown > 0) return;
    countdown = 3;
    if (CustomAdsController* ads = CustomAdsController::Instance()) ads->ShowAd();
}

void MissionManagerUI::SelectedMission(const std::string& MissionName) {
    clickSound();
    MissionManager* missions = MissionManager::Instance();
    if (missions == nullptr) return report_(*this, "no mission catalogue in the scene");
    missions->SetSelectedMission(MissionName);
    UpdateCurrentMissionUI(MissionName);
}

void MissionManagerUI::refreshSelected() {
    if (MissionManager* missions = MissionManager::Instance()) UpdateCurrentMissionUI(missions->GetSelectedMission());
}

void MissionManagerUI::SelectNextLevel() {
    MissionManager* missions = MissionManager::Instance();
    if (missions == nullptr || missions->GetSelectedMission() == kBonus) return;
    // The limit is an index, so the level equal to it is still open: with 2, indices 0 to 2 can be
    // reached, shown as levels 1 to 3.
    if (missions->SelectedLevel >= UnLockedLevels) return;
    clickSound();
    ++missions->SelectedLevel;
    refreshSelected();
}

void MissionManagerUI::SelectPreLevel() {
    MissionManager* missions = MissionManager::Instance();
    // The guards come before the click, so a press that changes nothing stays silent.
    if (missions == nullptr || missions->GetSelectedMission() == kBonus || missions->SelectedLevel <= 0) return;
    clickSound();
    --missions->SelectedLevel;
    refreshSelected();
}

void MissionManagerUI::RateUsPop() {
    if (!ref_MainUIController) ref_MainUIController = world().findObjectOfType<MainUIController>();
    MainUIController* menu = ref_MainUIController.get();
    if (menu == nullptr) return report_(*this, "no main menu controller; the rate-us pop-up is not shown");
    if (GenericPopUp* p = GenericPopUp::spawn(world(), menu->PopUp, &menu->object()))
        p->SetPopUp("RATE US", "IF YOU LIKE OUR GAME PLEASE RATE US 5 STAR THANKS...", "RATE US", "RATEUS", true);
}

void MissionManagerUI::describe(rf::TypeBuilder<MissionManagerUI>& t) {
    // The strings are the names that content binds to, so renaming a member in C++ must leave them
    // as they are.
    t.field("TotalLevels", &MissionManagerUI::TotalLevels);
    t.field("UnLockedLevels", &MissionManagerUI::UnLockedLevels);
    t.field("ObjectiveString", &MissionManagerUI::ObjectiveString);
    t.field("Mission", &MissionManagerUI::Mission);
    t.field("MissionNameText", &MissionManagerUI::MissionNameText);
    t.field("MSG", &MissionManagerUI::MSG);
    t.field("LevelNoText", &MissionManagerUI::LevelNoText);
    t.field("CashText", &MissionManagerUI::CashText);
    t.field("XPText", &MissionManagerUI::XPText);
    t.field("Typesound", &MissionManagerUI::Typesound);
    t.field("letterPause", &MissionManagerUI::letterPause);
    t.field("ref_MainUIController", &MissionManagerUI::ref_MainUIController);
    t.method("SelectedMission", &MissionManagerUI::SelectedMission);
    t.method("UpdateCurrentMissionUI", &MissionManagerUI::UpdateCurrentMissionUI);
    t.method("SelectNextLevel", &MissionManagerUI::SelectNextLevel);
    t.method("SelectPreLevel", &MissionManagerUI::SelectPreLevel);
    t.method("RateUsPop", &MissionManagerUI::RateUsPop);
    t.method("ShowPopUpAfterLevelUp", &MissionManagerUI::ShowPopUpAfterLevelUp);
    t.method("TypeMsg", &MissionManagerUI::TypeMsg);
}
