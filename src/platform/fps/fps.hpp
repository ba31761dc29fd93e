#pragma once
// The first-person player package: the player (hit points, damage, death), its walker and look
// controller, the weapon holder with firearms, grenades, explosive props, blasts and the
// ragdoll body removal. Game code includes this header only.
//
//   rf::registerFpsTypes(rf::TypeRegistry::global());   // once, before content loads
//   rf::FpsService& fps = rf::installFps(world);        // once per World, for the game hooks
//   fps.hooks.playerReactions = std::make_shared<MyReactions>();
//
// Calls into the game: FpsHooks (fps_hooks.hpp) and the mixins DamageReceiver,
// VehicleDamageReceiver (damage_receiver.hpp), ShellHandle (shell_handle.hpp) and
// ProjectileOwnerReceiver (projectile_owner.hpp).
// The player needs a PhysicsWorld to walk and shoot; Input only for FpsInputFromAxes.

#include "platform/fps/blast.hpp"
#include "platform/fps/body_removal.hpp"
#include "platform/fps/damage_receiver.hpp"
#include "platform/fps/explosive_prop.hpp"
#include "platform/fps/firearm.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/fps/fps_input.hpp"
#include "platform/fps/fps_input_from_axes.hpp"
#include "platform/fps/fps_look.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/fps_target.hpp"
#include "platform/fps/fps_walker.hpp"
#include "platform/fps/grenade.hpp"
#include "platform/fps/grenade_thrower.hpp"
#include "platform/fps/projectile_owner.hpp"
#include "platform/fps/shell_handle.hpp"
#include "platform/fps/shot_routing.hpp"
#include "platform/fps/weapon_holder.hpp"

namespace rf {

class TypeRegistry;

// Registers FpsPlayer, FpsWalker, FpsLook, WeaponHolder, Firearm, GrenadeThrower, Grenade,
// ExplosiveProp, BodyRemoval, FpsInputFromAxes and FpsTarget.
void registerFpsTypes(TypeRegistry& registry);

}  // namespace rf
