/*
 * Scales a hit on one body volume and hands it to the enemy's health. Both entries meet in
 * ApplyDamage: a shot or blast calls it directly, while the console entry first works out a
 * direction and origin from an object path.
 */
#include "enemy/enemy_damage_handler.hpp"

#include "core/log.hpp"
#include "core/object.hpp"
#include "core/random.hpp"
#include "core/world.hpp"
#include "enemy/enemy_health.hpp"

void Enemy_DamageHandler::ApplyDamage(float damage, rf::Vec3 attackDir, rf::Vec3 attackerPos,
                                      rf::Ref<rf::SceneObject> attacker, bool isPlayer, bool isExplosion) {
    // Tested before the draw, so a volume without a health uses up no random number and leaves Hit
    // as it was.
    Enemy_Health* health = EnemyHealth.get();
    if (health == nullptr) {
        if (!warnedHealth_)
            world().log().write("Enemy_DamageHandler: " + object().path() +
                                " has no EnemyHealth; set it to the enemy's Enemy_Health");
        warnedHealth_ = true;
        return;
    }
    if (Hits.empty()) {
        if (!warnedHits_)
            world().log().write("Enemy_DamageHandler: " + object().path() + " has no Hits to choose a reaction from");
        warnedHits_ = true;
        Hit.clear();
    } else {
        // Relies on the integer range leaving out its upper end: three names give index 0, 1 or 2.
        Hit = Hits[static_cast<std::size_t>(world().random().range(0, static_cast<int>(Hits.size())))];
    }
    // With a multiplier of 2.5, a damage of 20 arrives as 50.
    health->ApplyDamage(damage * damageMultiplier, Hit, attackDir, attackerPos, attacker, isPlayer, isExplosion);
}

void Enemy_DamageHandler::applyFromConsole(float damage, const std::string& attackerPath, bool isPlayer,
                                           bool isExplosion) {
    rf::SceneObject* attacker = attackerPath.empty() ? nullptr : world().find(attackerPath);
    if (!attackerPath.empty() && attacker == nullptr)
        world().log().write("Enemy_DamageHandler: no attacker at \"" + attackerPath + "\"; the hit comes from the volume");
    const rf::Vec3 self = transform().position();
    const rf::Vec3 from = attacker ? attacker->transform().position() : self;
    const rf::Vec3 to = self - from;
    // Normalizing a zero vector would give NaN, so an attacker at the volume's own position yields
    // no direction. From the origin to (3, 0, 4) the result is (0.6, 0, 0.8).
    const rf::Vec3 dir = isExplosion || glm::length(to) < 1e-6f ? rf::Vec3(0.0f) : glm::normalize(to);
    ApplyDamage(damage, dir, from, rf::Ref<rf::SceneObject>(attacker), isPlayer, isExplosion);
}

void Enemy_DamageHandler::describe(rf::TypeBuilder<Enemy_DamageHandler>& t) {
    t.field("damageMultiplier", &Enemy_DamageHandler::damageMultiplier);
    t.field("EnemyHealth", &Enemy_DamageHandler::EnemyHealth);
    t.field("Hit", &Enemy_DamageHandler::Hit);
    t.field("Hits", &Enemy_DamageHandler::Hits);
    t.method("ApplyDamage", &Enemy_DamageHandler::applyFromConsole);
}
