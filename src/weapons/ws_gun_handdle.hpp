#pragma once
// WS_GunHanddle: fires and switches the launchers of a WS_WeaponController from the virtual
// input buttons: while "Fire1" is held it fires the current launcher (its fire-rate limit
// applies); while "Fire2" is held it moves to the next launcher once per frame.

#include "core/reflection.hpp"
#include "core/ref.hpp"

class WS_WeaponController;

class WS_GunHanddle : public rf::Component {
public:
    // The controller on this object or below it (found at the start).
    rf::Ref<WS_WeaponController> weapon;

    // Finds the controller.
    void OnBegin() override;
    // Reads "Fire1" and "Fire2".
    void OnTick() override;

    // Fields for content and the console.
    static void describe(rf::TypeBuilder<WS_GunHanddle>& t);
};
