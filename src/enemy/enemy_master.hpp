#pragma once
// Enemy_Master: the per-enemy event hub on the root of every enemy soldier. The enemy's
// controller, health, animation and helpers never call each other for these notifications:
// they raise and hear the events of their own enemy's hub. Besides the sixteen events it holds
// the shared state several of them read and write: the target in sight, the on-route flag and
// the navigation-paused flag.
//
// Subscribers add their handlers in OnActivate and remove the same ones in OnDeactivate; a
// handler added twice is called twice. Raising with no subscriber does nothing (the state
// changes of CallEventEnemySetNavTarget and CallEventEnemyLostTarget still happen).

#include <string>

#include "core/event.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"

namespace rf {
class SceneObject;
}

class Enemy_Master : public rf::Component {
public:
    // Handler kinds of the events.
    using GeneralEventHandler = rf::Event<>;
    using FireEventHandler = rf::Event<bool>;                        // isFire: a shot leaves now
    using HealthEventHandler = rf::Event<float>;                     // damage just received
    using CrouchingEventHandler = rf::Event<bool>;                   // true: crouch, false: stand
    using HitEventHandler = rf::Event<std::string>;                  // hit reaction name
    using NavTargetEventHandler = rf::Event<rf::Ref<rf::SceneObject>>;  // the target just seen

    // ---- shared state ----
    rf::Ref<rf::SceneObject> myTarget;  // target in sight; set by SetNavTarget, cleared by LostTarget
    bool isOnRoute = false;             // walking to a destination chosen by pursuit or wander
    bool isNavPaused = false;           // the NavAgent is paused after an impact

    // ---- events, in declaration order ----
    GeneralEventHandler EventEnemyDie;
    GeneralEventHandler EventEnemyIdle;
    FireEventHandler EventEnemyFire;
    GeneralEventHandler EventEnemyReload;
    GeneralEventHandler EventEnemyRocketLauncher;
    GeneralEventHandler EventEnemyEngage;
    GeneralEventHandler EventSetDisengage;
    GeneralEventHandler EventEnemyWalking;
    GeneralEventHandler EventEnemyRunning;
    GeneralEventHandler EventEnemyReachedNavTarget;
    GeneralEventHandler EventEnemyAttack;
    GeneralEventHandler EventEnemyLostTarget;
    HealthEventHandler EventEnemyDeductHealth;
    CrouchingEventHandler EventEnemyCrouching;
    HitEventHandler EventEnemyHit;
    NavTargetEventHandler EventEnemySetNavTarget;

    // ---- raising ----
    // Raises EventEnemyDeductHealth with the damage just received.
    void CallEventEnemyDeductHealth(float health);
    // Raises EventEnemySetNavTarget, then stores the target in myTarget.
    void CallEventEnemySetNavTarget(rf::Ref<rf::SceneObject> targTransform);
    // Raises EventEnemyDie (content actions only: the death of the health component does not).
    void CallEventEnemyDie();
    // Raises EventEnemyWalking.
    void CallEventEnemyWalking();
    // Raises EventEnemyIdle.
    void CallEventEnemyIdle();
    // Raises EventEnemyFire.
    void CallEventEnemyFire(bool isFire);
    // Raises EventEnemyRocketLauncher.
    void CallEventEnemyRocketLauncher();
    // Raises EventEnemyEngage.
    void CallEventEnemyEngage();
    // Raises EventEnemyHit with the hit reaction's name.
    void CallEventEnemyHit(std::string Hit);
    // Raises EventEnemyReload.
    void CallEventEnemyReload();
    // Raises EventEnemyCrouching.
    void CallEventEnemyCrouching(bool crouching);
    // Raises EventSetDisengage.
    void CallEventSetDisengage();
    // Raises EventEnemyRunning.
    void CallEventEnemyRunning();
    // Raises EventEnemyReachedNavTarget.
    void CallEventEnemyReachedNavTarget();
    // Raises EventEnemyAttack.
    void CallEventEnemyAttack();
    // Raises EventEnemyLostTarget, then clears myTarget.
    void CallEventEnemyLostTarget();

    // The hub of the enemy `component` belongs to: on its own object, else on the root of its
    // hierarchy. nullptr when the enemy has none.
    static Enemy_Master* findFor(rf::Component& component);
    // The hub on `component`'s own object, or nullptr.
    static Enemy_Master* onObjectOf(rf::Component& component);
    // The hub on the root of `component`'s hierarchy, or nullptr.
    static Enemy_Master* onRootOf(rf::Component& component);

    // Fields and bound methods for content and the console (SetNavTarget takes an object path).
    static void describe(rf::TypeBuilder<Enemy_Master>& t);

private:
    // Bound "CallEventEnemySetNavTarget": the target by world path ("" clears it).
    void setNavTargetByPath(const std::string& path);
};

// Logs the content fault of a component that needs its enemy's hub and found none (once per
// component: `logged` remembers it).
void reportMissingHub(rf::Component& component, bool& logged);
