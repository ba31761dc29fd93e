#pragma once
// InGameUIController: the gameplay scene's HUD logic around the player package's own
// controls. It shows the tap-to-play overlay and holds the game frozen until the tap, shows
// the medikit and grenade counts, heals the player with a medikit, keeps the look-sensitivity
// slider, the stored "Sensitivity" and the look controller in step, opens the pause panel,
// offers a rewarded video for grenades, keeps the ad banner hidden during play, and runs the
// two end-of-level sequences that spawn the result screen and start its show.
//
// Spawned panels ("PrefabUI/PausePanel", "PrefabUI/MissionCompleted",
// "PrefabUI/MissionFailed") hang under Canvas_Ref keeping their own layout.
//
// Frozen states (time scale 0): from WaitForTap to TAPTOPlay, while the pause panel or the
// grenade offer is open, and at the end of a result show. Each way out sets 1 again; a state
// that could not be shown (a missing panel or canvas) is never entered, with one log line.

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "platform/fps/fps.hpp"
#include "platform/widgets/widgets.hpp"

namespace rf {
class SceneObject;
}

class InGameUIController : public rf::Component {
public:
    // Crosshair parts, shown and hidden together.
    std::vector<rf::Ref<rf::SceneObject>> crossHairRefs;
    // Parent of spawned panels; when empty, the Canvas this HUD stands on.
    rf::Ref<rf::SceneObject> Canvas_Ref;
    // Medikit count.
    rf::Ref<rf::Text> MediKitText;
    // The tap-to-play overlay.
    rf::Ref<rf::SceneObject> tapToPlay;
    // The player package's player (hit points, health bar, view fade); looked up by type.
    rf::Ref<rf::FpsPlayer> playerComponent;
    // The player package's look controller (its sensitivity); looked up by type.
    rf::Ref<rf::FpsLook> ref_LookController;
    // Not used by the logic.
    rf::Ref<rf::Text> TotalSurvivalTime;
    // Look-sensitivity slider.
    rf::Ref<rf::Slider> sensBar;
    // Overlay title ("MISSION NO 1").
    rf::Ref<rf::Text> Title;
    // Overlay objective text.
    rf::Ref<rf::Text> Msg;
    // Grenade count.
    rf::Ref<rf::Text> GrandeCount;
    // The grenade video offer (container of the three pages below).
    rf::Ref<rf::SceneObject> GrenadeVideoPanel;
    // Its offer page.
    rf::Ref<rf::SceneObject> GreadeVideoMain;
    // Its no-video-available page.
    rf::Ref<rf::SceneObject> GrenadeVideoNotAvaiblePanel;
    // Its reward-granted page.
    rf::Ref<rf::SceneObject> GrenadeVideoSuccessfulPanle;

    // Finds the player and look controller; first-run "Sensitivity" (0.9); slider and look in step.
    void OnCreate() override;
    // Registers with the mission controller, shows the counts, hides the banner (and keeps it
    // hidden), and arms the pause timing: 3 s of game time from now.
    void OnBegin() override;

    // Shows the tap-to-play overlay with the mission number and objective; time scale 0.
    void WaitForTap();
    // Starts play: click, the player's view fades in, crosshair on, overlay hidden, time scale 1.
    void TAPTOPlay();
    // The pause button: the pause panel now, or 2 s later when pressed early (once).
    void pauseClicked();
    // Spawns the pause panel and freezes time (not over a result screen).
    void PauseMenu();
    // The pause panel's resume: crosshair on, the last spawned panel destroyed.
    void DistroyThis();
    // The medikit button.
    void RestorePlayerHealth();
    // Uses one medikit: full hit points; a click and nothing else without medikits.
    void ApplyGetMediKit();
    // Shows the wallet's medikit count.
    void updateMediKitText();
    // Shows the wallet's grenade count.
    void UpdateGrenadeText();
    // The sensitivity slider moved: stores its value under "Sensitivity" and gives it to the look.
    void CHANGESensitivity();
    // Shows or hides every crosshair part.
    void EnableDisableCrossHair(bool isOn);
    // Hides the ad banner (a repeating delayed call during play).
    void HideBanner();
    // The grenade button with no grenades: opens the video offer; time scale 0.
    void OpenGrenadeVideoPanel();
    // The offer's watch button: a "Grenade" rewarded video, or the not-available page.
    void WatchVideoToGetGrenade();
    // The video paid out: grenade count refreshed, reward-granted page shown.
    void OpenVideoSuccessful();
    // The offer's close and continue buttons: offer hidden, time scale 1.
    void ResumeGameAfterVideo();
    // After the last kill: 2 s, progress recorded, result screen spawned and its show started.
    rf::Sequence MissionCompleted();
    // After the player's death: enemies reset, 1.5 s, result screen spawned and its show started.
    rf::Sequence LevelFailed();
    // A home button of the scene: time scale 1, the menu scene loaded at once (once).
    void Home();

    // The last spawned panel (may be empty).
    rf::SceneObject* spawnedPanel() const { return currentPanel.get(); }
    // 3 s of game time have passed since OnBegin: pause opens at once.
    bool sceneLoadComplete() const { return waitForSceneToLoadComplete; }
    // An early pause press is waiting for its delayed panel.
    bool pausePressedOnStart() const { return isPausePressOnStart; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<InGameUIController>& t);

private:
    // Spawns the panel at `resourcePath` under the panel parent into currentPanel; nullptr
    // (with one log line) when the template or a parent canvas is missing.
    rf::SceneObject* spawnPanel(const char* resourcePath);
    // Spawns a result screen and starts its show as a sequence of this HUD (once per scene).
    void showResult(const char* resourcePath, const char* status);
    // Sets waitForSceneToLoadComplete after 3 s of game time.
    rf::Sequence waitForSceneLoad();
    // Takes the one result screen of this scene; false (one log line) when it is taken.
    bool claimResult(const char* sequence);
    // A result screen of this scene is on the canvas.
    bool resultShown() const;
    // Shows or hides an optional object.
    static void show(const rf::Ref<rf::SceneObject>& object, bool on);

    rf::Ref<rf::SceneObject> currentPanel;
    rf::Ref<rf::SceneObject> resultPanel;  // the result screen once spawned
    bool waitForSceneToLoadComplete = false;
    bool isPausePressOnStart = false;
    bool resultSpawned = false;  // an end sequence has started: a second one is refused
    bool homeLoading = false;    // Home already started the menu load
};
