#pragma once
// ShellHandle: the game's view of a weapon's visible ammunition (belt, single shell, rocket).
// A game component on the weapon object derives from it next to rf::Component; the Firearm on
// the same object calls every such component at fixed points.

namespace rf {

class ShellHandle {
public:
    virtual ~ShellHandle() = default;
    // After each shot, first: the rounds left in the magazine.
    virtual void isAmmoLeftEqualToBeltCount(int Ammo) = 0;
    // After each shot, second.
    virtual void CallEventRGPLauncher() = 0;
    // During a reload, twice: when it starts and when the rounds go in.
    virtual void CallEventShellReload() = 0;
};

}  // namespace rf
