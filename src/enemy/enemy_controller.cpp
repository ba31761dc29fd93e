#include "enemy/enemy_controller.hpp"

void Enemy_Controller::GetAlert() {
    if (isEnemyAert) return;
    isEnemyAert = true;
}

void Enemy_Controller::SetEnemytoDefualtState() {
    isEnemyAert = false;
    stopAllSequences();
}

void Enemy_Controller::describe(rf::TypeBuilder<Enemy_Controller>& t) {
    t.field("isEnemyAert", &Enemy_Controller::isEnemyAert);
    t.method("GetAlert", &Enemy_Controller::GetAlert);
    t.method("SetEnemytoDefualtState", &Enemy_Controller::SetEnemytoDefualtState);
}
