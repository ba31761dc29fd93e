/*
 * Shows and hides the ammunition objects on a weapon model as the firearm reports shots and
 * reloads. The three flags choose the behaviour, and each entry point returns or does nothing when
 * its flag is off. Shots act at once on the belt, while anything that reappears does so through a
 * timed sequence. The rocket path stops earlier sequences first, because a pending one could show
 * the rocket again.
 */
#include "mission/fps_weapon_shell_handle.hpp"

#include <algorithm>
#include <string>

#include "core/object.hpp"
#include "core/world.hpp"
#include "mission/in_game_controller.hpp"

namespace {
constexpr int kBeltRounds = 8;          // the belt follows the last rounds only
constexpr float kReloadShellWait = 1.5f;
constexpr float kRocketShowWait = 0.5f;
constexpr float kNextRocketWait = 1.0f;
}  // namespace

void FPSWeaponShellHandle::OnBegin() {
    const rf::Firearm* firearm = object().getComponent<rf::Firearm>();
    if (!isBeltShell || firearm == nullptr) return;
    // This only logs; the belt and the magazine size are left as they are.
    if (static_cast<int>(BeltShells.size()) > firearm->magazineSize)
        world().log().write("FPSWeaponShellHandle " + object().path() + ": the belt shows " +
                            std::to_string(BeltShells.size()) + " cartridges but the magazine holds " +
                            std::to_string(firearm->magazineSize) + "; the extra ones show until the belt thins out");
}

// Applies to cartridges from index from to the end; a start at or past the end touches nothing,
// and empty references are skipped.
void FPSWeaponShellHandle::showBelt(std::size_t from, bool shown) {
    for (std::size_t i = from; i < BeltShells.size(); ++i)
        if (rf::SceneObject* cartridge = BeltShells[i].get()) cartridge->setActive(shown);
}

void FPSWeaponShellHandle::isAmmoLeftEqualToBeltCount(int Ammo) {
    if (Ammo > kBeltRounds || !isBeltShell) return;
    // With 3 rounds left, indices 3 and up are hidden and 0 to 2 stay as they are. The clamp
    // matters because a negative count cast to size_t would become a huge index and hide nothing.
    showBelt(static_cast<std::size_t>(std::max(Ammo, 0)), false);
}

void FPSWeaponShellHandle::CallEventRGPLauncher() {
    if (!isRocket) return;
    world().log().write("CallEventRGPLauncher_OutSide");
    const rf::Firearm* firearm = object().getComponent<rf::Firearm>();
    if (firearm == nullptr) return;
    // With rockets left, the wait passed here has no effect: deactivateShell takes its rocket
    // branch, which uses its own 0.5 s.
    if (firearm->ammoInMagazine > 0) {
        stopAllSequences();
        startSequence(deactivateShell(kNextRocketWait), "deactivateShell");
        return;
    }
    rf::SceneObject* rocket = Shell.get();
    if (rocket == nullptr) return;
    // Cancels a reappearance still pending from an earlier shot or reload, which would otherwise
    // bring the rocket back after it is hidden below.
    stopAllSequences();
    rocket->setActive(false);
    if (InGameController* controller = InGameController::Instance()) controller->SwitcherRPGToWeapon();
    else world().log().write("FPSWeaponShellHandle: no InGameController; the player keeps the empty launcher");
    world().log().write("CallEventRGPLauncher_InSide");
}

void FPSWeaponShellHandle::CallEventShellReload() {
    // A weapon flagged as both single shell and belt is treated as a single shell.
    if (isSingleShell) startSequence(deactivateShell(kReloadShellWait), "deactivateShell");
    else if (isBeltShell) startSequence(ActiveBeltShells(kReloadShellWait), "ActiveBeltShells");
}

rf::Sequence FPSWeaponShellHandle::deactivateShell(float waitTime) {
    if (isRocket) {
        co_await rf::WaitSeconds{kRocketShowWait};  // the rocket always comes back after this
        if (rf::SceneObject* rocket = Shell.get()) rocket->setActive(true);
        co_return;
    }
    // Calls for a weapon without a single shell, or with an empty Shell, end before anything is
    // hidden.
    if (!isSingleShell || !Shell) co_return;
    world().log().write("deactivateShell_CR");
    Shell->setActive(false);
    co_await rf::WaitSeconds{waitTime};
    // The reference is read again because the shell object may have been destroyed during the
    // wait.
    if (rf::SceneObject* shell = Shell.get()) shell->setActive(true);
}

rf::Sequence FPSWeaponShellHandle::ActiveBeltShells(float waitTime) {
    if (!isBeltShell) co_return;
    co_await rf::WaitSeconds{waitTime};
    // Shows the whole belt whatever the round count; the next shot with 8 or fewer rounds left
    // trims it again.
    showBelt(0, true);
}

void FPSWeaponShellHandle::describe(rf::TypeBuilder<FPSWeaponShellHandle>& t) {
    t.field("isBeltShell", &FPSWeaponShellHandle::isBeltShell);
    t.field("BeltShells", &FPSWeaponShellHandle::BeltShells);
    t.field("isSingleShell", &FPSWeaponShellHandle::isSingleShell);
    t.field("isRocket", &FPSWeaponShellHandle::isRocket);
    t.field("Shell", &FPSWeaponShellHandle::Shell);
    t.method("isAmmoLeftEqualToBeltCount", &FPSWeaponShellHandle::isAmmoLeftEqualToBeltCount);
    t.method("CallEventRGPLauncher", &FPSWeaponShellHandle::CallEventRGPLauncher);
    t.method("CallEventShellReload", &FPSWeaponShellHandle::CallEventShellReload);
    t.method("deactivateShell", &FPSWeaponShellHandle::deactivateShell);
    t.method("ActiveBeltShells", &FPSWeaponShellHandle::ActiveBeltShells);
}
