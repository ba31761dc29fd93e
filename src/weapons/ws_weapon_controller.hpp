#pragma once
// WS_WeaponController: drives the weapon launchers of an object's hierarchy as one set. It lists
// them at creation, hands them its TargetTag and ShowCrosshair, and every frame makes exactly the
// one at CurrentWeapon active (none when the index is not valid).

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "weapons/ws_weapon_launcher.hpp"

class WS_WeaponController : public rf::Component {
public:
    // Handed to every launcher.
    std::vector<std::string> TargetTag{"Enemy"};
    // The launchers, in hierarchy order (filled at creation when any exist).
    std::vector<rf::Ref<WS_WeaponLauncher>> WeaponLists;
    // Index of the active launcher.
    int CurrentWeapon = 0;
    // Handed to every launcher.
    bool ShowCrosshair = false;

    // The launcher at CurrentWeapon, or nullptr when the index is not valid or the entry is gone.
    WS_WeaponLauncher* GetCurrentWeapon() const;
    // CurrentWeapon = index, then fires that launcher when the index is valid.
    void LaunchWeapon(int index);
    // Fires the current launcher.
    void LaunchWeapon();
    // The next launcher, wrapping to 0.
    void SwitchWeapon();
    // Whether GetCurrentWeapon() finds a launcher, for the console.
    bool HasCurrentWeapon() const { return GetCurrentWeapon() != nullptr; }
    // The current launcher's object path ("" when there is none), for the console.
    std::string CurrentWeaponPath() const;
    // The number of listed launchers.
    int weaponCount() const { return static_cast<int>(WeaponLists.size()); }

    // Lists the launchers.
    void OnCreate() override;
    // Hands over TargetTag and ShowCrosshair.
    void OnBegin() override;
    // Only the current launcher is active.
    void OnTick() override;

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<WS_WeaponController>& t);
};
