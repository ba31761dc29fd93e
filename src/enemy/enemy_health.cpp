#include "enemy/enemy_health.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "enemy/enemy_controller.hpp"
#include "mission/level_manager.hpp"

void Enemy_Health::OnBegin() {
    TotalHealth = enemyHealth;
    EnemyController = object().getComponent<Enemy_Controller>();
    if (!ref_LevelManager) ref_LevelManager = world().findObjectOfType<Level_Manager>();
}

void Enemy_Health::DestoryEnemyForTesting() {
    displayHealth = false;
    if (rf::SceneObject* panel = HealthBarPanel.get()) world().destroy(panel);
    Die();
    if (!ref_LevelManager) ref_LevelManager = world().findObjectOfType<Level_Manager>();
    if (Level_Manager* director = ref_LevelManager.get()) director->EnemyDead();
    else world().log().write("Enemy_Health: " + object().path() + " found no Level_Manager to report its death to");
}

void Enemy_Health::Die() {
    if (Enemy_Controller* c = EnemyController.get()) c->stopAllSequences();
    if (deadReplacement.empty()) return;  // no ragdoll: the enemy is not removed
    rf::Transform& self = transform();
    rf::SceneObject* body = world().spawn(deadReplacement, self.position(), self.rotation());
    if (body != nullptr) {
        dead = body;
        CopyTransformsRecurse(self, body->transform());
    }
    world().destroy(&object());
}

void Enemy_Health::CopyTransformsRecurse(rf::Transform& src, rf::Transform& dst) {
    dst.setPositionAndRotation(src.position(), src.rotation());
    for (std::size_t i = 0; i < dst.childCount(); ++i) {
        rf::Transform& c = dst.child(i);
        for (std::size_t j = 0; j < src.childCount(); ++j)
            if (src.child(j).object().name() == c.object().name()) {
                CopyTransformsRecurse(src.child(j), c);
                break;
            }
    }
}

void Enemy_Health::describe(rf::TypeBuilder<Enemy_Health>& t) {
    t.field("HealthBarPanel", &Enemy_Health::HealthBarPanel);
    t.field("enemyHealth", &Enemy_Health::enemyHealth);
    t.field("TotalHealth", &Enemy_Health::TotalHealth);
    t.field("EnemyController", &Enemy_Health::EnemyController);
    t.field("deadReplacement", &Enemy_Health::deadReplacement);
    t.field("dead", &Enemy_Health::dead);
    t.field("ref_LevelManager", &Enemy_Health::ref_LevelManager);
    t.field("displayHealth", &Enemy_Health::displayHealth);
    t.method("DestoryEnemyForTesting", &Enemy_Health::DestoryEnemyForTesting);
    t.method("Die", &Enemy_Health::Die);
}
