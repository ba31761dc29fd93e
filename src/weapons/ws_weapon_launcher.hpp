#pragma once
// WS_WeaponLauncher: the gun of the projectile weapon system. It fires projectile templates
// from its launch points in turn, with spread, a fire-rate limit, a magazine with a timed
// reload, an optional recoil spin of a part, aiming by ray, lock-on of tagged targets for
// seeking missiles, and an immediate-GUI crosshair and lock-on markers.
//
// Per frame, while OnActive: recoil spin, lock-on (Seeker), lock validity, reload; aiming by ray
// every physics step; drawing in OnGuiDraw. Shoot() works whether or not the launcher is active.
//
// Timing: a shot needs now > nextFireTime + FireRate; the shot sets nextFireTime = now, then
// adds FireRate, so two shots are more than twice FireRate apart.
//
// Bad content logs one line each and plays on: no Missile template (shots take ammunition and
// fire nothing), a FireRate, AmmoMax or ReloadTime that is not above 0, a launch point that is
// gone (that shot leaves from the launcher itself).

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/spawn_template.hpp"
#include "platform/audio/audio.hpp"
#include "platform/widgets/widgets.hpp"
#include "weapons/weapon_base.hpp"

class WS_WeaponLauncher : public WeaponBase {
public:
    // The launcher aims, seeks, spins, reloads and draws only while set.
    bool OnActive = false;
    // Aim along the camera ray through the pointer instead of the launcher's forward axis.
    bool OnScreenAiming = false;
    // Launch points, used in turn; empty: the launcher's own pose.
    std::vector<rf::Ref<rf::SceneObject>> MissileOuter;
    // The projectile.
    rf::SpawnTemplate Missile;
    // Hand `damage` to the projectile's damage component.
    bool isMissile = false;
    // Damage handed to projectiles when isMissile is set.
    int damage = 50;
    // Seconds; see the header comment.
    float FireRate = 0.1f;
    // Random deviation of each projectile's direction, hundredths of a unit per axis.
    float Spread = 1.0f;
    // Force applied to a projectile with a physics body (RigidbodyProjectile).
    float ForceShoot = 8000.0f;
    // Projectiles per shot.
    int NumBullet = 1;
    // Rounds left in the magazine.
    int Ammo = 10;
    // Magazine size restored by a reload.
    int AmmoMax = 10;
    // Never run out.
    bool InfinityAmmo = false;
    // Seconds a reload takes.
    float ReloadTime = 1.0f;
    // Draw lock-on markers.
    bool ShowHUD = true;
    // Length of the aiming ray.
    int MaxAimRange = 10000;
    // Draw the crosshair.
    bool ShowCrosshair = false;
    // Crosshair image; marker of a lockable object; marker of the locked target.
    rf::TextureRef CrosshairTexture, TargetLockOnTexture, TargetLockedTexture;
    // Maximum distance of a lock.
    float DistanceLock = 200.0f;
    // Seconds a lock takes after the last release.
    float TimeToLock = 2.0f;
    // Minimum dot between the forward axis and the unit direction to a lockable object.
    float AimDirection = 0.8f;
    // Search for lock targets.
    bool Seeker = false;
    // Muzzle flash; seconds before it is removed.
    rf::SpawnTemplate Muzzle;
    float MuzzleLifeTime = 2.0f;
    // Shot sounds (one picked at random per shot), reload start and end sounds.
    std::vector<rf::AudioClip> SoundGun;
    rf::AudioClip SoundReloading, SoundReloaded;
    // A reload is running.
    bool Reloading = false;
    // Remaining fraction of the reload, 1 down to 0.
    float ReloadingProcess = 0.0f;
    // World point aimed at, and the object the aiming ray hit (may be empty).
    rf::Vec3 AimPoint{0.0f};
    rf::Ref<rf::SceneObject> AimObject;
    // Camera for screen aiming and drawing; the main (or current) camera when empty.
    rf::Ref<rf::Camera> CurrentCamera;

    // Fires once when ammunition and the fire-rate limit allow.
    void Shoot();
    // Releases the lock; a new one needs TimeToLock seconds from now.
    void Unlock();
    // Updates AimPoint and AimObject along the aiming ray.
    void rayAiming();
    // Draws the lock-on marker of `aimtarget` (with its name and distance when locked).
    void DrawTargetLockon(rf::Transform& aimtarget, bool locked);
    // The same for the object at a world path, for the console.
    void DrawTargetLockonAt(const std::string& objectPath, bool locked);
    // Draws the crosshair at the smoothed screen point of AimPoint.
    void DrawCrosshair();

    // The locked target (may be empty).
    rf::SceneObject* lockedTarget() const { return target.get(); }
    // Index of the launch point that fires next.
    int nextOuter() const { return currentOuter; }

    // Owner and audio source.
    void OnBegin() override;
    // Camera, then recoil spin, lock-on, lock validity and reload while active.
    void OnTick() override;
    // Aiming while active.
    void OnPhysicsTick() override;
    // Markers and crosshair while active.
    void OnGuiDraw() override;

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<WS_WeaponLauncher>& t);

private:
    float now() const;
    bool lockTimeOver() const;
    void spinRecoil();
    void seekTargets();
    void checkLockAndReload();
    // The pose the next shot leaves from; advances currentOuter.
    void launchPose(rf::Vec3& position, rf::Quat& rotation);
    void spawnMuzzle(const rf::Vec3& position, const rf::Quat& rotation);
    void launchProjectile(const rf::Vec3& position, const rf::Quat& rotation);
    void playOnce(const rf::AudioClip& clip);
    void warnOnce(bool& flag, const std::string& message);

    float timetolockcount = 0.0f;     // time of the last release of a lock
    float nextFireTime = 0.0f;        // fire-rate reference time
    rf::Ref<rf::SceneObject> target;  // the locked target
    rf::Vec3 torqueTemp{0.0f};        // current spin of TorqueObject
    float reloadTimeTemp = 0.0f;      // time the current reload started
    rf::Ref<rf::AudioSource> audioSource;
    rf::Vec3 crosshairPos{0.0f};      // smoothed screen position of the crosshair
    int currentOuter = 0;             // index of the next launch point
    bool warnedTemplate_ = false, warnedRate_ = false, warnedMagazine_ = false, warnedReload_ = false,
         warnedOuter_ = false;
};
