/*
 * Runs a level as a series of enemy waves, from placing the player to reporting the mission
 * complete. OnBegin prepares the level through SetInitialRefernces, which ends in LoadLevel, and
 * that opens wave 0. From then on deaths drive it: EnemyDead counts down, and the last death of a
 * wave calls StartNextWave, which opens the next group or completes the mission. CurrentLevelNO,
 * CurrentWave and CurrentWaveEnemyLeft carry the state, while the total count lives in
 * InGameController. The player's route runs beside this, with playerPosIndex pointing at the next
 * position to walk to.
 */
#include "mission/level_manager.hpp"

#include "core/object.hpp"
#include "core/statics.hpp"
#include "core/world.hpp"
#include "enemy/enemy_controller.hpp"
#include "enemy/enemy_health.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/input_control.hpp"
#include "mission/mission_manager.hpp"
#include "ui/in_game_tutorial.hpp"
#include "ui/in_game_ui_controller.hpp"

namespace {
// The slot is a function-local static, created on first use, so it does not depend on the order in
// which source files are initialised.
rf::Ref<Level_Manager>& directorSlot() {
    static rf::StaticSlot<rf::Ref<Level_Manager>> slot;
    return slot.get();
}
}  // namespace

// The strings are the names the level data is bound under, so their spelling has to stay in step
// with that data.
void Level_Manager::Level::describe(rf::TypeBuilder<Level>& t) {
    t.field("LevelName", &Level::LevelName);
    t.field("CurrentLevel", &Level::CurrentLevel);
    t.field("PlayerStartPos", &Level::PlayerStartPos);
    t.field("Enemies", &Level::Enemies);
    t.field("isPlayerMove", &Level::isPlayerMove);
    t.field("isPlayerOnVahicle", &Level::isPlayerOnVahicle);
    t.field("VahicleMover", &Level::VahicleMover);
    t.field("VahilcePath", &Level::VahilcePath);
    t.field("PlayerMove", &Level::PlayerMove);
    t.field("PlayerPos", &Level::PlayerPos);
    t.field("isEnemyVahicleDroper", &Level::isEnemyVahicleDroper);
    t.field("EnemyVahilce", &Level::EnemyVahilce);
    t.field("VahicleStartWaveNo", &Level::VahicleStartWaveNo);
}

// Null until a director has run OnCreate, so callers have to check. A later director's OnCreate
// replaces the earlier one.
Level_Manager* Level_Manager::lvlManager() { return directorSlot().get(); }

void Level_Manager::OnCreate() { directorSlot() = rf::Ref<Level_Manager>(this); }

// PlayerInput has to be found first, because LoadLevel, reached through SetInitialRefernces,
// clears its last position. The HUD is looked up inside SetInitialRefernces, so the tap overlay
// can be asked for only afterwards.
void Level_Manager::OnBegin() {
    if (!PlayerInput) PlayerInput = world().findObjectOfType<InputControl>();
    SetInitialRefernces();
    StartMissionAfterPlayerLoad();
}

// Valid numbers run from 0 to size - 1; others give null, which callers take as nothing to do. The
// pointer leads into TotalLevels, so it holds only as long as that vector is not resized.
Level_Manager::Level* Level_Manager::levelAt(int levelNo) {
    if (levelNo < 0 || static_cast<std::size_t>(levelNo) >= TotalLevels.size()) return nullptr;
    return &TotalLevels[levelNo];
}

Level_Manager::Level* Level_Manager::currentLevel() { return levelAt(CurrentLevelNO); }

// Null means either a number outside Enemies or an entry without an object. After the last wave
// CurrentWave equals TotalWave, which is the first case.
rf::SceneObject* Level_Manager::waveGroup(const Level& level, int waveNo) const {
    if (waveNo < 0 || static_cast<std::size_t>(waveNo) >= level.Enemies.size()) return nullptr;
    return level.Enemies[waveNo].get();
}

// Counts the direct children of the group, whatever they are, not enemy components. A group with 4
// children needs 4 calls of EnemyDead before its wave ends, so other objects should not be placed
// directly under it.
int Level_Manager::enemiesIn(const Level& level, int waveNo) const {
    const rf::SceneObject* group = waveGroup(level, waveNo);
    return group ? static_cast<int>(group->children().size()) : 0;
}

// A wave beyond the end of the array reads 0, which PlayerCanMove and EnemyVahicleDroper take as
// no. With values {1, 0}, wave 0 gives 1 and wave 5 gives 0.
int Level_Manager::perWave(const std::vector<int>& values, int waveNo) {
    if (waveNo < 0 || static_cast<std::size_t>(waveNo) >= values.size()) return 0;
    return values[waveNo];
}

// Settles the level number before anything uses it, links the controller, resets the wave counters
// and hides the levels, so that LoadLevel can show the chosen one. With an empty level list the
// controller is still linked, then the set-up stops.
void Level_Manager::SetInitialRefernces() {
    MissionManager* missions = MissionManager::Instance();
    if (missions != nullptr) {
        CurrentLevelNO = missions->SelectedLevel;
    } else {
        world().log().write("Level_Manager: no MissionManager (the menu scene was not loaded); playing level " +
                            std::to_string(CurrentLevelNO));
    }
    if (!TotalLevels.empty() && currentLevel() == nullptr) {
        // Takes the nearest end of the range: with 10 levels, -2 becomes 0 and 14 becomes 9.
        const int kept = CurrentLevelNO < 0 ? 0 : static_cast<int>(TotalLevels.size()) - 1;
        world().log().write("Level_Manager: level " + std::to_string(CurrentLevelNO) + " is not in the scene's " +
                            std::to_string(TotalLevels.size()) + " levels; playing level " + std::to_string(kept));
        CurrentLevelNO = kept;
    }
    if (!ref_InGameUIController) ref_InGameUIController = world().findObjectOfType<InGameUIController>();
    if (rf::SceneObject* arrow = MoveArrowButton.get()) arrow->setActive(false);

    if (InGameController* c = InGameController::Instance()) {
        c->SelectedMission = missions ? missions->GetSelectedMission() : "";
        // Set after the correction above, so the controller holds the number of the level really
        // played.
        c->levelNo = CurrentLevelNO;
        c->LevelManager = this;
    } else {
        world().log().write("Level_Manager: no InGameController in the scene; deaths are not counted");
    }
    TotalWave = 0;
    CurrentWave = 0;
    if (TotalLevels.empty()) {
        world().log().write("Level_Manager: the scene has no levels; nothing is set up");
        return;
    }

    for (const Level& l : TotalLevels)
        if (rf::SceneObject* root = l.CurrentLevel.get()) root->setActive(false);
    // Cannot be null here: the list is not empty and CurrentLevelNO was brought into range above.
    Level& level = *currentLevel();
    reportLevelErrors(level);
    // LoadLevel and StartNextWave switch on one group at a time; a group left on would show its
    // enemies before their wave.
    for (const auto& group : level.Enemies)
        if (group) group->setActive(false);
    if (rf::SceneObject* player = PlayerObject.get()) {
        // The player is placed before LoadLevel runs, because ride may attach it to this same
        // PlayerStartPos.
        if (rf::SceneObject* start = level.PlayerStartPos.get())
            player->transform().setPositionAndRotation(start->transform().position(), start->transform().rotation());
    }
    LoadLevel();
}

// Adds to the controller's TotalEnemyLeft instead of setting it, so it expects that count to start
// at 0. Waves of 3, 4 and 5 enemies then give a total of 12, with CurrentWaveEnemyLeft at 3.
void Level_Manager::LoadLevel() {
    Level* level = currentLevel();
    if (level == nullptr) return;
    InGameController* c = InGameController::Instance();
    if (c != nullptr) {
        for (int w = 0; w < static_cast<int>(level->Enemies.size()); ++w) c->TotalEnemyLeft += enemiesIn(*level, w);
        c->TotalEnmey = c->TotalEnemyLeft;
    }
    UpdateTotalEnemyText();

    TotalWave = static_cast<int>(level->Enemies.size());
    CurrentWaveEnemyLeft = enemiesIn(*level, CurrentWave);
    if (rf::SceneObject* group = waveGroup(*level, CurrentWave)) group->setActive(true);
    EnemyVahicleDroper(CurrentLevelNO, CurrentWave);
    if (rf::SceneObject* root = level->CurrentLevel.get()) root->setActive(true);

    // SetNavMeshAgnetPos refuses the position it was last sent to, so that memory is cleared
    // before PlayerCanMove schedules the first walk.
    if (InputControl* input = PlayerInput.get()) input->playerLastPos.reset();
    PlayerCanMove(CurrentLevelNO, CurrentWave);
    if (level->isPlayerOnVahicle) ride(*level, 0);
    // The first wave of level 0 waits for the player's first shot.
    if (CurrentLevelNO > 0) AlertEnemies(CurrentLevelNO, CurrentWave);
}

void Level_Manager::StartMissionAfterPlayerLoad() {
    if (InGameUIController* hud = ref_InGameUIController.get()) hud->WaitForTap();
    else world().log().write("Level_Manager: no InGameUIController; the level starts without the tap-to-play overlay");
}

// Expected once for each dead enemy. With waves of 2 and 3, the second death takes the total from
// 4 to 3 and the wave from 1 to 0, and StartNextWave then sets the wave count to 3. Without a
// controller nothing is counted and the waves do not advance.
void Level_Manager::EnemyDead() {
    InGameController* c = InGameController::Instance();
    if (c == nullptr || c->TotalEnemyLeft <= 0) return;  // a double report cannot go below 0
    --c->TotalEnemyLeft;
    UpdateTotalEnemyText();
    if (CurrentWaveEnemyLeft >= 1) --CurrentWaveEnemyLeft;
    if (CurrentWaveEnemyLeft == 0) StartNextWave();
}

// With TotalWave 3, a call in wave 1 opens wave 2, and a call in wave 2 raises CurrentWave to 3,
// which is no wave any more and completes the mission.
void Level_Manager::StartNextWave() {
    if (currentLevel() == nullptr) return;
    // CurrentWave stops at TotalWave; the controller ignores repeated completions.
    if (CurrentWave < TotalWave) ++CurrentWave;
    if (CurrentWave >= TotalWave) {
        if (InGameController* c = InGameController::Instance()) c->MissionComplete();
        return;
    }
    Level& level = *currentLevel();
    // The group is switched on before AlertEnemies, so the alert goes to a wave that is already
    // active.
    if (rf::SceneObject* group = waveGroup(level, CurrentWave)) group->setActive(true);
    EnemyVahicleDroper(CurrentLevelNO, CurrentWave);
    CurrentWaveEnemyLeft = enemiesIn(level, CurrentWave);
    AlertEnemies(CurrentLevelNO, CurrentWave);
    PlayerCanMove(CurrentLevelNO, CurrentWave);
    if (level.isPlayerOnVahicle) ride(level, CurrentWave);
}

// The player becomes a child of PlayerStartPos, so whatever moves that object carries the player
// along. This happens even without a mover. A wave without a path leaves the mover as it was.
void Level_Manager::ride(Level& level, int waveNo) {
    rf::SceneObject* player = PlayerObject.get();
    rf::SceneObject* seat = level.PlayerStartPos.get();
    if (player != nullptr && seat != nullptr) player->transform().setParent(&seat->transform(), true);
    rf::PathMover* mover = level.VahicleMover.get();
    if (mover == nullptr) return;
    rf::PathContainer* path = nullptr;
    if (waveNo >= 0 && static_cast<std::size_t>(waveNo) < level.VahilcePath.size())
        path = level.VahilcePath[waveNo].get();
    if (path == nullptr) return;  // reported at set-up
    mover->setPath(path);
    mover->moveToPath = true;  // the mover resolves its start next update, so this still applies
}

// On a level with a troop vehicle, a wave value of exactly 1 holds the alert back, while
// EnemyVahicleDroper starts the vehicle for any value but 0. So 0 alerts without the vehicle, 1
// sends the vehicle without an alert, and 2 does both.
void Level_Manager::AlertEnemies(int levelNO, int waveNo) {
    Level* level = levelAt(levelNO);
    if (level == nullptr) return;
    if (level->isEnemyVahicleDroper && perWave(level->VahicleStartWaveNo, waveNo) == 1) return;
    rf::SceneObject* group = waveGroup(*level, waveNo);
    if (group == nullptr) return;
    for (Enemy_Controller* e : group->getComponentsInChildren<Enemy_Controller>()) e->GetAlert();
}

// Ignores the vehicle setting and alerts the open wave at once, including a wave the other version
// holds back.
void Level_Manager::AlertEnemies() {
    Level* level = currentLevel();
    rf::SceneObject* group = level ? waveGroup(*level, CurrentWave) : nullptr;
    if (group == nullptr) return;
    for (Enemy_Controller* e : group->getComponentsInChildren<Enemy_Controller>()) e->GetAlert();
}

// Called as a wave opens, by LoadLevel for wave 0 and by StartNextWave for the later ones.
void Level_Manager::EnemyVahicleDroper(int levelNo, int waveNo) {
    Level* level = levelAt(levelNo);
    if (level == nullptr || !level->isEnemyVahicleDroper || perWave(level->VahicleStartWaveNo, waveNo) == 0) return;
    if (rf::PathMover* mover = level->EnemyVahilce.get()) mover->startMove();
}

// Decides how the next walk is offered when a wave opens. A playerPosIndex of 0 means no walk was
// made yet, so the first one is scheduled without asking; later ones are left to the player, who
// gets the arrow or, in wave 1 of level 0, the hint.
void Level_Manager::PlayerCanMove(int levelNo, int waveNo) {
    Level* level = levelAt(levelNo);
    if (level == nullptr || !level->isPlayerMove || perWave(level->PlayerMove, waveNo) == 0) return;
    // The method is named by a string here, the same one describe binds it under, so the two have
    // to change together.
    if (playerPosIndex < 1) {
        // The first move is automatic; the delay counts from the tap, as time is frozen until then.
        const Level* current = currentLevel();
        if (current && playerPosIndex < static_cast<int>(current->PlayerPos.size()))
            invoke("MovePlayerFirstTimeWithDelay", 1.5f);
        return;
    }
    if (world().prefs().hasKey("TutorialPanel_MoveForward")) {
        if (rf::SceneObject* arrow = MoveArrowButton.get()) arrow->setActive(true);
        return;
    }
    if (levelNo == 0 && CurrentWave == 1) {
        InGameController* c = InGameController::Instance();
        InGameTutorial* tutorial = c ? c->GameTutorail.get() : nullptr;
        if (tutorial != nullptr) startSequence(tutorial->OpenThisPanel("MoveForward", 0.0f));
        else world().log().write("Level_Manager: no InGameTutorial to show the move hint");
    }
}

// Starts the walk as a sequence on this component and does not wait for it. The callers raise
// playerPosIndex whatever comes of it, so a position that cannot be reached is passed over and the
// next request goes to the one after it.
void Level_Manager::walkTo(const Level& level, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= level.PlayerPos.size()) return;
    InputControl* input = PlayerInput.get();
    if (input == nullptr) {
        world().log().write("Level_Manager: no InputControl to walk the player along the route");
        return;
    }
    startSequence(input->SetNavMeshAgnetPos(level.PlayerPos[index]));
}

// The index is read when the delay has run out, not when the walk was scheduled.
void Level_Manager::MovePlayerFirstTimeWithDelay() {
    Level* level = currentLevel();
    if (level == nullptr) return;
    walkTo(*level, playerPosIndex);
    ++playerPosIndex;
}

// With three positions the automatic walk takes index 0 and two calls here take 1 and 2; at 3 the
// method returns. The arrow is hidden before that test, so it goes away even when no position is
// left.
void Level_Manager::SetPlayerDestToGo() {
    if (rf::SceneObject* arrow = MoveArrowButton.get()) arrow->setActive(false);
    Level* level = currentLevel();
    if (level == nullptr || playerPosIndex >= static_cast<int>(level->PlayerPos.size())) return;
    walkTo(*level, playerPosIndex);
    ++playerPosIndex;
}

// Shows the total over all waves, not the count of the open one. A missing controller reads as 0.
void Level_Manager::UpdateTotalEnemyText() {
    rf::Text* text = EnemyLeftText.get();
    if (text == nullptr) return;
    const InGameController* c = InGameController::Instance();
    const int left = c ? c->TotalEnemyLeft : 0;
    text->text = std::to_string(left > 0 ? left : 0);
}

// Leaves the counters alone and relies on the deaths being reported to EnemyDead, so the wave
// advances the same way as in play.
void Level_Manager::StartNextWaveForTesting() {
    Level* level = currentLevel();
    rf::SceneObject* group = level ? waveGroup(*level, CurrentWave) : nullptr;
    if (group == nullptr) {
        world().log().write("Level_Manager: no open wave to clear");
        return;
    }
    // A snapshot: the deaths may open the next wave meanwhile; destruction waits for the frame end.
    for (Enemy_Health* h : group->getComponentsInChildren<Enemy_Health>()) h->DestoryEnemyForTesting();
}

// Writes log lines and changes nothing; play goes on with the fallbacks the messages name. It has
// to run after the level number is settled, as the messages quote CurrentLevelNO.
void Level_Manager::reportLevelErrors(const Level& level) {
    const std::string name = "Level_Manager: level " + std::to_string(CurrentLevelNO);
    const std::size_t waves = level.Enemies.size();
    if (waves == 0) world().log().write(name + " has no wave groups; it cannot be completed");
    for (std::size_t w = 0; w < waves; ++w)
        if (!level.Enemies[w]) world().log().write(name + " has no object for wave group " + std::to_string(w) +
                                                   "; it counts as an empty wave");
    // An array is checked if its flag is set, and just for being too short. With 4 waves and 3
    // PlayerMove entries a line is written, and wave 3 reads 0 through perWave; extra entries go
    // unreported.
    auto checkArray = [&](bool used, const char* field, std::size_t size) {
        if (used && size < waves)
            world().log().write(name + " has " + std::to_string(waves) + " waves but " + field + " has " +
                                std::to_string(size) + " entries; the missing waves read 0");
    };
    checkArray(level.isPlayerMove, "PlayerMove", level.PlayerMove.size());
    checkArray(level.isEnemyVahicleDroper, "VahicleStartWaveNo", level.VahicleStartWaveNo.size());
    if (level.isPlayerOnVahicle && level.VahilcePath.size() < waves)
        world().log().write(name + " has " + std::to_string(waves) + " waves but VahilcePath has " +
                            std::to_string(level.VahilcePath.size()) + " paths; those waves do not ride");
    if (level.isPlayerOnVahicle && !level.VahicleMover)
        world().log().write(name + " rides a vehicle but has no VahicleMover");
    if (level.isEnemyVahicleDroper && !level.EnemyVahilce)
        world().log().write(name + " has a troop vehicle but no EnemyVahilce mover");
    if (!level.PlayerStartPos) world().log().write(name + " has no PlayerStartPos; the player stays where it is");
}

void Level_Manager::describe(rf::TypeBuilder<Level_Manager>& t) {
    t.field("TotalLevels", &Level_Manager::TotalLevels);
    t.field("LoadThisLevel", &Level_Manager::LoadThisLevel);
    t.field("CurrentLevelNO", &Level_Manager::CurrentLevelNO);
    t.field("PlayerObject", &Level_Manager::PlayerObject);
    t.field("TotalWave", &Level_Manager::TotalWave);
    t.field("CurrentWave", &Level_Manager::CurrentWave);
    t.field("CurrentWaveEnemyLeft", &Level_Manager::CurrentWaveEnemyLeft);
    t.field("PlayerInput", &Level_Manager::PlayerInput);
    t.field("EnemyLeftText", &Level_Manager::EnemyLeftText);
    t.field("ref_InGameUIController", &Level_Manager::ref_InGameUIController);
    t.field("MoveArrowButton", &Level_Manager::MoveArrowButton);
    t.field("playerPosIndex", &Level_Manager::playerPosIndex);
    t.method("SetInitialRefernces", &Level_Manager::SetInitialRefernces);
    t.method("LoadLevel", &Level_Manager::LoadLevel);
    t.method("StartMissionAfterPlayerLoad", &Level_Manager::StartMissionAfterPlayerLoad);
    t.method("EnemyDead", &Level_Manager::EnemyDead);
    t.method("StartNextWave", &Level_Manager::StartNextWave);
    // AlertEnemies is overloaded, so its plain address would be ambiguous; each cast picks one
    // version. Both are bound under one name and differ in their parameters.
    t.method("AlertEnemies", static_cast<void (Level_Manager::*)()>(&Level_Manager::AlertEnemies));
    t.method("AlertEnemies", static_cast<void (Level_Manager::*)(int, int)>(&Level_Manager::AlertEnemies));
    t.method("EnemyVahicleDroper", &Level_Manager::EnemyVahicleDroper);
    t.method("PlayerCanMove", &Level_Manager::PlayerCanMove);
    t.method("MovePlayerFirstTimeWithDelay", &Level_Manager::MovePlayerFirstTimeWithDelay);
    t.method("SetPlayerDestToGo", &Level_Manager::SetPlayerDestToGo);
    t.method("UpdateTotalEnemyText", &Level_Manager::UpdateTotalEnemyText);
    t.method("StartNextWaveForTesting", &Level_Manager::StartNextWaveForTesting);
}
