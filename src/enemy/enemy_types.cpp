#include "enemy/enemy_types.hpp"

#include "enemy/enemy_controller.hpp"
#include "enemy/enemy_health.hpp"

void registerEnemyTypes(rf::TypeRegistry& registry) {
    registry.add<Enemy_Controller>("Enemy_Controller");
    registry.add<Enemy_Health>("Enemy_Health");
}
