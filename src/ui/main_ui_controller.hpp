#pragma once
// MainUIController: drives the menu scene "MainMenuUI". It switches between the named screen
// panels (each panel object's name is its screen name), keeps the visit history for the back
// button, opens the side panels (settings, store, quit confirmation), shows the cash and
// experience balances, toggles music and sound, offers the free-cash video, and starts a
// mission: refused while no weapon is equipped, otherwise the gameplay scene loads
// asynchronously behind the loading panel, whose bar follows the load.
//
// Screens the logic refreshes: "MainMenu" (opening it clears the history), "MissionSelection"
// (the briefing shows the selected mission), "WeaponsScreen" (the store shows its weapon).
// Content mistakes are logged once each and the menu stays usable: a CurrentMenu or screen
// name that matches no panel, a missing label or panel.

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "core/spawn_template.hpp"
#include "platform/widgets/widgets.hpp"
#include "ui/report_once.hpp"

class MissionManagerUI;
class WeaponUIController;

class MainUIController : public rf::Component {
public:
    rf::SpawnTemplate PopUp;                     // the generic pop-up (offers and warnings)
    rf::Ref<rf::SceneObject> ExitPanel;          // quit confirmation
    rf::Ref<rf::SceneObject> SoundSettingPanel;  // settings: music and sound toggles
    rf::Ref<rf::SceneObject> StorePanel;         // the supplies store
    rf::Ref<rf::Image> Music;                    // music toggle image
    rf::Ref<rf::Image> Sound;                    // sound toggle image
    std::vector<rf::SpriteRef> onOffSprite;      // music on, music off, sound on, sound off
    std::vector<rf::Ref<rf::Text>> totalCashText;  // every "TOTAL CASH:" label
    rf::Ref<rf::Text> TotalCoins;                // cash as a bare number
    rf::Ref<rf::Text> TotalXP;                   // experience as a bare number
    rf::Ref<rf::SceneObject> FreeCashVideoCompletePanel;  // free-cash panel: video watched
    rf::Ref<rf::SceneObject> FreeCashVideoFailedPanel;    // free-cash panel: no video available
    rf::Ref<rf::SceneObject> FreeCashPanel;               // holds the two above
    std::vector<rf::Ref<rf::SceneObject>> MenuScreens;    // the screens, named by screen name
    rf::Ref<WeaponUIController> ref_WeaponUIController;   // looked up when empty
    rf::Ref<rf::SceneObject> LoadingPanle;       // shown while the gameplay scene loads
    rf::Ref<rf::Image> LoadingBar;               // load progress as its fill amount
    rf::Ref<MissionManagerUI> ref_MissionManagerUI;      // looked up on creation when empty
    std::vector<std::string> LastVisitScreens;   // visit history, oldest first

    // Finds the briefing when unset; time scale back to 1.
    void OnCreate() override;
    // Menu music, the screen named by CurrentMenu, the banner request, the balances.
    void OnBegin() override;

    // Shows `screen` and records it in the history (nothing at all when it is shown already).
    void OpenScreen(const std::string& screen);
    // A side panel or action: "MoreGames", "RateUs", "Settings", "ExitSettings", "Store",
    // "QuitGamePanel", "StartGame" (other names only click).
    void OpenMenu(const std::string& Menu);
    // Back to the previous screen of the history, or the quit confirmation at its start.
    void BackButtonPressed();
    // The free-cash offer pop-up.
    void ShowRewardVideos();
    // Music toggle (no click).
    void MusicClicked();
    // Sound toggle (no click).
    void SoundClicked();
    // Closes the free-cash panel.
    void DisablFreeCashPopUp();
    // Quit confirmation: quit.
    void YesBtnPressed();
    // Quit confirmation: stay.
    void NoBtnPressed();
    // Opens the privacy-policy page.
    void PrivacyPolicyURL();
    // Refreshes TotalCoins and every "TOTAL CASH:" label.
    void updateTotalCoinsText();
    // Refreshes TotalXP.
    void UpdateXPText();
    // The free-cash video was watched: the panel with its video-complete content.
    void ShowRewardSecuessPopUp();
    // Plays a free-cash rewarded video, or shows the panel's video-not-available content.
    void ShowVideoIFAvailble();
    // Spawns the pop-up with these texts and an exit button.
    void SetCustomPopUp(const std::string& title, const std::string& msg, const std::string& btnText,
                        const std::string& btnAction);
    // The button click (sound on and a sound controller present).
    void ButtonClickMusic();
    // Waits, asks for the loading ad, then loads "GamePlay_Final_2" asynchronously.
    rf::Sequence LoadingLevel();

    // Name of the screen last opened through OpenScreen ("" after a back step).
    const std::string& lastMenu() const { return LastMenu; }
    // A mission load has started.
    bool loadingStarted() const { return isLoadingStart; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<MainUIController>& t);

private:
    // The screen object named `screen`, or nullptr.
    rf::SceneObject* screenNamed(const std::string& screen) const;
    // Deactivates every screen object.
    void DisablAllScreens();
    // The refresh a screen gets when it becomes visible.
    void refreshScreen(const std::string& screen, bool fromBack);
    WeaponUIController* weaponStore();
    void StartGame();
    void spawnPopUp(const std::string& title, const std::string& msg, const std::string& btnText,
                    const std::string& action, bool withExit);
    void setActive(const rf::Ref<rf::SceneObject>& panel, const char* field, bool active);
    void showSprite(const rf::Ref<rf::Image>& image, std::size_t index);

    std::string LastMenu;
    bool isLoadingStart = false;
    ReportOnce report_;
};
