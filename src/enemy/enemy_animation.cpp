/*
 * Listens to the enemy's hub while active and writes what it hears into the animation parameters.
 * Creation prepares the parameter hashes and picks the source of movement speed; activation finds
 * the hub and the animator and subscribes; deactivation undoes the subscription. After that,
 * control arrives through hub events, or through direct calls for sprinting. Handlers that write a
 * parameter first test that the animator is there, so an enemy without one can keep its
 * subscriptions. Several handlers are deliberately empty and leave the parameters as they are.
 */
#include "enemy/enemy_animation.hpp"

#include "core/object.hpp"
#include "enemy/enemy_master.hpp"

void Enemy_Animation::OnCreate() {
    myAIBodyTransform = &object();
    computeHashes();
    sMove = object().getComponent<rf::PathMover>();
    // The agent is looked up only when there is no path mover, so at most one of the two is set
    // here and currentSpeed has a single source.
    if (!sMove) nAgent = object().getComponent<rf::NavAgent>();
}

// Turns the parameter names into integer keys once, so that handlers need not hash strings on each
// event. The names must match those in the animation controller. setHashes goes up last and tells
// SetEngaging and SetDisengage that the keys are ready.
void Enemy_Animation::computeHashes() {
    crouchingHash = rf::AnimParams::hash("Crouching");
    engagingHash = rf::AnimParams::hash("Engaging");
    reloadingHash = rf::AnimParams::hash("Reloading");
    meleeHash = rf::AnimParams::hash("Melee");
    fireHash = rf::AnimParams::hash("Fire");
    sidewaysMoveHash = rf::AnimParams::hash("Horizontal");
    forwardsMoveHash = rf::AnimParams::hash("Forwards");
    sprintingHash = rf::AnimParams::hash("Sprinting");
    dodgeRightHash = rf::AnimParams::hash("DodgeRight");
    dodgeLeftHash = rf::AnimParams::hash("DodgeLeft");
    setHashes = true;
}

void Enemy_Animation::OnActivate() {
    enemyMaster = Enemy_Master::onObjectOf(*this);
    // Looked up again on each activation, and before the hub test, so the sprint methods can reach
    // the animator even when no hub is found.
    myAnimator = object().getComponentInChildren<rf::AnimParams>();
    Enemy_Master* hub = enemyMaster.get();
    if (hub == nullptr) {
        reportMissingHub(*this, warned_);
        return;
    }
    subscribe(*hub);
    // Remembers the hub that really holds the handlers. enemyMaster is also exposed as a field, so
    // deactivation relies on this separate reference to unsubscribe from the right one.
    subscribed_ = hub;
}

void Enemy_Animation::OnDeactivate() {
    // Empty when activation found no hub or the hub no longer exists; there is then nothing to
    // remove.
    if (Enemy_Master* hub = subscribed_.get()) unsubscribe(*hub);
    subscribed_.reset();
}

// Each pair here needs its twin in unsubscribe, or the handler would stay registered after
// deactivation and be added a second time on the next activation. Reaching the navigation target
// and going idle share one handler, so that handler is added to two events and must be removed
// from both.
void Enemy_Animation::subscribe(Enemy_Master& hub) {
    using A = Enemy_Animation;
    hub.EventEnemyDie.add(this, &A::DisableAnimator);
    hub.EventEnemyWalking.add(this, &A::SetAnimationToWalk);
    hub.EventEnemyRunning.add(this, &A::SetAnimationToRun);
    hub.EventEnemyReachedNavTarget.add(this, &A::SetAnimationToIdle);
    hub.EventEnemyIdle.add(this, &A::SetAnimationToIdle);
    hub.EventEnemyFire.add(this, &A::PlayFiringAnimation);
    hub.EventEnemyRocketLauncher.add(this, &A::PlayRocketLauncherAmination);
    hub.EventEnemyCrouching.add(this, &A::SetAnimationCrouching);
    hub.EventEnemyEngage.add(this, &A::SetEngaging);
    hub.EventSetDisengage.add(this, &A::SetDisengage);
    hub.EventEnemyAttack.add(this, &A::SetAnimationToAttack);
    hub.EventEnemyDeductHealth.add(this, &A::SetAnimationToStruck);
    hub.EventEnemyHit.add(this, &A::HitAnimation);
    hub.EventEnemyReload.add(this, &A::PlayReloadAnimation);
}

void Enemy_Animation::unsubscribe(Enemy_Master& hub) {
    using A = Enemy_Animation;
    hub.EventEnemyDie.remove(this, &A::DisableAnimator);
    hub.EventEnemyWalking.remove(this, &A::SetAnimationToWalk);
    hub.EventEnemyRunning.remove(this, &A::SetAnimationToRun);
    hub.EventEnemyReachedNavTarget.remove(this, &A::SetAnimationToIdle);
    hub.EventEnemyIdle.remove(this, &A::SetAnimationToIdle);
    hub.EventEnemyFire.remove(this, &A::PlayFiringAnimation);
    hub.EventEnemyRocketLauncher.remove(this, &A::PlayRocketLauncherAmination);
    hub.EventEnemyCrouching.remove(this, &A::SetAnimationCrouching);
    hub.EventEnemyEngage.remove(this, &A::SetEngaging);
    hub.EventSetDisengage.remove(this, &A::SetDisengage);
    hub.EventEnemyAttack.remove(this, &A::SetAnimationToAttack);
    hub.EventEnemyDeductHealth.remove(this, &A::SetAnimationToStruck);
    hub.EventEnemyHit.remove(this, &A::HitAnimation);
    hub.EventEnemyReload.remove(this, &A::PlayReloadAnimation);
}

// A path mover takes precedence even while it stands still: with a set speed of 3 but not moving,
// the result is 0 and the agent is not asked. Without a mover, the agent's velocity counts in all
// three axes, so (3, 0, 4) gives 5. With neither, the speed is 0.
float Enemy_Animation::currentSpeed() const {
    if (const rf::PathMover* mover = sMove.get()) return mover->isMoving() ? mover->getSpeed() : 0.0f;
    if (const rf::NavAgent* agent = nAgent.get()) return glm::length(agent->velocity());
    return 0.0f;
}

void Enemy_Animation::SetAnimationToWalk() {
    rf::AnimParams* anim = myAnimator.get();
    if (anim == nullptr) return;
    anim->setBool(crouchingHash, false);
    // The speed is sampled only when the walking event arrives; the parameter keeps that value
    // until another walking or idle event replaces it.
    anim->setFloat(forwardsMoveHash, currentSpeed());
}

void Enemy_Animation::SetAnimationToRun() {}

void Enemy_Animation::SetAnimationToIdle() {
    rf::AnimParams* anim = myAnimator.get();
    if (anim == nullptr) return;
    // Only movement is zeroed; "Crouching" keeps its value, so an enemy can idle while crouched.
    anim->setFloat(forwardsMoveHash, 0.0f);
    anim->setFloat(sidewaysMoveHash, 0.0f);
}

void Enemy_Animation::PlayFiringAnimation(bool isFire) {
    if (rf::AnimParams* anim = myAnimator.get()) anim->setBool(fireHash, isFire);
}

void Enemy_Animation::PlayRocketLauncherAmination() {
    if (rf::AnimParams* anim = myAnimator.get()) anim->setTrigger("RocketFire");
}

void Enemy_Animation::SetAnimationCrouching(bool crouching) {
    if (rf::AnimParams* anim = myAnimator.get()) anim->setBool(crouchingHash, crouching);
}

void Enemy_Animation::SetEngaging() {
    // The key is still 0 until computeHashes has run, so it is computed here if the event comes
    // before creation has done so.
    if (!setHashes) computeHashes();
    if (rf::AnimParams* anim = myAnimator.get()) anim->setBool(engagingHash, true);
}

void Enemy_Animation::SetDisengage() {
    rf::AnimParams* anim = myAnimator.get();
    if (anim == nullptr) return;
    if (!setHashes) computeHashes();
    anim->setBool(engagingHash, false);
}

void Enemy_Animation::SetAnimationToAttack() {}

void Enemy_Animation::SetAnimationToStruck(float /*dummy*/) {}

void Enemy_Animation::HitAnimation(std::string hit) {
    rf::AnimParams* anim = myAnimator.get();
    if (anim == nullptr) return;
    // The crouch state is read back from the animator, not from a member. A hit named "Hit2" fires
    // "hitWhileCrouch" if the bool is true and "Hit2" otherwise.
    if (anim->getBool(crouchingHash)) anim->setTrigger("hitWhileCrouch");
    else anim->setTrigger(hit);
}

void Enemy_Animation::PlayReloadAnimation() {
    if (rf::AnimParams* anim = myAnimator.get()) anim->setTrigger(reloadingHash);
}

void Enemy_Animation::DisableAnimator() {}

void Enemy_Animation::StartSprinting() {
    // The flag is set whatever the animator offers, so isSprinting reports the request even for a
    // controller without a "Sprinting" parameter.
    sprinting = true;
    if (rf::AnimParams* anim = myAnimator.get(); anim != nullptr && anim->hasParameter(sprintingHash))
        anim->setBool(sprintingHash, true);
}

void Enemy_Animation::StopSprinting() {
    sprinting = false;
    if (rf::AnimParams* anim = myAnimator.get(); anim != nullptr && anim->hasParameter(sprintingHash))
        anim->setBool(sprintingHash, false);
}

void Enemy_Animation::describe(rf::TypeBuilder<Enemy_Animation>& t) {
    using A = Enemy_Animation;
    t.field("myAIBodyTransform", &A::myAIBodyTransform);
    t.field("enemyMaster", &A::enemyMaster);
    t.field("myAnimator", &A::myAnimator);
    t.field("sprinting", &A::sprinting);
    t.field("sMove", &A::sMove);
    t.field("nAgent", &A::nAgent);
    t.field("engagingHash", &A::engagingHash);
    t.field("crouchingHash", &A::crouchingHash);
    t.field("reloadingHash", &A::reloadingHash);
    t.field("meleeHash", &A::meleeHash);
    t.field("fireHash", &A::fireHash);
    t.field("forwardsMoveHash", &A::forwardsMoveHash);
    t.field("sidewaysMoveHash", &A::sidewaysMoveHash);
    t.field("sprintingHash", &A::sprintingHash);
    t.field("dodgeRightHash", &A::dodgeRightHash);
    t.field("dodgeLeftHash", &A::dodgeLeftHash);
    t.field("setHashes", &A::setHashes);
    t.method("SetAnimationToWalk", &A::SetAnimationToWalk);
    t.method("SetAnimationToRun", &A::SetAnimationToRun);
    t.method("SetAnimationToIdle", &A::SetAnimationToIdle);
    t.method("PlayFiringAnimation", &A::PlayFiringAnimation);
    t.method("PlayRocketLauncherAmination", &A::PlayRocketLauncherAmination);
    t.method("SetAnimationCrouching", &A::SetAnimationCrouching);
    t.method("SetEngaging", &A::SetEngaging);
    t.method("SetDisengage", &A::SetDisengage);
    t.method("SetAnimationToAttack", &A::SetAnimationToAttack);
    t.method("SetAnimationToStruck", &A::SetAnimationToStruck);
    t.method("HitAnimation", &A::HitAnimation);
    t.method("PlayReloadAnimation", &A::PlayReloadAnimation);
    t.method("DisableAnimator", &A::DisableAnimator);
    t.method("StartSprinting", &A::StartSprinting);
    t.method("StopSprinting", &A::StopSprinting);
    t.method("isSprinting", &A::isSprinting);
    t.method("CurrentSpeed", &A::currentSpeed);
}
