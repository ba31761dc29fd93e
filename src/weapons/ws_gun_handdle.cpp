/*
 * Passes two held buttons on to a weapon controller that OnBegin looks up once; without an input
 * service or a controller, OnTick does nothing.
 */
#include "weapons/ws_gun_handdle.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/input/input.hpp"
#include "weapons/ws_weapon_controller.hpp"

void WS_GunHanddle::OnBegin() {
    weapon = rf::Ref<WS_WeaponController>(object().getComponentInChildren<WS_WeaponController>(true));
}

void WS_GunHanddle::OnTick() {
    const rf::Input* input = world().service<rf::Input>();
    if (input == nullptr) return;
    WS_WeaponController* w = weapon.get();
    if (input->getButton("Fire1") && w != nullptr) w->LaunchWeapon();
    // Comes after firing, so with both buttons held the launcher current before the switch is
    // fired first.
    if (input->getButton("Fire2") && w != nullptr) w->SwitchWeapon();
}

void WS_GunHanddle::describe(rf::TypeBuilder<WS_GunHanddle>& t) { t.field("weapon", &WS_GunHanddle::weapon); }
