#pragma once
// Registration of the projectile weapon components for content and the console.

#include "core/reflection.hpp"

// Registers WeaponBase, WS_WeaponLauncher, WS_MoverMissile, WS_MoverBullet, WS_WeaponBase,
// WS_Damage, WS_RayShoot, WS_ChainDamage, WS_DamageManager, WS_Explosion, WS_ExplosionObject,
// WS_WeaponController, WS_AILook, WS_GunHanddle and TrailLine.
void registerWeaponsTypes(rf::TypeRegistry& registry);
