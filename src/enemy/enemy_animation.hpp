#pragma once
// Enemy_Animation: turns the events of the enemy's hub into the parameters of its animation
// controller (the first AnimParams on the enemy or below it). The vocabulary the enemy
// controllers of the content are built on:
//
//   "Forwards"    float    movement speed on each walking update (path mover or NavAgent); 0 when idle
//   "Horizontal"  float    0 when idle (nothing else writes it)
//   "Crouching"   bool     the crouching event's value; false on every walking update
//   "Engaging"    bool     true on engage, false on disengage
//   "Fire"        bool     the fire event's value
//   "Reloading", "RocketFire", "Hit1", "Hit2", "Hit3", "hitWhileCrouch"   triggers
//   "Sprinting"   bool     StartSprinting / StopSprinting, when the controller declares it
//   "Melee", "DodgeRight", "DodgeLeft"   hashed, never written
//
// A hit while "Crouching" is true plays "hitWhileCrouch" whatever its name. An enemy without
// an animation controller ignores every event.

#include <string>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/animation/animation.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/waypoints/waypoints.hpp"

namespace rf {
class SceneObject;
}
class Enemy_Master;

class Enemy_Animation : public rf::Component {
public:
    rf::Ref<rf::SceneObject> myAIBodyTransform;  // the enemy body (own object on creation)

    // Computes the hashes, takes the path mover or else the NavAgent.
    void OnCreate() override;
    // Finds the hub and the animation controller, then subscribes the handlers.
    void OnActivate() override;
    // Unsubscribes the same handlers.
    void OnDeactivate() override;

    // ---- handlers ----
    void SetAnimationToWalk();                 // "Crouching" false, "Forwards" = current speed
    void SetAnimationToRun();                  // nothing
    void SetAnimationToIdle();                 // "Forwards" 0, "Horizontal" 0
    void PlayFiringAnimation(bool isFire);     // "Fire" = isFire
    void PlayRocketLauncherAmination();        // trigger "RocketFire"
    void SetAnimationCrouching(bool crouching);  // "Crouching" = crouching
    void SetEngaging();                        // "Engaging" true
    void SetDisengage();                       // "Engaging" false
    void SetAnimationToAttack();               // nothing
    void SetAnimationToStruck(float dummy);    // nothing
    void HitAnimation(std::string hit);        // trigger "hitWhileCrouch" when crouching, else `hit`
    void PlayReloadAnimation();                // trigger "Reloading"
    void DisableAnimator();                    // nothing

    // Sprint flag, and the "Sprinting" bool when the controller declares it.
    void StartSprinting();
    void StopSprinting();
    bool isSprinting() const { return sprinting; }

    // The speed a walking update writes to "Forwards".
    float currentSpeed() const;
    // The hashes have been computed.
    bool hashesSet() const { return setHashes; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<Enemy_Animation>& t);

private:
    void computeHashes();
    void subscribe(Enemy_Master& hub);
    void unsubscribe(Enemy_Master& hub);

    rf::Ref<Enemy_Master> enemyMaster;
    rf::Ref<rf::AnimParams> myAnimator;
    bool sprinting = false;
    rf::Ref<rf::PathMover> sMove;
    rf::Ref<rf::NavAgent> nAgent;
    int engagingHash = 0, crouchingHash = 0, reloadingHash = 0, meleeHash = 0, fireHash = 0;
    int forwardsMoveHash = 0, sidewaysMoveHash = 0, sprintingHash = 0, dodgeRightHash = 0, dodgeLeftHash = 0;
    bool setHashes = false;
    rf::Ref<Enemy_Master> subscribed_;
    bool warned_ = false;
};
