#pragma once
// Level_Manager: runs one level of the gameplay scene. It activates the level chosen in the
// mission catalogue (SelectedLevel), places the player, counts the enemies of every wave,
// opens wave 0 and asks the HUD for the tap-to-play overlay. Each reported death counts the
// wave down; an emptied wave opens the next one (alert, troop vehicle, route move, ride),
// and after the last wave the mission controller completes the mission.
//
// A wave group's direct children are that wave's enemies. Content errors (no levels, a level
// index beyond TotalLevels, per-wave arrays shorter than the waves that use them, empty
// references) log one line at set-up; a missing per-wave entry reads 0 and a missing ride
// path or route position is skipped. A level index beyond TotalLevels plays the last level.

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/waypoints/waypoints.hpp"
#include "platform/widgets/widgets.hpp"

namespace rf {
class SceneObject;
}
class InputControl;
class InGameUIController;
class InGameController;

class Level_Manager : public rf::Component {
public:
    // One level of the scene (scene content).
    struct Level {
        std::string LevelName;                            // label, not read by the logic
        rf::Ref<rf::SceneObject> CurrentLevel;            // root of the level's scenery
        rf::Ref<rf::SceneObject> PlayerStartPos;          // start pose; the seat when riding
        std::vector<rf::Ref<rf::SceneObject>> Enemies;    // wave groups in wave order
        bool isPlayerMove = false;                        // the level has a player route
        bool isPlayerOnVahicle = false;                   // the player rides a vehicle
        rf::Ref<rf::PathMover> VahicleMover;              // the ride vehicle's mover
        std::vector<rf::Ref<rf::PathContainer>> VahilcePath;  // ride path of wave i
        std::vector<int> PlayerMove;                      // non-zero: move on when wave i opens
        std::vector<rf::Ref<rf::SceneObject>> PlayerPos;  // route positions in order
        bool isEnemyVahicleDroper = false;                // the level has a troop vehicle
        rf::Ref<rf::PathMover> EnemyVahilce;              // the troop vehicle's mover
        std::vector<int> VahicleStartWaveNo;              // non-zero: start it; 1: no alert
        // Record fields for content.
        static void describe(rf::TypeBuilder<Level>& t);
    };

    // Every level of the scene, by level index.
    std::vector<Level> TotalLevels;
    // Not read by the logic.
    bool LoadThisLevel = false;
    // Index of the level being played.
    int CurrentLevelNO = 0;
    // The player.
    rf::Ref<rf::SceneObject> PlayerObject;
    // Number of wave groups of the current level.
    int TotalWave = 0;
    // 0-based index of the open wave.
    int CurrentWave = 0;
    // Enemies of the open wave not yet counted dead.
    int CurrentWaveEnemyLeft = 0;
    // The player's input bridge; looked up by type when empty.
    rf::Ref<InputControl> PlayerInput;
    // HUD counter of enemies left in the level.
    rf::Ref<rf::Text> EnemyLeftText;
    // The in-game HUD; looked up by type when empty.
    rf::Ref<InGameUIController> ref_InGameUIController;
    // The move-arrow button; its click calls SetPlayerDestToGo.
    rf::Ref<rf::SceneObject> MoveArrowButton;

    // The director of the loaded scene (empty once it is gone).
    static Level_Manager* lvlManager();

    // Becomes lvlManager.
    void OnCreate() override;
    // Set-up of the level, then the tap-to-play overlay.
    void OnBegin() override;

    // Level set-up: references, level choice, player placement, then LoadLevel.
    void SetInitialRefernces();
    // Counts the level's enemies and opens wave 0.
    void LoadLevel();
    // Asks the HUD for the tap-to-play overlay.
    void StartMissionAfterPlayerLoad();
    // Counts one death; an emptied wave opens the next.
    void EnemyDead();
    // Opens the next wave, or completes the mission after the last.
    void StartNextWave();
    // Alerts wave waveNo unless its troop vehicle brings it.
    void AlertEnemies(int levelNO, int waveNo);
    // Alerts every enemy of the open wave (for scene events).
    void AlertEnemies();
    // Starts the troop vehicle when wave waveNo asks for it.
    void EnemyVahicleDroper(int levelNo, int waveNo);
    // Offers or starts the next route move when wave waveNo asks for it.
    void PlayerCanMove(int levelNo, int waveNo);
    // The first route move (a delayed call by name).
    void MovePlayerFirstTimeWithDelay();
    // The move-arrow button: walks on to the next route position.
    void SetPlayerDestToGo();
    // Shows the level's enemies left (never below 0).
    void UpdateTotalEnemyText();
    // Debug: kills the open wave through the normal death path.
    void StartNextWaveForTesting();

    // Index of the next route position.
    int nextRoutePosition() const { return playerPosIndex; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<Level_Manager>& t);

private:
    // The level being played, or nullptr when the scene has none.
    Level* currentLevel();
    Level* levelAt(int levelNo);
    // Wave group waveNo of `level`, or nullptr.
    rf::SceneObject* waveGroup(const Level& level, int waveNo) const;
    // Direct children of wave group waveNo (0 when it is missing).
    int enemiesIn(const Level& level, int waveNo) const;
    // values[waveNo], 0 when the array is too short.
    static int perWave(const std::vector<int>& values, int waveNo);
    // Seats the player on the ride and starts the ride path of wave waveNo.
    void ride(Level& level, int waveNo);
    // Starts the input bridge's walk to route position `index`.
    void walkTo(const Level& level, int index);
    // One log line per content error of the level being set up.
    void reportLevelErrors(const Level& level);

    int playerPosIndex = 0;
};
