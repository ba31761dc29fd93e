/*
 * Keeps the latest target announced by the hub and, on every tick, tests whether an attack is due.
 * Activation subscribes to the target and death events, and deactivation removes the same two
 * handlers from the remembered hub. A due check within range turns the enemy and reports the
 * attack back through the hub. Without a target the tick ends before it touches the timer.
 */
#include "enemy/enemy_attack.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "enemy/enemy_master.hpp"

void Enemy_Attack::OnActivate() {
    enemyMaster = Enemy_Master::onObjectOf(*this);
    myTranform = rf::Ref<rf::SceneObject>(&object());
    Enemy_Master* hub = enemyMaster.get();
    if (hub == nullptr) {
        reportMissingHub(*this, warned_);
        return;
    }
    hub->EventEnemyDie.add(this, &Enemy_Attack::DisableThis);
    hub->EventEnemySetNavTarget.add(this, &Enemy_Attack::SetAttackTarget);
    subscribed_ = hub;
}

void Enemy_Attack::OnDeactivate() {
    if (Enemy_Master* hub = subscribed_.get()) {
        hub->EventEnemyDie.remove(this, &Enemy_Attack::DisableThis);
        hub->EventEnemySetNavTarget.remove(this, &Enemy_Attack::SetAttackTarget);
    }
    subscribed_.reset();
}

void Enemy_Attack::OnTick() { TryToAttack(); }

void Enemy_Attack::SetAttackTarget(rf::Ref<rf::SceneObject> targetTransform) { attackTarget = targetTransform; }

void Enemy_Attack::TryToAttack() {
    rf::SceneObject* target = attackTarget.get();
    if (target == nullptr) return;
    const float now = static_cast<float>(world().time().gameTime);
    if (!(now > nextAttack)) return;
    // The timer moves on before the range test, so a check that finds the target too far away also
    // uses up the interval. With a rate of 1, a check at 10.0 allows the next one only after 11.0.
    nextAttack = now + attackRate;
    const rf::Vec3 own = transform().position();
    const rf::Vec3 at = target->transform().position();
    // Height counts in this distance, although the turn below ignores it; a target at exactly
    // attackRange is still attacked.
    if (glm::distance(own, at) > attackRange) return;
    const rf::Vec3 flat(at.x - own.x, 0.0f, at.z - own.z);
    // A target straight above or below leaves no level direction, and normalizing a zero vector
    // would give an invalid rotation, so the facing is kept.
    if (glm::length(flat) > 1e-6f) transform().setRotation(rf::lookRotation(glm::normalize(flat)));
    if (Enemy_Master* hub = enemyMaster.get()) {
        hub->CallEventEnemyAttack();
        hub->isOnRoute = false;
    }
}

void Enemy_Attack::MuzzuleFlash() {
    if (rf::MeshRenderer* r = muzzleFlash.get()) r->setEnabled(true);
}

void Enemy_Attack::MuzzuleFlashDisable() {
    if (rf::MeshRenderer* r = muzzleFlash.get()) r->setEnabled(false);
}

void Enemy_Attack::DisableThis() { setEnabled(false); }

void Enemy_Attack::setAttackTargetByPath(const std::string& path) {
    // An empty path clears the target, which makes TryToAttack return at once.
    SetAttackTarget(rf::Ref<rf::SceneObject>(path.empty() ? nullptr : world().find(path)));
}

void Enemy_Attack::describe(rf::TypeBuilder<Enemy_Attack>& t) {
    using A = Enemy_Attack;
    t.field("enemyMaster", &A::enemyMaster);
    t.field("attackTarget", &A::attackTarget);
    t.field("myTranform", &A::myTranform);
    t.field("attackRate", &A::attackRate);
    t.field("attackRange", &A::attackRange);
    t.field("nextAttack", &A::nextAttack);
    t.field("muzzleFlash", &A::muzzleFlash);
    t.method("SetAttackTarget", &A::setAttackTargetByPath);
    t.method("TryToAttack", &A::TryToAttack);
    t.method("MuzzuleFlash", &A::MuzzuleFlash);
    t.method("MuzzuleFlashDisable", &A::MuzzuleFlashDisable);
    t.method("OnEnemyAttack", &A::OnEnemyAttack);
    t.method("DisableThis", &A::DisableThis);
}
