/*
 * Passes one enemy's notifications between components that do not call each other: a caller uses a
 * CallEvent method, which raises the matching event for its subscribers. Only two of these methods
 * also change state, the pair that sets and clears myTarget. The two navigation flags are not
 * touched here; the navigation components write them directly. Components reach the hub through
 * the static lookups and report a failed one with reportMissingHub.
 */
#include "enemy/enemy_master.hpp"

#include "core/log.hpp"
#include "core/object.hpp"
#include "core/world.hpp"

// Only passes the amount on; no hit points are changed here. Enemy_NavPause ignores the value, so
// even 0 pauses navigation.
void Enemy_Master::CallEventEnemyDeductHealth(float health) { EventEnemyDeductHealth.raise(health); }

// A handler that runs during the raise still reads the previous target in myTarget and must use
// its argument for the new one. An empty target is accepted too: myTarget then becomes empty
// without EventEnemyLostTarget being raised.
void Enemy_Master::CallEventEnemySetNavTarget(rf::Ref<rf::SceneObject> targTransform) {
    EventEnemySetNavTarget.raise(targTransform);
    myTarget = targTransform;
}

void Enemy_Master::CallEventEnemyDie() { EventEnemyDie.raise(); }
void Enemy_Master::CallEventEnemyWalking() { EventEnemyWalking.raise(); }
void Enemy_Master::CallEventEnemyIdle() { EventEnemyIdle.raise(); }
void Enemy_Master::CallEventEnemyFire(bool isFire) { EventEnemyFire.raise(isFire); }
void Enemy_Master::CallEventEnemyRocketLauncher() { EventEnemyRocketLauncher.raise(); }
void Enemy_Master::CallEventEnemyEngage() { EventEnemyEngage.raise(); }
void Enemy_Master::CallEventEnemyHit(std::string Hit) { EventEnemyHit.raise(std::move(Hit)); }
void Enemy_Master::CallEventEnemyReload() { EventEnemyReload.raise(); }
void Enemy_Master::CallEventEnemyCrouching(bool crouching) { EventEnemyCrouching.raise(crouching); }
void Enemy_Master::CallEventSetDisengage() { EventSetDisengage.raise(); }
void Enemy_Master::CallEventEnemyRunning() { EventEnemyRunning.raise(); }
void Enemy_Master::CallEventEnemyReachedNavTarget() { EventEnemyReachedNavTarget.raise(); }
void Enemy_Master::CallEventEnemyAttack() { EventEnemyAttack.raise(); }

// The raise comes first so that a handler can still read from myTarget which target was lost.
// isOnRoute is left alone, so a route in progress keeps Enemy_NavWander waiting until arrival.
void Enemy_Master::CallEventEnemyLostTarget() {
    EventEnemyLostTarget.raise();
    myTarget.reset();
}

void Enemy_Master::setNavTargetByPath(const std::string& path) {
    rf::SceneObject* target = path.empty() ? nullptr : world().find(path);
    if (!path.empty() && target == nullptr)
        world().log().write("Enemy_Master: " + object().path() + " has no object at \"" + path +
                            "\" to take as its target");
    // Reached after a failed lookup as well, so a mistyped path logs a line and then clears the
    // current target, just as "" does without a log line.
    CallEventEnemySetNavTarget(rf::Ref<rf::SceneObject>(target));
}

Enemy_Master* Enemy_Master::onObjectOf(rf::Component& component) {
    return component.object().getComponent<Enemy_Master>();
}

Enemy_Master* Enemy_Master::onRootOf(rf::Component& component) {
    return component.object().root().getComponent<Enemy_Master>();
}

// The nearest hub wins, and objects between the component and the root are not searched: for
// soldier/hand/gun, a component on gun looks at gun, then at soldier, not at hand.
Enemy_Master* Enemy_Master::findFor(rf::Component& component) {
    if (Enemy_Master* hub = onObjectOf(component)) return hub;
    return onRootOf(component);
}

void reportMissingHub(rf::Component& component, bool& logged) {
    if (logged) return;
    // The flag belongs to the caller, so a component that is activated again without a hub stays
    // silent.
    logged = true;
    component.world().log().write(component.typeName() + ": " + component.object().path() +
                                  " has no Enemy_Master on its enemy; give the enemy's root object one");
}

void Enemy_Master::describe(rf::TypeBuilder<Enemy_Master>& t) {
    t.field("myTarget", &Enemy_Master::myTarget);
    t.field("isOnRoute", &Enemy_Master::isOnRoute);
    t.field("isNavPaused", &Enemy_Master::isNavPaused);
    t.method("CallEventEnemyDeductHealth", &Enemy_Master::CallEventEnemyDeductHealth);
    t.method("CallEventEnemySetNavTarget", &Enemy_Master::setNavTargetByPath);
    t.method("CallEventEnemyDie", &Enemy_Master::CallEventEnemyDie);
    t.method("CallEventEnemyWalking", &Enemy_Master::CallEventEnemyWalking);
    t.method("CallEventEnemyIdle", &Enemy_Master::CallEventEnemyIdle);
    t.method("CallEventEnemyFire", &Enemy_Master::CallEventEnemyFire);
    t.method("CallEventEnemyRocketLauncher", &Enemy_Master::CallEventEnemyRocketLauncher);
    t.method("CallEventEnemyEngage", &Enemy_Master::CallEventEnemyEngage);
    t.method("CallEventEnemyHit", &Enemy_Master::CallEventEnemyHit);
    t.method("CallEventEnemyReload", &Enemy_Master::CallEventEnemyReload);
    t.method("CallEventEnemyCrouching", &Enemy_Master::CallEventEnemyCrouching);
    t.method("CallEventSetDisengage", &Enemy_Master::CallEventSetDisengage);
    t.method("CallEventEnemyRunning", &Enemy_Master::CallEventEnemyRunning);
    t.method("CallEventEnemyReachedNavTarget", &Enemy_Master::CallEventEnemyReachedNavTarget);
    t.method("CallEventEnemyAttack", &Enemy_Master::CallEventEnemyAttack);
    t.method("CallEventEnemyLostTarget", &Enemy_Master::CallEventEnemyLostTarget);
}
