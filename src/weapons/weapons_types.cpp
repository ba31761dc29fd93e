/*
 * Enters the projectile weapon components in the type registry under their class names. Two small
 * families hang on registered bases, WeaponBase for the launcher and the movers, WS_WeaponBase for
 * the damage components, and the remaining types are added without a base.
 */
#include "weapons/weapons_types.hpp"

#include "weapons/trail_line.hpp"
#include "weapons/weapon_base.hpp"
#include "weapons/ws_ai_look.hpp"
#include "weapons/ws_chain_damage.hpp"
#include "weapons/ws_damage.hpp"
#include "weapons/ws_damage_manager.hpp"
#include "weapons/ws_explosion.hpp"
#include "weapons/ws_explosion_object.hpp"
#include "weapons/ws_gun_handdle.hpp"
#include "weapons/ws_mover_bullet.hpp"
#include "weapons/ws_mover_missile.hpp"
#include "weapons/ws_ray_shoot.hpp"
#include "weapons/ws_weapon_base.hpp"
#include "weapons/ws_weapon_controller.hpp"
#include "weapons/ws_weapon_launcher.hpp"

void registerWeaponsTypes(rf::TypeRegistry& registry) {
    registry.add<WeaponBase>("WeaponBase");
    // The second template argument names the registered base. Each base is added ahead of the
    // types that name it; keep that order when adding a component, and keep the argument in step
    // with the class's real base.
    registry.add<WS_WeaponLauncher, WeaponBase>("WS_WeaponLauncher");
    registry.add<WS_MoverMissile, WeaponBase>("WS_MoverMissile");
    registry.add<WS_MoverBullet, WeaponBase>("WS_MoverBullet");
    registry.add<WS_WeaponBase>("WS_WeaponBase");
    registry.add<WS_Damage, WS_WeaponBase>("WS_Damage");
    registry.add<WS_RayShoot, WS_WeaponBase>("WS_RayShoot");
    registry.add<WS_ChainDamage, WS_WeaponBase>("WS_ChainDamage");
    registry.add<WS_DamageManager>("WS_DamageManager");
    registry.add<WS_Explosion>("WS_Explosion");
    registry.add<WS_ExplosionObject>("WS_ExplosionObject");
    registry.add<WS_WeaponController>("WS_WeaponController");
    registry.add<WS_AILook>("WS_AILook");
    registry.add<WS_GunHanddle>("WS_GunHanddle");
    registry.add<TrailLine>("TrailLine");
}
