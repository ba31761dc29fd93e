#pragma once
// Enemy_VahicleController: an armed enemy vehicle of a wave. When its wave opens it waits
// AlertDelay seconds, drives its path (the PathMover on its object), and 2 s later hands the
// player the rocket launcher with one rocket (InGameController). Once its path's firing-point
// event calls VahicleReachedToPointOfFire it turns its gun toward the player and fires its
// WS_WeaponLauncher every fireDelay seconds.
//
// Damage (shots, blasts, props, mines: the first-person package's VehicleDamageReceiver, and
// rockets of WS_Damage) shows a floating health bar for 1.5 s after each hit. The killing hit
// stops the vehicle, reports one death to the director (the vehicle must be a direct child of
// its wave group), swaps it for its wreck and explosion, and removes it; later hits are ignored.
//
// Missing content logs one line and plays on: no path mover (it stays put), no launcher (it
// never fires), no health-bar panel or canvas (no bar), no director (the death is not counted).

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "core/spawn_template.hpp"
#include "platform/audio/audio.hpp"
#include "platform/fps/fps.hpp"
#include "platform/waypoints/waypoints.hpp"
#include "platform/widgets/widgets.hpp"
#include "weapons/ws_weapon_launcher.hpp"

class Level_Manager;

class Enemy_VahicleController : public rf::Component, public rf::VehicleDamageReceiver {
public:
    // Spawned at the vehicle's pose when it is destroyed; may be empty.
    rf::SpawnTemplate Explosion;
    // The wreck, spawned at the vehicle's pose when it is destroyed; may be empty.
    rf::SpawnTemplate DeadVahicle;
    // Canvas that holds the floating health bar.
    rf::Ref<rf::SceneObject> MainCanvas;
    // Health-bar panel; its child at index 1 carries the fill image.
    rf::SpawnTemplate EnemyHealthObj;
    // Height above the vehicle's origin at which the bar floats.
    float healthPanelOffset = 0.15f;
    // Fill image of the panel (fill = health / start health).
    rf::Ref<rf::Image> HealthBar;
    // Current health.
    float enemyHealth = 100.0f;
    // The vehicle's gun.
    rf::Ref<WS_WeaponLauncher> WeaponLauncher;
    // Seconds between the wave opening and the vehicle starting to drive.
    float AlertDelay = 2.0f;
    // Seconds between shots.
    float fireDelay = 3.0f;
    // What the gun turns toward; the object tagged "Player" when empty.
    rf::Ref<rf::SceneObject> Target;
    // The turning gun.
    rf::Ref<rf::SceneObject> GunTransform;
    // Receiver of the death report; looked up by type when empty.
    rf::Ref<Level_Manager> ref_LevelManager;

    // Waits, drives, then hands the player the rocket launcher.
    rf::Sequence StartVahicle();
    // Spawns the health bar on the canvas.
    void SetInitialHealthReference();
    // The path's firing-point event: firing starts.
    void VahicleReachedToPointOfFire();
    // Turns the gun toward Target.
    void RotateTowardTarget();
    // Lowers the health; the killing hit destroys the vehicle once.
    void ApplyDamage(float damage) override;
    // Wreck, explosion, the vehicle removed.
    void VahicleDestroy();

    // Firing is enabled; the vehicle has been destroyed; the bar is showing.
    bool startShooting() const { return StartShooting; }
    bool dead() const { return isDead; }
    bool healthShown() const { return displayHealth; }

    // References, the start sequence and the health bar.
    void OnBegin() override;
    // Gun and fire timer; the health bar's place and timeout.
    void OnTick() override;

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<Enemy_VahicleController>& t);

private:
    void fireStep();
    void healthBarStep();
    void warn(const std::string& message);

    rf::Ref<rf::SceneObject> HealthBarPanel;  // the spawned panel
    float TotalHealth = 0.0f;                 // health at OnBegin
    bool StartShooting = false;               // firing is enabled
    rf::Ref<rf::AudioSource> VahicleSound;    // found at OnBegin; not used otherwise
    rf::Ref<rf::PathMover> VahicleMoveScript; // drives the vehicle along its path
    float TimeToFire = 0.0f;                  // time since the last shot
    bool displayHealth = false;               // the health bar is being shown
    bool isDead = false;                      // the vehicle has been destroyed
    float disalbeHealth = 1.5f;               // seconds left before the health bar hides
    rf::Vec3 Force{100.0f, 100.0f, 100.0f};   // not used by the logic
    bool warnedLauncher_ = false;
};
