/*
 * Enters the enemy components in the type registry, each under a string equal to its class name.
 * The full header of each class is included because add is a template instantiated with that
 * class, so a new component needs both an include and a line here.
 */
#include "enemy/enemy_types.hpp"

#include "enemy/enemy_animation.hpp"
#include "enemy/enemy_attack.hpp"
#include "enemy/enemy_collision_field.hpp"
#include "enemy/enemy_controller.hpp"
#include "enemy/enemy_damage_handler.hpp"
#include "enemy/enemy_detection.hpp"
#include "enemy/enemy_health.hpp"
#include "enemy/enemy_master.hpp"
#include "enemy/enemy_nav_destination_reached.hpp"
#include "enemy/enemy_nav_pause.hpp"
#include "enemy/enemy_nav_pursue.hpp"
#include "enemy/enemy_nav_wander.hpp"
#include "enemy/enemy_ragdoll_activation.hpp"
#include "enemy/enemy_take_damage.hpp"
#include "enemy/patrol.hpp"

// The strings are independent of the C++ identifiers: renaming a class leaves its registered name
// as it was until the literal is edited too.
void registerEnemyTypes(rf::TypeRegistry& registry) {
    registry.add<Enemy_Master>("Enemy_Master");
    registry.add<Enemy_Controller>("Enemy_Controller");
    registry.add<Enemy_Health>("Enemy_Health");
    registry.add<Enemy_DamageHandler>("Enemy_DamageHandler");
    registry.add<Enemy_RagdollActivation>("Enemy_RagdollActivation");
    registry.add<Enemy_NavPause>("Enemy_NavPause");
    registry.add<Enemy_Animation>("Enemy_Animation");
    registry.add<Enemy_Detection>("Enemy_Detection");
    registry.add<Enemy_NavPursue>("Enemy_NavPursue");
    registry.add<Enemy_NavWander>("Enemy_NavWander");
    registry.add<Enemy_NavDestinationReached>("Enemy_NavDestinationReached");
    registry.add<Enemy_TakeDamage>("Enemy_TakeDamage");
    registry.add<Enemy_Attack>("Enemy_Attack");
    registry.add<Enemy_CollisionField>("Enemy_CollisionField");
    // Patrol uses no Enemy_Master; it needs only a NavAgent on its own object.
    registry.add<Patrol>("Patrol");
}
