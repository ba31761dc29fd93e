// Firearm: trigger handling, shots, reloads and the calls back into the game.
//
// Index
//   1. state and lookups
//   2. input, fire modes and the rate of fire
//   3. a shot: rays or projectiles, then the game's calls
//   4. reloads

#include "platform/fps/firearm.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/fps/body_removal.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/fps/fps_look.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/projectile_owner.hpp"
#include "platform/fps/shell_handle.hpp"
#include "platform/fps/shot_routing.hpp"
#include "platform/fps/weapon_holder.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render.hpp"

namespace rf {

namespace {

// Bounds the catch-up loops, so one long frame with a small fireRate cannot fire an endless run of
// shots.
constexpr int kMaxShotsPerFrame = 4;
// Absorbs rounding in the summed shot times, so a shot due exactly now is not put off by a frame.
constexpr double kTimeEpsilon = 1e-6;
// Keeps nextShotTime_ moving forward even when fireRate is 0 or negative.
constexpr float kMinFireRate = 0.01f;
// A recoil of 0.8 gives a sideways kick of up to 0.24 either way.
constexpr float kSideRecoilShare = 0.3f;
constexpr float kAimBloomShare = 0.4f;

}  // namespace

// ---- 1. state and lookups ----

FpsPlayer* Firearm::player() const {
    return player_.get(world().layoutVersion(), [this] { return object().getComponentInParent<FpsPlayer>(); });
}

WeaponHolder* Firearm::holder() const {
    FpsPlayer* p = player();
    return p != nullptr ? p->weapons() : nullptr;
}

// The gate for input, shots and reloads. It guarantees a non-null player, which handleInput and
// Fire rely on when they dereference player().
bool Firearm::inHand() const {
    if (!isActiveAndEnabled()) return false;
    const FpsPlayer* p = player();
    const WeaponHolder* h = holder();
    return p != nullptr && !p->isDead() && h != nullptr && h->ready() && h->currentFirearm() == this;
}

FireMode Firearm::fireMode() const {
    if (fireModes.empty()) return FireMode::Semi;
    const int n = static_cast<int>(fireModes.size());
    // The double remainder brings a negative index into range: with 3 modes, -1 gives -1, then 2,
    // then 2.
    return fireModes[static_cast<std::size_t>(((fireModeIndex % n) + n) % n)];
}

void Firearm::NextFireMode() {
    if (fireModes.size() > 1) fireModeIndex = (fireModeIndex + 1) % static_cast<int>(fireModes.size());
    // Shots left over from a burst belong to the old mode and must not carry on.
    burstLeft_ = 0;
}

float Firearm::currentSpread() const {
    const float cone = aiming_ ? aimSpread : spread;
    // With the default cones and a bloom of 2, the hip cone is 2 + 2 = 4 degrees and the aimed one
    // 0.3 + 0.8 = 1.1.
    return std::max(0.0f, cone + bloom_ * (aiming_ ? kAimBloomShare : 1.0f));
}

// Clearing triggerHeld_ means a trigger still held at the next draw counts as a new pull.
void Firearm::onHolstered() {
    cancelReload();
    aiming_ = false;
    burstLeft_ = 0;
    triggerHeld_ = false;
}

void Firearm::onDrawn() {
    // Reload checks for itself that the weapon is in hand and the reserve holds rounds.
    if (ammoInMagazine <= 0 && autoReload) Reload();
}

void Firearm::OnDeactivate() {
    // Hiding the weapon stops its sequences; an unfinished reload moves no rounds.
    reloading_ = false;
    aiming_ = false;
    burstLeft_ = 0;
    triggerHeld_ = false;
}

// ---- 2. input, fire modes and the rate of fire ----

void Firearm::OnLateTick() {
    const float dt = world().time().deltaTime;
    // While game time stands still no input is read and the bloom stays as it is.
    if (dt <= 0.0f) return;
    // A negative recovery counts as 0, so bloom never grows here. At 8 per second a bloom of 4 is
    // gone in half a second.
    bloom_ = std::max(0.0f, bloom_ - std::max(0.0f, bloomRecovery) * dt);
    if (!warnedPlace_ && holder() == nullptr) {
        world().log().write("Firearm " + object().path() +
                            ": not below an FpsPlayer with a WeaponHolder; it never fires");
        warnedPlace_ = true;
    }
    if (inHand()) handleInput();
    else aiming_ = false;
}

// The order matters: a mode change applies to a pull in the same frame, aiming is settled before a
// shot reads the spread, and a reload started here blocks firing at once.
void Firearm::handleInput() {
    FpsPlayer& p = *player();
    const FpsInput& in = p.input;
    if (in.fireModePress) NextFireMode();
    aiming_ = in.zoomHold && zoomFov > 0.0f && !reloading_;
    if (aiming_) {
        if (FpsLook* look = p.look()) look->setAimFov(zoomFov);
    }
    if (in.reloadPress) Reload();

    const bool pulled = in.fireHold || in.firePress;
    // firePress alone also counts as an edge, which catches a release and a new press that fall
    // within one frame while triggerHeld_ is still true.
    const bool pullEdge = (pulled && !triggerHeld_) || in.firePress;
    triggerHeld_ = pulled;
    const double now = world().time().gameTime;

    switch (fireMode()) {
        case FireMode::Semi:
            if (pullEdge) Fire();
            break;
        case FireMode::Burst:
            // A pull during a running burst does not restart it.
            if (pullEdge && burstLeft_ == 0) burstLeft_ = std::max(1, burstCount);
            // The burst goes on over later frames even when the trigger is released. Since the
            // loop itself waits for the due time, a false from Fire means something else stopped
            // the shot, such as an empty magazine, and the rest of the burst is dropped.
            for (int n = 0; burstLeft_ > 0 && n < kMaxShotsPerFrame && now + kTimeEpsilon >= nextShotTime_; ++n) {
                if (!Fire()) {
                    burstLeft_ = 0;
                    break;
                }
                --burstLeft_;
            }
            break;
        case FireMode::Auto:
            if (!pulled) break;
            // Handled apart from the firing loop so that holding the trigger on an empty magazine
            // clicks once per pull instead of every frame.
            if (ammoInMagazine <= 0) {
                if (pullEdge) Fire();  // the click, and a reload
                else if (autoReload) Reload();
                break;
            }
            for (int n = 0; n < kMaxShotsPerFrame && now + kTimeEpsilon >= nextShotTime_; ++n)
                if (!Fire()) break;
            break;
    }
}

// Each check runs before any state of the shot changes, so a refused shot costs no round and
// leaves the rate of fire alone.
bool Firearm::Fire() {
    if (!inHand() || reloading_) return false;
    if (ammoInMagazine <= 0) {
        playSound(emptySound);
        if (autoReload) Reload();
        return false;
    }
    const double now = world().time().gameTime;
    if (now + kTimeEpsilon < nextShotTime_) return false;
    // A shot due during this frame keeps its due time (fast weapons fire several per frame);
    // one due longer ago starts the count afresh, so an idle weapon banks no shots.
    if (nextShotTime_ < now - world().time().deltaTime) nextShotTime_ = now;
    nextShotTime_ += std::max(kMinFireRate, fireRate);
    shoot(*player());
    return true;
}

// ---- 3. a shot ----

Vec3 Firearm::aimDirection(const Quat& view) {
    // The cap at 45 degrees keeps the tangent below from growing without bound.
    const float cone = glm::radians(std::min(currentSpread(), 45.0f));
    Random& rng = world().random();
    const float angle = rng.range(0.0f, 6.28318531f);
    // The square root spreads shots about evenly over the disc instead of crowding them at the
    // centre: a draw of 0.25 lands at half the cone angle.
    const float radius = std::tan(cone * std::sqrt(rng.value()));
    return glm::normalize(view * Vec3(radius * std::cos(angle), radius * std::sin(angle), 1.0f));
}

// A shot costs one round however many pellets it has, and all pellets share the same origin and
// view, each with its own random direction.
void Firearm::shoot(FpsPlayer& p) {
    --ammoInMagazine;
    ++shotsFired_;
    const Transform& head = p.headTransform();
    const Vec3 origin = head.position();
    const Quat view = head.rotation();
    for (int i = 0; i < std::max(1, pellets); ++i) {
        const Vec3 dir = aimDirection(view);
        if (projectile.empty()) castRay(p, origin, dir);
        else launchProjectile(p, dir);
    }
    // Added after the pellets have left, so a shot widens the next one and not itself.
    bloom_ = std::min(std::max(0.0f, maxBloom), bloom_ + std::max(0.0f, spreadPerShot));
    if (FpsLook* look = p.look()) {
        const float side = recoil * kSideRecoilShare;
        look->addRecoil(recoil, world().random().range(-side, side));
    }
    playSound(fireSound);
    if (MuzzleFlash* flash = object().getComponentInChildren<MuzzleFlash>()) flash->Flash();
    // Set before the hook runs, so a hook that fires this weapon again does not call itself. The
    // hook comes after the rays or projectiles of the shot and before afterShot. Nothing resets
    // the flag, not even hiding the weapon.
    if (!alerted_) {
        alerted_ = true;
        const FpsHooks* hooks = fpsHooks(world());
        if (hooks != nullptr && hooks->onFirstShot) hooks->onFirstShot(*this);
    }
    afterShot();
}

void Firearm::castRay(FpsPlayer& p, const Vec3& origin, const Vec3& direction) {
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (physics == nullptr) {
        // Logged for the first such shot only; the round is spent all the same.
        if (!warned_) world().log().write("Firearm " + object().path() + ": no physics service, shots hit nothing");
        warned_ = true;
        return;
    }
    const auto hit = firstShotHit(*physics, origin, direction, std::max(0.0f, range), static_cast<LayerMask>(hitMask),
                                  &p.object());
    // A miss draws the tracer out to the full range.
    showTracer(world(), tracerStart(origin, direction), hit ? hit->point : origin + direction * std::max(0.0f, range));
    if (!hit) return;
    ShotInfo shot;
    shot.damage = damage;
    shot.direction = direction;
    // The shooter's position is that of the player object, while the ray itself starts at the
    // head.
    shot.shooterPosition = p.transform().position();
    shot.shooter = Ref<SceneObject>(&p.object());
    shot.force = hitForce;
    routeShot(*hit, shot);
    if (!impactEffect.empty()) {
        if (SceneObject* fx = world().spawn(impactEffect, hit->point, lookRotation(hit->normal)))
            removeAfter(*fx, impactLifetime);
    }
}

// Affects only what is drawn; the hit was already found along the ray from the head.
Vec3 Firearm::tracerStart(const Vec3& origin, const Vec3& direction) const {
    if (muzzle) return muzzle->transform().position();
    if (const MuzzleFlash* flash = object().getComponentInChildren<MuzzleFlash>()) return flash->transform().position();
    return origin + direction * 0.5f;
}

void Firearm::launchProjectile(FpsPlayer& p, const Vec3& direction) {
    // Without a muzzle the projectile starts half a unit ahead of the head along the aim.
    const Vec3 from = muzzle ? muzzle->transform().position() : p.headTransform().position() + direction * 0.5f;
    SceneObject* shot = world().spawn(projectile, from, lookRotation(direction));
    // A failed spawn ends the shot quietly, with the round already taken from the magazine.
    if (shot == nullptr) return;
    for (ProjectileOwnerReceiver* r : shot->getComponents<ProjectileOwnerReceiver>())
        r->setProjectileOwner(Ref<SceneObject>(&p.object()));
}

// Runs after the magazine was lowered, so the shells and the ammo text get the rounds left after
// this shot.
void Firearm::afterShot() {
    for (ShellHandle* shell : object().getComponents<ShellHandle>()) {
        shell->isAmmoLeftEqualToBeltCount(ammoInMagazine);
        shell->CallEventRGPLauncher();
    }
    if (WeaponHolder* h = holder()) h->refreshAmmoText();
}

void Firearm::playSound(const AudioClip& clip) {
    if (clip.empty()) return;
    if (AudioSource* source = object().getComponent<AudioSource>()) source->playOneShot(clip);
}

// ---- 4. reloads ----

bool Firearm::Reload() {
    if (reloading_ || !inHand() || ammoInMagazine >= magazineSize || reserveAmmo <= 0) return false;
    // Set before the sequence starts, because the sequence clears the flag when it ends and
    // setting it afterwards could undo that.
    reloading_ = true;
    aiming_ = false;
    burstLeft_ = 0;
    startSequence(reloadSequence(), "Reload");
    return reloading_;
}

Sequence Firearm::reloadSequence() {
    callShellReload();
    playSound(reloadSound);
    co_await WaitSeconds{reloadTime};
    // Worked out after the wait, so it uses the counts as they stand then. With 12 of 30 rounds
    // loaded and 10 in reserve, take is 18 limited to 10, which leaves 22 loaded and 0 in reserve.
    // The inner maximum keeps the upper limit from dropping below the lower one when the reserve
    // is negative.
    const int take = std::clamp(magazineSize - ammoInMagazine, 0, std::max(0, reserveAmmo));
    ammoInMagazine += take;
    reserveAmmo -= take;
    // Cleared before the second shell call, so a shell that asks during it finds the reload
    // finished.
    reloading_ = false;
    callShellReload();
    if (WeaponHolder* h = holder()) h->refreshAmmoText();
}

void Firearm::callShellReload() {
    for (ShellHandle* shell : object().getComponents<ShellHandle>()) shell->CallEventShellReload();
}

void Firearm::cancelReload() {
    if (!reloading_) return;
    // The name must match the one given to startSequence in Reload. Rounds move only after the
    // wait, so stopping during it leaves both counts untouched.
    stopSequence("Reload");
    reloading_ = false;
}

void Firearm::describe(TypeBuilder<Firearm>& t) {
    t.field("damage", &Firearm::damage);
    t.field("fireRate", &Firearm::fireRate);
    t.field("fireModes", &Firearm::fireModes);
    t.field("fireModeIndex", &Firearm::fireModeIndex);
    t.field("burstCount", &Firearm::burstCount);
    t.field("pellets", &Firearm::pellets);
    t.field("spread", &Firearm::spread);
    t.field("aimSpread", &Firearm::aimSpread);
    t.field("spreadPerShot", &Firearm::spreadPerShot);
    t.field("maxBloom", &Firearm::maxBloom);
    t.field("bloomRecovery", &Firearm::bloomRecovery);
    t.field("range", &Firearm::range);
    t.field("magazineSize", &Firearm::magazineSize);
    t.field("ammoInMagazine", &Firearm::ammoInMagazine);
    t.field("reserveAmmo", &Firearm::reserveAmmo);
    t.field("reloadTime", &Firearm::reloadTime);
    t.field("autoReload", &Firearm::autoReload);
    t.field("recoil", &Firearm::recoil);
    t.field("zoomFov", &Firearm::zoomFov);
    t.field("hitForce", &Firearm::hitForce);
    t.field("hitMask", &Firearm::hitMask);
    t.field("projectile", &Firearm::projectile);
    t.field("muzzle", &Firearm::muzzle);
    t.field("impactEffect", &Firearm::impactEffect);
    t.field("impactLifetime", &Firearm::impactLifetime);
    t.field("fireSound", &Firearm::fireSound);
    t.field("reloadSound", &Firearm::reloadSound);
    t.field("emptySound", &Firearm::emptySound);
    // Reload and Fire called by name pass the same checks as trigger input, since the checks sit
    // inside the methods.
    t.method("Reload", &Firearm::Reload);
    t.method("Fire", &Firearm::Fire);
    t.method("NextFireMode", &Firearm::NextFireMode);
    t.method("IsReloading", &Firearm::reloading);
    t.method("ShotsFired", &Firearm::shotsFired);
}

}  // namespace rf
