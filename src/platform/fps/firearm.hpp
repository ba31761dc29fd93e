#pragma once
// Firearm: the weapon component on a weapon object of the WeaponHolder. While its weapon is in
// hand and drawn it reads the player's input record every frame:
//   fire     fireHold / firePress, by fire mode (Semi: one shot per pull, Burst: burstCount
//            shots per pull, Auto: while held), at most one shot per `fireRate` seconds;
//   zoom     zoomHold aims: narrower field of view, tighter spread;
//   reload   reloadPress, or by itself when the magazine is empty and the trigger is pulled
//            (or the weapon is drawn empty); rounds move from the reserve when it ends;
//   mode     fireModePress cycles through `fireModes`.
// A shot is a ray from the camera (head) through a cone of `spread` degrees, or, with a
// `projectile` template, that template spawned at the muzzle along the aim; its
// ProjectileOwnerReceiver components (projectile_owner.hpp) learn the player fired it. Each shot
// flashes a MuzzleFlash below the weapon object and a ray shot shows a tracer (the render
// package; both do nothing headless).
//
// Each shot, in order: the first shot of this weapon calls FpsHooks::onFirstShot; the ray's hit
// is routed (shot_routing.hpp); then every ShellHandle on the weapon object gets
// isAmmoLeftEqualToBeltCount(rounds left) and CallEventRGPLauncher(). A reload calls
// CallEventShellReload() when it starts and again when the rounds go in.

#include <array>
#include <string_view>
#include <vector>

#include "core/component.hpp"
#include "core/kept_lookup.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "core/spawn_template.hpp"
#include "platform/audio/audio_clip.hpp"

namespace rf {

class FpsPlayer;
class WeaponHolder;

enum class FireMode { Semi, Burst, Auto };

template <>
struct EnumNames<FireMode> {
    static constexpr std::array names{std::string_view("Semi"), std::string_view("Burst"),
                                      std::string_view("Auto")};
};

class Firearm : public Component {
public:
    // ---- content fields ----
    float damage = 25.0f;              // per hit (per pellet)
    float fireRate = 0.1f;             // seconds between shots
    std::vector<FireMode> fireModes{FireMode::Auto};  // modes fireModePress cycles through
    int fireModeIndex = 0;             // the mode in use
    int burstCount = 3;                // shots per pull in Burst mode
    int pellets = 1;                   // rays per shot (shotguns)
    float spread = 2.0f;               // hip-fire cone half-angle, degrees
    float aimSpread = 0.3f;            // cone while aiming
    float spreadPerShot = 0.5f;        // bloom added by each shot
    float maxBloom = 4.0f;             // most bloom on top of the cone
    float bloomRecovery = 8.0f;        // bloom lost per second
    float range = 250.0f;              // ray length
    int magazineSize = 30;             // rounds a full magazine holds
    int ammoInMagazine = 30;           // rounds in the magazine now
    int reserveAmmo = 90;              // rounds held outside the magazine
    float reloadTime = 2.0f;           // game seconds a reload takes
    bool autoReload = true;            // reload by itself when empty
    float recoil = 0.8f;               // degrees the view kicks up per shot
    float zoomFov = 40.0f;             // field of view while aiming (0: no aiming)
    float hitForce = 3.0f;             // impulse on rigid bodies hit
    int hitMask = -1;                  // layers shots can hit (bit per layer)
    SpawnTemplate projectile;          // optional: fired instead of a ray
    Ref<SceneObject> muzzle;           // where projectiles leave (default: the head)
    SpawnTemplate impactEffect;        // optional: spawned where a ray hits
    float impactLifetime = 1.0f;       // seconds before an impact effect is removed
    AudioClip fireSound;               // optional, played on an AudioSource of the weapon
    AudioClip reloadSound;
    AudioClip emptySound;

    // ---- operations ----
    // Starts a reload; false when one runs, the magazine is full, the reserve is empty or the
    // weapon is not drawn.
    bool Reload();
    // Fires one shot now when the weapon may fire (drawn, loaded, not reloading, rate allows);
    // returns whether it fired. An empty magazine clicks (and reloads when autoReload).
    bool Fire();
    // The fire mode in use (Semi when the list is empty).
    FireMode fireMode() const;
    // Bound "NextFireMode": the next of fireModes.
    void NextFireMode();

    // ---- state ----
    bool reloading() const { return reloading_; }
    bool aiming() const { return aiming_; }
    int shotsFired() const { return shotsFired_; }
    // Cone half-angle the next shot uses, degrees.
    float currentSpread() const;
    // The player and holder this weapon belongs to, or nullptr.
    FpsPlayer* player() const;
    WeaponHolder* holder() const;

    // The holder's notifications.
    void onHolstered();
    void onDrawn();

    // Reads the record while the weapon is in hand; settles the spread.
    void OnLateTick() override;
    // A hidden weapon stops aiming and drops an unfinished reload.
    void OnDeactivate() override;
    // Fields and bound methods for content and the console.
    static void describe(TypeBuilder<Firearm>& t);

private:
    bool inHand() const;
    KeptLookup<FpsPlayer> player_;
    void handleInput();
    void shoot(FpsPlayer& p);
    void castRay(FpsPlayer& p, const Vec3& origin, const Vec3& direction);
    void launchProjectile(FpsPlayer& p, const Vec3& direction);
    // Where a shot's tracer starts: the muzzle, the muzzle flash, or just ahead of the eye.
    Vec3 tracerStart(const Vec3& origin, const Vec3& direction) const;
    Vec3 aimDirection(const Quat& view);
    void afterShot();
    void callShellReload();
    void playSound(const AudioClip& clip);
    void cancelReload();
    Sequence reloadSequence();

    bool reloading_ = false;
    bool aiming_ = false;
    bool triggerHeld_ = false;
    bool alerted_ = false;
    bool warned_ = false;        // said there is no physics service
    bool warnedPlace_ = false;   // said the weapon is not on a player with a holder
    int burstLeft_ = 0;
    int shotsFired_ = 0;
    float bloom_ = 0.0f;
    double nextShotTime_ = 0.0;
};

}  // namespace rf
