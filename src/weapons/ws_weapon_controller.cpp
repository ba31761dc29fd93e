/*
 * Gathers the launchers below one object into a list and steers them through a single index.
 * Creation fills the list, begin hands the settings over again, and each tick rewrites the
 * OnActive flags from the index. Switching or launching therefore changes only the index, and the
 * flags follow at the next tick. Lookups go through GetCurrentWeapon, which absorbs a bad index.
 */
#include "weapons/ws_weapon_controller.hpp"

#include "core/object.hpp"
#include "core/world.hpp"

void WS_WeaponController::OnCreate() {
    const std::vector<WS_WeaponLauncher*> found = object().getComponentsInChildren<WS_WeaponLauncher>(true);
    // With nothing found, a list set beforehand is kept.
    if (found.empty()) return;
    WeaponLists.clear();
    for (WS_WeaponLauncher* launcher : found) {
        launcher->TargetTag = TargetTag;
        WeaponLists.emplace_back(launcher);
    }
}

void WS_WeaponController::OnBegin() {
    for (const rf::Ref<WS_WeaponLauncher>& ref : WeaponLists) {
        // A launcher that is gone is skipped but keeps its slot, so the other indexes do not
        // shift.
        if (WS_WeaponLauncher* launcher = ref.get()) {
            launcher->TargetTag = TargetTag;
            launcher->ShowCrosshair = ShowCrosshair;
        }
    }
}

void WS_WeaponController::OnTick() {
    // Clearing comes first, so an invalid index leaves none active.
    for (const rf::Ref<WS_WeaponLauncher>& ref : WeaponLists)
        if (WS_WeaponLauncher* launcher = ref.get()) launcher->OnActive = false;
    if (WS_WeaponLauncher* current = GetCurrentWeapon()) current->OnActive = true;
}

std::string WS_WeaponController::CurrentWeaponPath() const {
    const WS_WeaponLauncher* current = GetCurrentWeapon();
    return current != nullptr ? current->object().path() : std::string();
}

WS_WeaponLauncher* WS_WeaponController::GetCurrentWeapon() const {
    if (CurrentWeapon < 0 || CurrentWeapon >= weaponCount()) return nullptr;
    return WeaponLists[static_cast<std::size_t>(CurrentWeapon)].get();
}

void WS_WeaponController::LaunchWeapon(int index) {
    // Stored unchecked: -1 fires nothing, and SwitchWeapon then moves on to 0.
    CurrentWeapon = index;
    LaunchWeapon();
}

void WS_WeaponController::LaunchWeapon() {
    if (WS_WeaponLauncher* current = GetCurrentWeapon()) current->Shoot();
}

void WS_WeaponController::SwitchWeapon() {
    CurrentWeapon += 1;
    // With three launchers 2 becomes 3, then 0; an empty list also ends at 0.
    if (CurrentWeapon >= weaponCount()) CurrentWeapon = 0;
}

void WS_WeaponController::describe(rf::TypeBuilder<WS_WeaponController>& t) {
    t.field("TargetTag", &WS_WeaponController::TargetTag);
    t.field("WeaponLists", &WS_WeaponController::WeaponLists);
    t.field("CurrentWeapon", &WS_WeaponController::CurrentWeapon);
    t.field("ShowCrosshair", &WS_WeaponController::ShowCrosshair);
    t.method("LaunchWeapon", static_cast<void (WS_WeaponController::*)(int)>(&WS_WeaponController::LaunchWeapon));
    t.method("LaunchWeapon", static_cast<void (WS_WeaponController::*)()>(&WS_WeaponController::LaunchWeapon));
    t.method("SwitchWeapon", &WS_WeaponController::SwitchWeapon);
    t.method("HasCurrentWeapon", &WS_WeaponController::HasCurrentWeapon);
    t.method("GetCurrentWeapon", &WS_WeaponController::CurrentWeaponPath);
    t.method("WeaponCount", &WS_WeaponController::weaponCount);
}
