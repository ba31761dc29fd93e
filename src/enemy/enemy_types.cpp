#include "enemy/enemy_types.hpp"

#include "enemy/enemy_animation.hpp"
#include "enemy/enemy_controller.hpp"
#include "enemy/enemy_damage_handler.hpp"
#include "enemy/enemy_health.hpp"
#include "enemy/enemy_master.hpp"
#include "enemy/enemy_nav_pause.hpp"
#include "enemy/enemy_ragdoll_activation.hpp"

void registerEnemyTypes(rf::TypeRegistry& registry) {
    registry.add<Enemy_Master>("Enemy_Master");
    registry.add<Enemy_Controller>("Enemy_Controller");
    registry.add<Enemy_Health>("Enemy_Health");
    registry.add<Enemy_DamageHandler>("Enemy_DamageHandler");
    registry.add<Enemy_RagdollActivation>("Enemy_RagdollActivation");
    registry.add<Enemy_NavPause>("Enemy_NavPause");
    registry.add<Enemy_Animation>("Enemy_Animation");
}
