/*
 * Steers the menus by polling: a tick reads the scene name, hands over to the routine for that
 * scene, and that routine derives the next tap from what the canvas shows. Little is remembered
 * between ticks beyond the goal, two done flags, the tap count and two real-time stamps, so an
 * unexpected screen is simply handled on the next look. A successful tap ends the look, and its
 * effect is judged on a later one. setGoal comes first for each new run, as it resets the flags
 * and the tap count.
 */
#include "bot/bot_menus.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/object.hpp"
#include "core/world.hpp"
#include "economy/weapons_store_controller.hpp"
#include "platform/widgets/widgets.hpp"

BotMenus::BotMenus(rf::World& world, float skill) : world_(world), skill_(std::clamp(skill, 0.0f, 1.0f)) {}

void BotMenus::setGoal(Goal goal) {
    goal_ = std::move(goal);
    // Reads goal_ because the parameter has just been moved from.
    shoppingDone_ = goal_.buyWeapon.empty();
    started_ = false;
    taps_ = 0;
    lastProgress_ = world_.time().realTime;
}

bool BotMenus::active(const std::string& path) const {
    const rf::SceneObject* o = world_.find(path);
    return o != nullptr && o->activeInHierarchy();
}

// A failed read gives an empty string, which callers compare like any other text.
std::string BotMenus::text(const std::string& path) const {
    const rf::UiCommandResult r = rf::uiReadText(world_, path);
    return r.ok ? r.text : std::string();
}

// A tap on a shown button; the next one waits a player's moment.
bool BotMenus::tap(const std::string& path) {
    if (!active(path)) return false;
    if (!rf::uiTapButton(world_, path).ok) return false;
    // The pause runs from 0.35 s at skill 0 to 0.20 s at skill 1. It is only recorded here; tick()
    // enforces it before choosing a screen routine.
    nextTap_ = world_.time().realTime + 0.35 - 0.15 * skill_;
    lastProgress_ = world_.time().realTime;
    lastTap_ = path;
    ++taps_;
    return true;
}

bool BotMenus::consent() { return tap("/Canvas/ConsentPanel/Window/AcceptButton"); }

bool BotMenus::mainMenu() {
    // An open pop-up takes the whole look, even if neither button takes the tap, so nothing
    // beneath it is tried.
    if (active("/Canvas/GenericPopUp"))
        return tap("/Canvas/GenericPopUp/Window/ExitButton") || tap("/Canvas/GenericPopUp/Window/ActionButton");
    if (active("/Canvas/TutorialPanel")) {
        for (int step = 0; step < 10; ++step)
            if (tap("/Canvas/TutorialPanel/Step" + std::to_string(step) + "/Highlight")) return true;
    }
    // Side panels a stray tap may have opened.
    for (const char* close : {"/Canvas/StorePanel/Window/BackButton", "/Canvas/SoundSettingPanel/Window/CloseButton"})
        if (tap(close)) return true;
    if (!shoppingDone_) return shop();
    return briefing();
}

bool BotMenus::shop() {
    if (!active("/Canvas/WeaponsScreen")) {
        if (active("/Canvas/MainMenu")) return tap("/Canvas/MainMenu/WeaponsButton");
        return tap("/Canvas/TopBar/BackButton");
    }
    if (text("/Canvas/WeaponsScreen/WeaponName") != goal_.buyWeapon) return tap("/Canvas/WeaponsScreen/NextWeapon");
    auto* store = world_.findObjectOfType<WeaponsStoreController>();
    // The status "Purchase" counts as owned here, and so does having no store controller, which
    // skips buying.
    const bool owned = store == nullptr || store->GetWeaponStatus(goal_.buyWeapon) == "Purchase";
    if (!owned) return tap("/Canvas/WeaponsScreen/BuyButton");
    if (world_.prefs().getString("_Equiped") != goal_.buyWeapon && tap("/Canvas/WeaponsScreen/EquipButton"))
        return true;
    shoppingDone_ = true;
    return tap("/Canvas/TopBar/BackButton");
}

bool BotMenus::briefing() {
    if (started_) return false;
    if (!active("/Canvas/MissionSelection")) {
        if (active("/Canvas/MainMenu")) return tap("/Canvas/MainMenu/PlayButton");
        return tap("/Canvas/TopBar/BackButton");
    }
    if (text("/Canvas/MissionSelection/Card/MissionName") != goal_.mission)
        return tap("/Canvas/MissionSelection/Mission" + std::to_string(goal_.missionButton));
    // The card reads "level/levels".
    const std::string levelNo = text("/Canvas/MissionSelection/Card/LevelNo");
    // "3/10" gives 2, the 0-based form of goal_.level; with a goal of 4 the next-level button is
    // tapped. Unreadable text gives -1.
    const int shown = std::atoi(levelNo.c_str()) - 1;
    if (shown < goal_.level) return tap("/Canvas/MissionSelection/Card/NextLevel");
    if (shown > goal_.level) return tap("/Canvas/MissionSelection/Card/PrevLevel");
    if (tap("/Canvas/MissionSelection/StartButton")) {
        started_ = true;
        return true;
    }
    return false;
}

bool BotMenus::resultScreens() {
    // Order is priority: the failure pop-ups are tried before the home button.
    for (const char* path :
         {"/Canvas/MissionCompleted/RightSidePanel/NextButton", "/Canvas/MissionFailed/RewardPopUp/Window/OkButton",
          "/Canvas/MissionFailed/VideoFailedPopUp/Window/OkButton", "/Canvas/MissionFailed/RightSidePanel/HomeButton",
          "/Canvas/GrenadeVideoPanel/Main/CloseButton", "/Canvas/GrenadeVideoPanel/NotAvailable/ContinueButton",
          "/Canvas/GrenadeVideoPanel/Successful/ContinueButton"})
        if (tap(path)) return true;
    return false;
}

// More taps than any way through the menus takes: the bot is going round in circles.
constexpr int kMaxTapsPerGoal = 200;

// The routines' results can be ignored because tap() itself updates the stamps and the count. Each
// tap also renews lastProgress_, so a loop of working taps never trips the time limit; the tap
// count catches that instead, at the 201st.
bool BotMenus::tick(double stuckSeconds) {
    const double now = world_.time().realTime;
    const std::string& scene = world_.sceneName();
    what_ = "on the \"" + scene + "\" screen";
    if (world_.asyncLoadRunning()) {
        lastProgress_ = now;
        return true;
    }
    if (now >= nextTap_) {
        if (scene == "Consent") consent();
        else if (scene == "MainMenuUI") mainMenu();
        else if (scene == "GamePlay_Final_2") {
            // A glance at the screen four times a second is enough for a result panel.
            if (!resultScreens()) nextTap_ = now + 0.25;
            lastProgress_ = now;  // the level runs on its own time; the runner bounds it
        }
    }
    if (taps_ > kMaxTapsPerGoal) {
        what_ = "on the \"" + scene + "\" screen after " + std::to_string(taps_) + " taps, the last on \"" + lastTap_ + "\"";
        return false;
    }
    return now - lastProgress_ < stuckSeconds;
}
