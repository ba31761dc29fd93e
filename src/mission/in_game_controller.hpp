#pragma once
// InGameController: the gameplay scene's single point for the outcome of a level and for
// the player's weapons. It holds the enemy totals the director keeps up to date, ends the
// level exactly once (completed after the last wave, failed when the player dies) and runs
// the HUD's matching end sequence; it builds the set of weapons the player can switch
// between from the equipped and owned weapons, cycles through it, and hands the player the
// rocket launcher ("RPGLauncher") when an enemy vehicle arrives.
//
// The weapons are the first-person package's WeaponHolder list (a weapon's index is its place
// there, its object named like its catalogue weapon) with a Firearm on each weapon object.
// Without a weapon holder or weapon catalogue the set stays empty and weapon operations do
// nothing (one log line at creation). Creation also installs the game's answers to the
// package's call-backs (mission/player_package_hooks.hpp).

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/widgets/canvas_group.hpp"
#include "weapons/ws_weapon_launcher.hpp"

namespace rf {
class SceneObject;
}
class InGameUIController;
class InGameTutorial;
class Level_Manager;
namespace rf {
class WeaponHolder;
}

class InGameController : public rf::Component {
public:
    // Not used by the logic.
    rf::Ref<rf::CanvasGroup> GameControls;
    // The player package's own HUD canvas; hidden when a result screen opens.
    rf::Ref<rf::SceneObject> PlayerHudCanvas;
    // The player; deactivated before the scene is left.
    rf::Ref<rf::SceneObject> Player;
    // Parent of all level trees; deactivated before the scene is left.
    rf::Ref<rf::SceneObject> LevelsRoot;
    // The in-game HUD; looked up by type at creation, and set by the HUD itself.
    rf::Ref<InGameUIController> ref_InGameUIController;
    // Name of the mission being played (set by the director).
    std::string SelectedMission;
    // Level index being played (set by the director).
    int levelNo = 0;
    // Enemies of the level at load (set by the director).
    int TotalEnmey = 0;
    // Enemies of the level not yet dead (kept by the director).
    int TotalEnemyLeft = 0;
    // The level has been completed.
    bool isMissionComplete = false;
    // The level has been failed.
    bool isGameOver = false;
    // The player's weapons; looked up by type when empty.
    rf::Ref<rf::WeaponHolder> ref_PlayerWeapon;
    // The in-game tutorial (set by the tutorial).
    rf::Ref<InGameTutorial> GameTutorail;
    // The level and wave director (set by the director).
    rf::Ref<Level_Manager> LevelManager;
    // The weapon set: weapon objects the player can switch between.
    std::vector<rf::Ref<rf::SceneObject>> UnlockedWeapons;
    // Weapon index of each entry of UnlockedWeapons.
    std::vector<int> UnlockedWeaponsIndex;
    // The next-weapon button; shown when the set holds more than one weapon.
    rf::Ref<rf::SceneObject> WeaponSwitcherBtn;
    // Not used by the logic.
    rf::Ref<rf::SceneObject> FireButton, GrenadeButtonn, ReloadButton;
    // Hidden at creation and never shown again.
    rf::Ref<rf::SceneObject> RGPButton;
    // Not used by the logic.
    rf::Ref<WS_WeaponLauncher> RocketLauncher;

    // The controller of the loaded gameplay scene (empty once that scene is gone).
    static InGameController* Instance();

    // Instance, references, mission music, the weapon set, the package call-backs.
    void OnCreate() override;

    // Starts the weapon set with the equipped weapon.
    void SetPlayerWeapon();
    // Adds the owned weapons to the set.
    void AllUnlockedWeapons();
    // A weapon of that name is already in the set.
    bool CheckIfNotAdded(const std::string& weaponName);
    // The next-weapon button shows exactly when the set holds more than one weapon.
    void E_WSBtnIfHasWeapns();
    // Draws the next weapon of the set, or leaves the rocket launcher.
    void NextWeapon();
    // Draws the rocket launcher, or puts it away when drawn; the arguments are ignored.
    void PlayerRPGRequest(int rpgLeft = 1, int rpgMaxAmmo = 0);
    // Leaves the rocket launcher when it is in hand.
    void SwitcherRPGToWeapon();
    // Reserve rockets of the launcher = rpgLeft.
    void SetTotalRPGForCurrentWave(int rpgLeft = 1, int rpgMaxAmmo = 0);
    // Ends the level as completed (the first outcome wins).
    void MissionComplete();
    // Ends the level as failed (the first outcome wins).
    void LevelFailed();
    // Shows or hides the player package's HUD canvas.
    void IsOnPlayerHudCanvas(bool isOn);
    // Deactivates the player and the levels before the scene is left.
    void DisablePlayerLevel();
    // Does nothing.
    void CleaningUsedResources();

    // Cycling position in the set, or the weapon index to return to while the launcher is drawn.
    int cyclingIndex() const { return currentWeaponIndex; }
    // The rocket launcher was drawn by PlayerRPGRequest.
    bool rocketLauncherDrawn() const { return isRPGLoaded; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<InGameController>& t);

private:
    // The holder's weapon list (empty without a holder).
    std::vector<rf::SceneObject*> weapons() const;
    // Weapon object k is in hand (active).
    bool weaponActive(int k) const;
    // Weapon index of the first weapon named "RPGLauncher", -1 when none.
    int rocketLauncherIndex() const;
    // Starts the holder's select-weapon sequence for weapon index k, owned by this controller.
    void select(int k);
    // Puts the launcher away: back to the weapon that was in hand.
    void leaveRocketLauncher();
    // Records the outcome and starts the HUD's end sequence.
    void endLevel(bool completed);

    int lastActiveWeapon = 0;
    int currentWeaponIndex = 0;
    bool isCurrentWeaponSet = false;
    bool isRPGLoaded = false;
};
