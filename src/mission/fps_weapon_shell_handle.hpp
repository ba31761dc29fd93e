#pragma once
// FPSWeaponShellHandle: keeps a weapon model's visible ammunition in step with the firearm
// beside it: a machine gun's cartridge belt thins out over the last 8 rounds and fills again
// on reload, a single visible shell hides while reloading, and the rocket launcher's rocket
// hides once fired; after the last rocket the mission controller switches the player back to
// the weapon held before. The Firearm on the same object calls it after each shot and twice
// during a reload (rf::ShellHandle).

#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "platform/fps/fps.hpp"

namespace rf {
class SceneObject;
}

class FPSWeaponShellHandle : public rf::Component, public rf::ShellHandle {
public:
    // The weapon shows a cartridge belt.
    bool isBeltShell = false;
    // The belt's visible cartridges, in feed order.
    std::vector<rf::Ref<rf::SceneObject>> BeltShells;
    // The weapon shows one shell that hides while reloading.
    bool isSingleShell = false;
    // The weapon is the rocket launcher.
    bool isRocket = false;
    // The single shell or the visible rocket.
    rf::Ref<rf::SceneObject> Shell;

    // Checks the belt against the magazine (one log line when the belt is longer).
    void OnBegin() override;

    // After a shot: with 8 rounds or fewer left, the belt shows as many cartridges as rounds.
    void isAmmoLeftEqualToBeltCount(int Ammo) override;
    // After a shot of the rocket launcher: shows the next rocket, or after the last one hides
    // it and switches back to the previous weapon.
    void CallEventRGPLauncher() override;
    // During a reload: the single shell hides for 1.5 s, or the belt fills again after 1.5 s.
    void CallEventShellReload() override;
    // The single shell hides for waitTime s (the rocket shows again after 0.5 s).
    rf::Sequence deactivateShell(float waitTime);
    // After waitTime s every belt cartridge shows.
    rf::Sequence ActiveBeltShells(float waitTime);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<FPSWeaponShellHandle>& t);

private:
    void showBelt(std::size_t from, bool shown);
};
