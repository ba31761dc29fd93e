/*
 * Builds the player's switchable weapon set at creation, moves between those weapons on request,
 * and closes the level with a single outcome. Two kinds of index run through the code: a weapon
 * index is a place in the holder's list, while a set position is a place in UnlockedWeapons, and
 * UnlockedWeaponsIndex maps position to index. currentWeaponIndex normally holds a set position,
 * but holds a weapon index while the launcher drawn by PlayerRPGRequest is out. UnlockedWeapons
 * and UnlockedWeaponsIndex must therefore grow and clear together.
 */
#include "mission/in_game_controller.hpp"

#include "core/object.hpp"
#include "core/statics.hpp"
#include "core/world.hpp"
#include "economy/sound_controller.hpp"
#include "economy/weapons_store_controller.hpp"
#include "mission/level_manager.hpp"
#include "mission/player_package_hooks.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"
#include "platform/fps/fps.hpp"
#include "ui/in_game_tutorial.hpp"
#include "ui/in_game_ui_controller.hpp"

namespace {
constexpr const char* kRocketLauncher = "RPGLauncher";

// Function-local, so the slot is created on first use, whichever caller comes first.
rf::Ref<InGameController>& controllerSlot() {
    static rf::StaticSlot<rf::Ref<InGameController>> slot;
    return slot.get();
}
}  // namespace

InGameController* InGameController::Instance() { return controllerSlot().get(); }

void InGameController::OnCreate() {
    // The first controller claims the slot, and a later one leaves it alone while that reference
    // is still set.
    if (!controllerSlot()) controllerSlot() = rf::Ref<InGameController>(this);
    // References assigned in the scene win; the search by type only fills empty ones.
    if (!ref_InGameUIController) ref_InGameUIController = world().findObjectOfType<InGameUIController>();
    if (!ref_PlayerWeapon) ref_PlayerWeapon = world().findObjectOfType<rf::WeaponHolder>();
    if (SoundController* sound = SoundController::Instance()) sound->PlayInGameMusic();
    if (rf::SceneObject* rpg = RGPButton.get()) rpg->setActive(false);
    if (!ref_PlayerWeapon)
        world().log().write("InGameController: no player weapon holder in the scene; the player has no weapon set");
    // The order matters: SetPlayerWeapon clears the set and puts the equipped weapon first, then
    // AllUnlockedWeapons appends to it and updates the switch button.
    SetPlayerWeapon();
    AllUnlockedWeapons();
    installPlayerPackageHooks(world());
}

// Returns a fresh list of raw pointers on each call. Null entries are kept, because dropping one
// would shift later weapons away from their weapon index; callers have to test each entry.
std::vector<rf::SceneObject*> InGameController::weapons() const {
    std::vector<rf::SceneObject*> out;
    if (const rf::WeaponHolder* h = ref_PlayerWeapon.get())
        for (const auto& w : h->weapons) out.push_back(w.get());
    return out;
}

// Takes a weapon index, not a set position. Negative, too large and null entries count as not in
// hand.
bool InGameController::weaponActive(int k) const {
    const std::vector<rf::SceneObject*> list = weapons();
    if (k < 0 || static_cast<std::size_t>(k) >= list.size() || list[k] == nullptr) return false;
    return list[k]->activeInHierarchy();
}

int InGameController::rocketLauncherIndex() const {
    const std::vector<rf::SceneObject*> list = weapons();
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k] != nullptr && list[k]->name() == kRocketLauncher) return static_cast<int>(k);
    return -1;
}

// Rebuilds the set from nothing, so it is left empty when the holder or the catalogue is missing,
// or when no weapon object bears the equipped name.
void InGameController::SetPlayerWeapon() {
    UnlockedWeapons.clear();
    UnlockedWeaponsIndex.clear();
    rf::WeaponHolder* holder = ref_PlayerWeapon.get();
    if (holder == nullptr) return;
    WeaponsStoreController* catalogue = WeaponsStoreController::Instance();
    if (catalogue == nullptr) {
        world().log().write("InGameController: no WeaponsStoreController; no weapon is equipped");
        return;
    }
    const std::string equipped = catalogue->GetEquipedWeapon();
    const std::vector<rf::SceneObject*> list = weapons();
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (list[k] == nullptr || list[k]->name() != equipped) continue;
        // firstWeapon takes a weapon index. If several objects share the equipped name, each one
        // joins the set and the last one stays as firstWeapon.
        holder->firstWeapon = static_cast<int>(k);
        UnlockedWeapons.emplace_back(list[k]);
        UnlockedWeaponsIndex.push_back(static_cast<int>(k));
    }
}

// A weapon counts as owned when the preference stored under its object name reads "Purchase". With
// holder list A, B, C, where B is equipped and A and B are owned, the set becomes B, A and
// UnlockedWeaponsIndex becomes 1, 0; B is skipped here because it is already present.
void InGameController::AllUnlockedWeapons() {
    const std::vector<rf::SceneObject*> list = weapons();
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (list[k] == nullptr) continue;
        const std::string& name = list[k]->name();
        if (world().prefs().getString(name) == "Purchase" && !CheckIfNotAdded(name)) {
            UnlockedWeapons.emplace_back(list[k]);
            UnlockedWeaponsIndex.push_back(static_cast<int>(k));
        }
    }
    E_WSBtnIfHasWeapns();
}

// Returns true when the name is already in the set, the reverse of what the method name suggests,
// so callers negate it before adding.
bool InGameController::CheckIfNotAdded(const std::string& weaponName) {
    for (const auto& w : UnlockedWeapons)
        if (w && w->name() == weaponName) return true;
    return false;
}

void InGameController::E_WSBtnIfHasWeapns() {
    if (rf::SceneObject* btn = WeaponSwitcherBtn.get()) btn->setActive(UnlockedWeapons.size() > 1);
}

// Expects a weapon index; a set position has to go through UnlockedWeaponsIndex first. The holder
// supplies the sequence and this controller starts it.
void InGameController::select(int k) {
    rf::WeaponHolder* holder = ref_PlayerWeapon.get();
    if (holder == nullptr) return;
    startSequence(holder->selectWeapon(k, false, false));
}

// Ends the launcher state in a fixed order: the holder's running sequences are stopped before the
// new selection starts, and the weapon index is used for that selection before it is turned back
// into a set position. With UnlockedWeaponsIndex 2, 0, 5 and weapon index 5 remembered, weapon 5
// is drawn and currentWeaponIndex becomes 2.
void InGameController::leaveRocketLauncher() {
    isRPGLoaded = false;
    if (rf::WeaponHolder* holder = ref_PlayerWeapon.get()) holder->StopAllSequences();
    const int weaponIndex = currentWeaponIndex;  // the weapon in hand when the launcher came
    select(weaponIndex);
    // Cycling goes on from that weapon: hold its position in the set again.
    for (std::size_t p = 0; p < UnlockedWeaponsIndex.size(); ++p)
        if (UnlockedWeaponsIndex[p] == weaponIndex) {
            currentWeaponIndex = static_cast<int>(p);
            break;
        }
}

// While the launcher is out this only puts it away and does not advance. Otherwise it steps one
// place through the set and wraps at the end: with three weapons and position 2 in hand, the step
// gives 3, which becomes 0.
void InGameController::NextWeapon() {
    if (isRPGLoaded) {
        // leaveRocketLauncher restores the position itself, so the search for the weapon in hand
        // below is marked as done.
        isCurrentWeaponSet = true;
        leaveRocketLauncher();
        return;
    }
    const int count = static_cast<int>(UnlockedWeapons.size());
    if (count == 0) {
        world().log().write("InGameController: NextWeapon with an empty weapon set does nothing");
        return;
    }
    // The first use has no known position yet, so it is taken from the set entry that is active in
    // the scene.
    if (!isCurrentWeaponSet) {
        isCurrentWeaponSet = true;
        for (int p = 0; p < count; ++p)
            if (UnlockedWeapons[p] && UnlockedWeapons[p]->activeInHierarchy()) currentWeaponIndex = p;
    }
    ++currentWeaponIndex;
    // The range check must come first, since the step above may have gone past the end of
    // UnlockedWeaponsIndex.
    if (currentWeaponIndex >= 0 && currentWeaponIndex < count && weaponActive(UnlockedWeaponsIndex[currentWeaponIndex]))
        ++currentWeaponIndex;  // that one is already in hand
    // Runs after both steps, so the lookup below stays within the set, which is not empty at this
    // point.
    if (currentWeaponIndex >= count || currentWeaponIndex < 0) currentWeaponIndex = 0;
    select(UnlockedWeaponsIndex[currentWeaponIndex]);
}

// Ignored once the level has an outcome. Otherwise it alternates: one request draws the launcher,
// the next returns to the earlier weapon.
void InGameController::PlayerRPGRequest(int rpgLeft, int rpgMaxAmmo) {
    (void)rpgLeft;
    (void)rpgMaxAmmo;
    if (isGameOver || isMissionComplete) return;
    if (isRPGLoaded) {
        leaveRocketLauncher();  // a second request puts the launcher away
        return;
    }
    const std::vector<rf::SceneObject*> list = weapons();
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k] != nullptr && list[k]->activeInHierarchy()) {
            // Stores a weapon index here, not a set position; leaveRocketLauncher relies on that
            // to find the way back.
            currentWeaponIndex = static_cast<int>(k);
            break;
        }
    const int launcher = rocketLauncherIndex();
    if (launcher < 0) return;
    // The launcher joins the set on its first draw and is not removed afterwards, so NextWeapon
    // can reach it later by cycling.
    if (!CheckIfNotAdded(kRocketLauncher)) {
        UnlockedWeapons.emplace_back(list[launcher]);
        UnlockedWeaponsIndex.push_back(launcher);
    }
    isRPGLoaded = true;
    if (rf::WeaponHolder* holder = ref_PlayerWeapon.get()) holder->StopAllSequences();
    select(launcher);
}

// Checks the weapon actually in hand rather than isRPGLoaded, so it also works when the launcher
// was reached by cycling; NextWeapon then moves on to the next entry.
void InGameController::SwitcherRPGToWeapon() {
    const int launcher = rocketLauncherIndex();
    if (launcher >= 0 && weaponActive(launcher)) NextWeapon();
}

// Overwrites the reserve instead of adding to it: with 3 rockets left and rpgLeft 1, the reserve
// becomes 1.
void InGameController::SetTotalRPGForCurrentWave(int rpgLeft, int rpgMaxAmmo) {
    (void)rpgMaxAmmo;
    const int launcher = rocketLauncherIndex();
    if (launcher < 0) return;
    // Not null, because rocketLauncherIndex skips empty entries.
    rf::SceneObject* weapon = weapons()[launcher];
    if (rf::Firearm* firearm = weapon->getComponent<rf::Firearm>()) firearm->reserveAmmo = rpgLeft;
    else world().log().write("InGameController: " + weapon->path() + " has no firearm to load rockets into");
}

void InGameController::MissionComplete() { endLevel(true); }

void InGameController::LevelFailed() { endLevel(false); }

// The outcome flag is set before anything else, so later calls return at once and PlayerRPGRequest
// stops responding. Analytics is reported before the HUD is looked up, so a scene without a HUD
// still records the result.
void InGameController::endLevel(bool completed) {
    if (isGameOver || isMissionComplete) return;  // the first outcome wins
    (completed ? isMissionComplete : isGameOver) = true;
    if (UltimatePluginManager* ads = UltimatePluginManager::Instance()) {
        if (completed) ads->UnityAnalytics_LevelComplete(levelNo);
        else ads->UnityAnalytics_LevelFailed(levelNo);
    }
    // Looks again in case no HUD was found at creation.
    if (!ref_InGameUIController) ref_InGameUIController = world().findObjectOfType<InGameUIController>();
    InGameUIController* hud = ref_InGameUIController.get();
    if (hud == nullptr) {
        world().log().write("InGameController: no InGameUIController to show the end of the level");
        return;
    }
    // The HUD's own running sequences are stopped first, so they do not run alongside the end
    // sequence.
    hud->stopAllSequences();
    startSequence(completed ? hud->MissionCompleted() : hud->LevelFailed());
}

void InGameController::IsOnPlayerHudCanvas(bool isOn) {
    if (rf::SceneObject* canvas = PlayerHudCanvas.get()) canvas->setActive(isOn);
}

void InGameController::DisablePlayerLevel() {
    if (rf::SceneObject* p = Player.get()) p->setActive(false);
    if (rf::SceneObject* l = LevelsRoot.get()) l->setActive(false);
}

void InGameController::CleaningUsedResources() {}

// The strings are the names that content and the console use, so they stay as spelled, odd
// spellings included. Private weapon state such as currentWeaponIndex and isRPGLoaded is exposed
// as well.
void InGameController::describe(rf::TypeBuilder<InGameController>& t) {
    t.field("GameControls", &InGameController::GameControls);
    t.field("PlayerHudCanvas", &InGameController::PlayerHudCanvas);
    t.field("Player", &InGameController::Player);
    t.field("LevelsRoot", &InGameController::LevelsRoot);
    t.field("ref_InGameUIController", &InGameController::ref_InGameUIController);
    t.field("SelectedMission", &InGameController::SelectedMission);
    t.field("levelNo", &InGameController::levelNo);
    t.field("TotalEnmey", &InGameController::TotalEnmey);
    t.field("TotalEnemyLeft", &InGameController::TotalEnemyLeft);
    t.field("isMissionComplete", &InGameController::isMissionComplete);
    t.field("isGameOver", &InGameController::isGameOver);
    t.field("ref_PlayerWeapon", &InGameController::ref_PlayerWeapon);
    t.field("GameTutorail", &InGameController::GameTutorail);
    t.field("LevelManager", &InGameController::LevelManager);
    t.field("UnlockedWeapons", &InGameController::UnlockedWeapons);
    t.field("UnlockedWeaponsIndex", &InGameController::UnlockedWeaponsIndex);
    t.field("WeaponSwitcherBtn", &InGameController::WeaponSwitcherBtn);
    t.field("FireButton", &InGameController::FireButton);
    t.field("GrenadeButtonn", &InGameController::GrenadeButtonn);
    t.field("ReloadButton", &InGameController::ReloadButton);
    t.field("RGPButton", &InGameController::RGPButton);
    t.field("RocketLauncher", &InGameController::RocketLauncher);
    t.field("lastActiveWeapon", &InGameController::lastActiveWeapon);
    t.field("currentWeaponIndex", &InGameController::currentWeaponIndex);
    t.field("isCurrentWeaponSet", &InGameController::isCurrentWeaponSet);
    t.field("isRPGLoaded", &InGameController::isRPGLoaded);
    t.method("SetPlayerWeapon", &InGameController::SetPlayerWeapon);
    t.method("AllUnlockedWeapons", &InGameController::AllUnlockedWeapons);
    t.method("CheckIfNotAdded", &InGameController::CheckIfNotAdded);
    t.method("E_WSBtnIfHasWeapns", &InGameController::E_WSBtnIfHasWeapns);
    t.method("NextWeapon", &InGameController::NextWeapon);
    t.method("PlayerRPGRequest", &InGameController::PlayerRPGRequest);
    t.method("SwitcherRPGToWeapon", &InGameController::SwitcherRPGToWeapon);
    t.method("SetTotalRPGForCurrentWave", &InGameController::SetTotalRPGForCurrentWave);
    t.method("MissionComplete", &InGameController::MissionComplete);
    t.method("LevelFailed", &InGameController::LevelFailed);
    t.method("IsOnPlayerHudCanvas", &InGameController::IsOnPlayerHudCanvas);
    t.method("DisablePlayerLevel", &InGameController::DisablePlayerLevel);
    t.method("CleaningUsedResources", &InGameController::CleaningUsedResources);
}
