/*
 * Runs an enemy vehicle from its start delay to its wreck. OnBegin resolves references, starts the
 * timed drive sequence and builds a hidden health bar; OnTick then runs two independent steps, one
 * for the gun and one for the bar. The flags between them are set from outside: the path event
 * enables firing and ApplyDamage shows the bar. The killing hit clears both flags before
 * VahicleDestroy, so neither step runs again for a dead vehicle.
 */
#include "mission/enemy_vahicle_controller.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/level_manager.hpp"

namespace {
constexpr float kHandOverDelay = 2.0f;   // seconds of driving before the player gets the launcher
constexpr float kGunTurnRate = 5.0f;     // interpolation factor per second toward the target
constexpr float kHealthShowTime = 1.5f;  // seconds the bar shows after a hit
constexpr std::size_t kFillChild = 1;    // child of the panel that carries the fill image
}  // namespace

void Enemy_VahicleController::warn(const std::string& message) {
    world().log().write("Enemy_VahicleController " + object().path() + ": " + message);
}

void Enemy_VahicleController::OnBegin() {
    VahicleMoveScript = rf::Ref<rf::PathMover>(object().getComponent<rf::PathMover>());
    VahicleSound = rf::Ref<rf::AudioSource>(object().getComponent<rf::AudioSource>());
    // A Target or ref_LevelManager assigned in content wins; the world is searched only when the
    // reference is empty.
    if (!Target) Target = rf::Ref<rf::SceneObject>(world().findWithTag("Player"));
    if (!ref_LevelManager) ref_LevelManager = rf::Ref<Level_Manager>(world().findObjectOfType<Level_Manager>());
    // The starting health is kept as the divisor for the bar's fill, so it has to be taken before
    // any damage arrives.
    TotalHealth = enemyHealth;
    if (!VahicleMoveScript) warn("no PathMover on the vehicle: it stays where it is");
    if (!WeaponLauncher) warn("no WeaponLauncher: the vehicle never fires");
    // Written as a negated comparison so that NaN is reported as well as zero and negative values.
    if (!(fireDelay > 0.0f)) warn("fireDelay " + rf::formatFloat(fireDelay) + " is not above 0: it fires every frame");
    startSequence(StartVahicle(), "StartVahicle");
    SetInitialHealthReference();
}

rf::Sequence Enemy_VahicleController::StartVahicle() {
    // The two waits add up: with AlertDelay at 2 s the vehicle drives after 2 s and the player
    // gets the launcher after 4 s. A missing mover skips only the drive, not the hand-over.
    co_await rf::WaitSeconds{AlertDelay};
    if (rf::PathMover* mover = VahicleMoveScript.get()) mover->startMove();
    co_await rf::WaitSeconds{kHandOverDelay};
    if (InGameController* controller = InGameController::Instance()) {
        controller->SetTotalRPGForCurrentWave(1, 0);
        controller->PlayerRPGRequest(1, 0);
    } else {
        warn("no mission controller: the player gets no rocket launcher");
    }
}

void Enemy_VahicleController::SetInitialHealthReference() {
    rf::SceneObject* canvas = MainCanvas.get();
    if (EnemyHealthObj.empty() || canvas == nullptr) {
        warn("no health-bar panel or canvas: the vehicle shows no health bar");
        return;
    }
    rf::SceneObject* panel = world().spawn(EnemyHealthObj, canvas);
    // With no panel HealthBarPanel stays empty, and the code that uses it checks for that.
    if (panel == nullptr) return;
    HealthBarPanel = rf::Ref<rf::SceneObject>(panel);
    // The size check guards the index: child 1 exists only from two children on.
    if (panel->children().size() > kFillChild)
        HealthBar = rf::Ref<rf::Image>(panel->children()[kFillChild]->getComponent<rf::Image>());
    if (rf::Image* bar = HealthBar.get()) bar->setFillAmount(1.0f);
    else warn("the health-bar panel has no image on its child 1: the bar shows no fill");
    // The bar starts hidden; healthBarStep activates it once a hit has set displayHealth.
    panel->setActive(false);
}

void Enemy_VahicleController::OnTick() {
    // Firing needs all three conditions, whereas the bar depends on displayHealth alone and so
    // also works before the firing point is reached.
    if (!isDead && StartShooting && enemyHealth > 0.0f) fireStep();
    if (displayHealth) healthBarStep();
}

void Enemy_VahicleController::fireStep() {
    RotateTowardTarget();
    // The timer advances only while firing is enabled, so starting from 0 the first shot comes a
    // full fireDelay after the firing point, not at once.
    TimeToFire += world().time().deltaTime;
    // The comparison is strict and the overshoot is discarded: with fireDelay 3 and frames of 0.5
    // s, the sixth frame reaches 3.0 and does not fire, the seventh fires at 3.5 and the count
    // restarts from 0.
    if (!(TimeToFire > fireDelay)) return;
    TimeToFire = 0.0f;
    if (WS_WeaponLauncher* gun = WeaponLauncher.get()) gun->Shoot();
    else if (!warnedLauncher_) {
        warnedLauncher_ = true;
        warn("the WeaponLauncher is gone: the vehicle does not fire");
    }
}

void Enemy_VahicleController::healthBarStep() {
    // Counts down even without a panel, so displayHealth still returns to false in time.
    disalbeHealth -= world().time().deltaTime;
    rf::SceneObject* panel = HealthBarPanel.get();
    if (panel != nullptr) {
        panel->setActive(true);
        const rf::Camera* cam = rf::Camera::main(world());
        rf::RectTransform* rect = panel->getComponent<rf::RectTransform>();
        if (cam != nullptr && rect != nullptr) {
            // Recomputed on each tick while the bar shows, so that it follows both the vehicle and
            // the camera.
            const rf::Vec3 above = transform().position() + rf::Vec3(0.0f, healthPanelOffset, 0.0f);
            rect->setScreenPosition(rf::Vec2(cam->worldToScreenPoint(above)));
        }
    }
    if (disalbeHealth <= 0.0f) {
        // Rearmed for the next showing; ApplyDamage also resets it, so a hit while the bar is up
        // extends the time to a full 1.5 s.
        disalbeHealth = kHealthShowTime;
        if (panel != nullptr) panel->setActive(false);
        displayHealth = false;
    }
}

void Enemy_VahicleController::VahicleReachedToPointOfFire() { StartShooting = true; }

void Enemy_VahicleController::RotateTowardTarget() {
    rf::SceneObject* target = Target.get();
    rf::SceneObject* gun = GunTransform.get();
    if (target == nullptr || gun == nullptr) return;
    const rf::Vec3 to = target->transform().position() - gun->transform().position();
    // A zero-length vector gives no direction to look along, so the gun keeps its rotation when it
    // sits exactly on the target.
    if (!(glm::length(to) > 0.0f)) return;
    // A frame of 0.02 s gives 0.1, a tenth of the remaining turn, so the gun slows as it closes
    // in. From 0.2 s per frame the factor is held at 1, which reaches the target direction without
    // overshooting.
    const float t = std::clamp(world().time().deltaTime * kGunTurnRate, 0.0f, 1.0f);
    gun->transform().setRotation(glm::slerp(gun->transform().rotation(), rf::lookRotation(to), t));
}

void Enemy_VahicleController::ApplyDamage(float damage) {
    // Hits after the killing one stop here, so the death is reported and the wreck spawned only
    // once.
    if (enemyHealth <= 0.0f) return;
    displayHealth = true;
    disalbeHealth = kHealthShowTime;
    enemyHealth -= damage;
    // Starting from 100, a hit of 30 leaves a fill of 0.7. A starting health of zero or less gives
    // 0 instead of a division by zero.
    if (rf::Image* bar = HealthBar.get()) bar->setFillAmount(TotalHealth > 0.0f ? enemyHealth / TotalHealth : 0.0f);
    if (enemyHealth > 0.0f) return;
    if (rf::PathMover* mover = VahicleMoveScript.get()) mover->setEnabled(false);
    displayHealth = false;
    // The panel was spawned under MainCanvas rather than under the vehicle, so it gets its own
    // destroy.
    if (rf::SceneObject* panel = HealthBarPanel.get()) world().destroy(panel);
    isDead = true;
    StartShooting = false;
    // The death is reported while the vehicle is still in place, before VahicleDestroy asks for
    // its removal.
    if (Level_Manager* director = ref_LevelManager.get()) director->EnemyDead();
    else warn("no Level_Manager: the vehicle's death is not counted");
    VahicleDestroy();
}

void Enemy_VahicleController::VahicleDestroy() {
    // Wreck and explosion share one pose, read before the vehicle is removed.
    const rf::Vec3 position = transform().position();
    const rf::Quat rotation = transform().rotation();
    if (!DeadVahicle.empty()) world().spawn(DeadVahicle, position, rotation);
    if (!Explosion.empty()) world().spawn(Explosion, position, rotation);
    // A vehicle killed during the start delays still has StartVahicle waiting; stopping it keeps
    // the dead vehicle from driving off or handing out the launcher.
    stopAllSequences();
    world().destroy(&object());
}

void Enemy_VahicleController::describe(rf::TypeBuilder<Enemy_VahicleController>& t) {
    t.field("Explosion", &Enemy_VahicleController::Explosion);
    t.field("DeadVahicle", &Enemy_VahicleController::DeadVahicle);
    t.field("MainCanvas", &Enemy_VahicleController::MainCanvas);
    t.field("EnemyHealthObj", &Enemy_VahicleController::EnemyHealthObj);
    t.field("HealthBarPanel", &Enemy_VahicleController::HealthBarPanel);
    t.field("healthPanelOffset", &Enemy_VahicleController::healthPanelOffset);
    t.field("HealthBar", &Enemy_VahicleController::HealthBar);
    t.field("enemyHealth", &Enemy_VahicleController::enemyHealth);
    t.field("TotalHealth", &Enemy_VahicleController::TotalHealth);
    t.field("WeaponLauncher", &Enemy_VahicleController::WeaponLauncher);
    t.field("StartShooting", &Enemy_VahicleController::StartShooting);
    t.field("AlertDelay", &Enemy_VahicleController::AlertDelay);
    t.field("fireDelay", &Enemy_VahicleController::fireDelay);
    t.field("VahicleSound", &Enemy_VahicleController::VahicleSound);
    t.field("VahicleMoveScript", &Enemy_VahicleController::VahicleMoveScript);
    t.field("Target", &Enemy_VahicleController::Target);
    t.field("GunTransform", &Enemy_VahicleController::GunTransform);
    t.field("ref_LevelManager", &Enemy_VahicleController::ref_LevelManager);
    t.field("TimeToFire", &Enemy_VahicleController::TimeToFire);
    t.field("displayHealth", &Enemy_VahicleController::displayHealth);
    t.field("isDead", &Enemy_VahicleController::isDead);
    t.field("disalbeHealth", &Enemy_VahicleController::disalbeHealth);
    t.field("Force", &Enemy_VahicleController::Force);
    t.method("StartVahicle", &Enemy_VahicleController::StartVahicle);
    t.method("SetInitialHealthReference", &Enemy_VahicleController::SetInitialHealthReference);
    t.method("VahicleReachedToPointOfFire", &Enemy_VahicleController::VahicleReachedToPointOfFire);
    t.method("RotateTowardTarget", &Enemy_VahicleController::RotateTowardTarget);
    t.method("ApplyDamage", &Enemy_VahicleController::ApplyDamage);
    t.method("VahicleDestroy", &Enemy_VahicleController::VahicleDestroy);
}
