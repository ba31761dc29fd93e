#pragma once
// BaseUI: the screen component of the two result screens ("PrefabUI/MissionCompleted",
// "PrefabUI/MissionFailed") and of the pause panel ("PrefabUI/PausePanel").
//
// Result show (GameStatusUI, a sequence the HUD owns; every wait in game time): the reward is
// paid into the wallet at once (a fifth on failure), then the side panels slide in, the kill,
// experience and cash rows pop in one after another while their numbers count up a step per
// frame, the end-of-mission ad is requested, the buttons pop in 0.5 s apart, and 1 s after
// the last one time stops until a button is used. Popping = local scale 2, shown, scaled
// back to 1 over 0.5 s with the ease-out-back curve, and the hit sound.
//
// Buttons: Replay reloads the gameplay scene, Home and LoadNextLevel load the menu scene
// (Home also sends the menu back to "MainMenu"); the first of them starts the one load.
// Resume (pause panel) lets the game run on. A failed screen can offer a grenade video.
//
// Bad content: a second show on the same screen pays nothing again; a reward of 0 or below
// pays nothing and shows its total at once; a screen without buttons never freezes time.

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "platform/widgets/widgets.hpp"

namespace rf {
class SceneObject;
}
class InGameUIController;

class BaseUI : public rf::Component {
public:
    // Side panels that slide in (to anchored position 0, 0).
    rf::Ref<rf::SceneObject> RightSidePanel, LeftSidePanel;
    // The screen's buttons, popped in one after another at the end of the show.
    std::vector<rf::Ref<rf::SceneObject>> PanelButtons;
    // The kills, experience and cash rows.
    rf::Ref<rf::SceneObject> GO_TotalKill, GO_TotalXP, Go_TotalReward;
    // The numbers of those rows.
    rf::Ref<rf::Text> TotalKillText, TotalRewardText, TotalXpText;
    // Optional: shown when a rewarded video has paid out.
    rf::Ref<rf::SceneObject> ShowRewardPopUp;
    // Optional: shown when no rewarded video is available.
    rf::Ref<rf::SceneObject> ShowVideoFailedPopUp;
    // Optional: the look-sensitivity slider (pause panel).
    rf::Ref<rf::Slider> SensitivityBar;
    // Optional: shown while a scene loads.
    rf::Ref<rf::SceneObject> LoadingPanle;
    // Optional: its fill amount shows the load progress (and makes the load asynchronous).
    rf::Ref<rf::Image> LoadingBar;

    // Finds the HUD.
    void OnCreate() override;
    // Puts the stored "Sensitivity" on SensitivityBar.
    void OnBegin() override;

    // The result show for "Complete" or "Failed" (see the header comment).
    rf::Sequence GameStatusUI(std::string MissionStatus = "Complete");
    // Reloads the gameplay scene (the first load button wins).
    void Replay();
    // Back to the menu's main screen.
    void Home();
    // Back to the menu, which opens on the screen named by CurrentMenu.
    void LoadNextLevel();
    // Pause panel: time runs again and the panel goes away.
    void Resume();
    // Failed screen: a "GrenadeOnGameOver" rewarded video, or the video-failed pop-up.
    void ShowRewardVideosGrenade();
    // A rewarded video paid out: the reward pop-up and fresh HUD counts.
    void ShowRewardSecuessPopUp();
    // The pop-ups' OK button: hides the reward and video-failed pop-ups.
    void ClosePopUps();
    // The sensitivity slider moved: stores its value under "Sensitivity" and gives it to the look.
    void CHANGESensitivity();
    // The result screens' hit sound, when sound is on.
    void PlayHitSound();
    // The result screens' typing sound, when sound is on.
    void PlaytypeSound();
    // Shows the loading panel and loads SceneName (a sequence of this screen, real time).
    rf::Sequence LoadScene(std::string SceneName);

    // Kills, cash and experience of the show (after the failure fifth).
    float kills() const { return totalKill; }
    float reward() const { return totalReward; }
    float xp() const { return totalXp; }
    // A load button has started the scene load.
    bool loadStarted() const { return isLoadingStart; }
    // The show's number format: up to 7 significant digits, no trailing zeros (12, 100, 7.4).
    static std::string formatNumber(float value);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<BaseUI>& t);

private:
    // Counts `text` up to `total` a step per frame (nothing for totals of 0 or below), then
    // shows the total.
    rf::Sequence countUp(rf::Ref<rf::Text> text, float total, float step);
    // Scale 2, shown, tweened to 1 over 0.5 s, hit sound.
    void pop(const rf::Ref<rf::SceneObject>& element);
    // Shows a side panel and slides it to anchored position 0, 0 over 0.5 s.
    void slideIn(const rf::Ref<rf::SceneObject>& panel);
    // Takes the level's totals from the catalogue and the mission controller.
    void readTotals(bool failed, int& levelNo);
    // Pays the reward into the wallet (once per screen).
    void payReward();
    // Common steps of the three load buttons.
    void startLoad(const char* sceneName);
    InGameUIController* hud();

    rf::Ref<InGameUIController> ref_InGameUIController;
    float totalKill = 8.0f;
    float totalReward = 50.0f;
    float totalXp = 25.0f;
    float tempNum = 0.0f;
    bool isLoadingStart = false;
    bool rewardPaid = false;  // the reward of this screen has been paid
};
