// Index: 1. hooks  2. recoil, lock-on, reload  3. aiming  4. shooting  5. drawing  6. describe
#include "weapons/ws_weapon_launcher.hpp"

#include <algorithm>
#include <cmath>

#include "core/content_desc.hpp"
#include "core/object.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "weapons/weapon_support.hpp"
#include "weapons/ws_weapon_base.hpp"

namespace {

constexpr float kCrosshairFollow = 0.2f;  // share of the way to the aim point per draw
constexpr float kOnScreenDot = 0.5f;      // markers only for objects well in front of the camera
constexpr float kDefaultTextureSize = 32.0f;

// A texture's pixel size from its manifest entry ("width", "height"), 32 x 32 without one.
rf::Vec2 textureSize(const rf::TextureRef& texture) {
    // Both axes start at the default, so an entry with only a numeric width of 64 gives 64 x 32.
    rf::Vec2 size{kDefaultTextureSize};
    if (const rf::AssetData* data = texture.data()) {
        if (data->meta.contains("width") && data->meta["width"].is_number()) size.x = data->meta["width"].get<float>();
        if (data->meta.contains("height") && data->meta["height"].is_number())
            size.y = data->meta["height"].get<float>();
    }
    return size;
}

// Draws `texture` centred on a bottom-left screen point.
void drawCentred(const rf::TextureRef& texture, rf::Vec2 screen) {
    if (texture.empty()) return;
    const rf::Vec2 size = textureSize(texture);
    const float left = screen.x - std::floor(size.x / 2.0f);
    // GUI rectangles count y down from the top, screen points up from the bottom. On a screen 600
    // high, a point at y 100 with a texture 32 high gives a top of 600 - 100 - 16 = 484.
    const float top = rf::Gui::screenHeight() - screen.y - std::floor(size.y / 2.0f);
    rf::Gui::drawTexture(rf::Rect{left, top, size.x, size.y}, texture);
}

}  // namespace

// ---- 1. hooks ----

float WS_WeaponLauncher::now() const { return static_cast<float>(world().time().gameTime); }

// The caller passes one flag per kind of problem, so a fault met on every shot writes a single
// line per launcher instead of flooding the log.
void WS_WeaponLauncher::warnOnce(bool& flag, const std::string& message) {
    if (flag) return;
    flag = true;
    world().log().write("WS_WeaponLauncher " + object().path() + ": " + message);
}

void WS_WeaponLauncher::OnBegin() {
    // An Owner set earlier is kept. Otherwise the root of the hierarchy counts as the shooter, and
    // projectiles receive it at launch.
    if (!Owner) Owner = rf::Ref<rf::SceneObject>(&object().root());
    if (!audioSource) {
        rf::AudioSource* source = object().getComponent<rf::AudioSource>();
        if (source == nullptr) source = object().addComponent<rf::AudioSource>();
        audioSource = rf::Ref<rf::AudioSource>(source);
    }
    if (Missile.empty()) warnOnce(warnedTemplate_, "no Missile template: shots take ammunition and fire nothing");
    // Written as a negated comparison so that NaN is reported as well.
    if (!(FireRate > 0.0f))
        warnOnce(warnedRate_, "FireRate " + rf::formatFloat(FireRate) + " is not above 0: no fire-rate limit");
    // With such a magazine size a finished reload leaves Ammo at or below 0, and the next active
    // tick starts another.
    if (!InfinityAmmo && AmmoMax <= 0)
        warnOnce(warnedMagazine_, "AmmoMax " + std::to_string(AmmoMax) + " is not above 0: reloads bring no rounds");
    if (!(ReloadTime > 0.0f))
        warnOnce(warnedReload_, "ReloadTime " + rf::formatFloat(ReloadTime) + " is not above 0: reloads end at once");
}

void WS_WeaponLauncher::OnTick() {
    // Looked up before the OnActive test and again on each tick while empty, so a camera that
    // appears late is still picked up.
    if (!CurrentCamera) {
        rf::Camera* cam = rf::Camera::main(world());
        if (cam == nullptr) cam = rf::Camera::current(world());
        CurrentCamera = rf::Ref<rf::Camera>(cam);
    }
    // An inactive launcher neither starts nor finishes a reload. Reload times are absolute, so one
    // whose time ran out meanwhile completes on the first active tick.
    if (!OnActive) return;
    spinRecoil();
    // Seeking runs before the check, so a target taken in this tick has its range and angle
    // verified in the same tick.
    if (Seeker) seekTargets();
    checkLockAndReload();
}

void WS_WeaponLauncher::OnPhysicsTick() {
    if (OnActive) rayAiming();
}

void WS_WeaponLauncher::OnGuiDraw() {
    if (!OnActive) return;
    if (Seeker) {
        // The locked target gets its own marker here and, while it still passes the candidate test
        // below, the lockable marker too.
        if (weapons::alive(target)) DrawTargetLockon(target->transform(), true);
        for (const std::string& tag : TargetTag) {
            for (rf::SceneObject* o : weapons::taggedObjects(world(), tag)) {
                const weapons::Bearing b = weapons::bearingTo(transform(), o->transform().position());
                if (b.dot >= AimDirection && b.distance < DistanceLock) DrawTargetLockon(o->transform(), false);
            }
        }
    }
    DrawCrosshair();
}

// ---- 2. recoil, lock-on, reload ----

bool WS_WeaponLauncher::lockTimeOver() const { return now() > timetolockcount + TimeToLock; }

// Also restarts the wait when nothing was locked. Released at 10 s with TimeToLock 2, seeking can
// lock again only after 12 s.
void WS_WeaponLauncher::Unlock() {
    timetolockcount = now();
    target = {};
}

void WS_WeaponLauncher::spinRecoil() {
    rf::SceneObject* part = TorqueObject.get();
    if (part == nullptr) return;
    const float dt = world().time().deltaTime;
    rf::Transform& tr = part->transform();
    // Multiplying on the right turns the part about its own axes, on top of the rotation it
    // already has.
    tr.setLocalRotation(tr.localRotation() * rf::eulerToQuat(torqueTemp * dt));
    // Each frame removes a share dt of the spin, so about 37% is left after a second at high frame
    // rates. The clamp keeps a frame longer than a second from overshooting zero and reversing the
    // spin.
    torqueTemp = glm::mix(torqueTemp, rf::Vec3(0.0f), std::clamp(dt, 0.0f, 1.0f));
}

// Goes through the tags in order, and a later tag that finds something overwrites the target of an
// earlier one. The search repeats every active tick, so once the lock time is over the lock can
// move to a nearer candidate without a new wait.
void WS_WeaponLauncher::seekTargets() {
    for (const std::string& tag : TargetTag) {
        const std::vector<rf::SceneObject*> candidates = weapons::taggedObjects(world(), tag);
        if (candidates.empty()) continue;
        // An object directly under the aiming ray is preferred to the nearest one in the cone, and
        // only its distance is tested, not its angle.
        if (weapons::alive(AimObject) && AimObject->compareTag(tag)) {
            const float dist = glm::distance(AimObject->transform().position(), transform().position());
            if (dist < weapons::kNoCandidate && dist < DistanceLock && lockTimeOver()) target = AimObject;
            // Skips the cone search for this tag even when the aimed object was too far away or
            // the lock time is still running; target then stays as it was.
            continue;
        }
        float best = weapons::kNoCandidate;
        for (rf::SceneObject* o : candidates) {
            const weapons::Bearing b = weapons::bearingTo(transform(), o->transform().position());
            // Candidates at 50 and 30 units that both lie inside the cone leave the one at 30,
            // whatever their order, because best shrinks with each match.
            if (b.dot >= AimDirection && b.distance < best && b.distance < DistanceLock && lockTimeOver()) {
                target = rf::Ref<rf::SceneObject>(o);
                best = b.distance;
            }
        }
    }
}

void WS_WeaponLauncher::checkLockAndReload() {
    if (weapons::alive(target)) {
        const weapons::Bearing b = weapons::bearingTo(transform(), target->transform().position());
        // Losing range or angle releases the lock and restarts the lock timer, so a target that
        // comes straight back still has to wait out TimeToLock.
        if (b.distance > DistanceLock || b.dot <= AimDirection) Unlock();
    }
    if (Reloading) {
        const float t = now();
        // Time left divided by the whole: with ReloadTime 2, a start at 10 s and now at 11.5 s,
        // this is 0.5 * (2 + 10 - 11.5) = 0.25. The test avoids a division by zero.
        ReloadingProcess = ReloadTime > 0.0f ? (1.0f / ReloadTime) * (ReloadTime + reloadTimeTemp - t) : 0.0f;
        if (t >= reloadTimeTemp + ReloadTime) {
            Reloading = false;
            playOnce(SoundReloaded);
            Ammo = AmmoMax;
        }
    } else if (Ammo <= 0) {
        // Starting a reload also drops the lock. Ammo stays at or below 0 until the reload ends,
        // and that, not the Reloading flag, is what holds Shoot back.
        Unlock();
        Reloading = true;
        reloadTimeTemp = now();
        playOnce(SoundReloading);
    }
}

void WS_WeaponLauncher::playOnce(const rf::AudioClip& clip) {
    if (clip.empty()) return;
    if (rf::AudioSource* source = audioSource.get()) source->playOneShot(clip);
}

// ---- 3. aiming ----

void WS_WeaponLauncher::rayAiming() {
    rf::Vec3 origin = transform().position();
    rf::Vec3 direction = transform().forward();
    if (OnScreenAiming) {
        rf::Camera* cam = CurrentCamera.get();
        // Without a camera the previous AimPoint and AimObject stay in place.
        if (cam == nullptr) return;
        // The middle of the screen serves as the pointer when there is no input service.
        rf::Vec2 pointer = cam->pixelSize() * 0.5f;
        if (const rf::Input* input = world().service<rf::Input>()) pointer = input->pointerPosition();
        const rf::Ray ray = cam->screenPointToRay(pointer);
        origin = ray.origin;
        direction = ray.direction;
    }
    // A negative MaxAimRange counts as 0, which skips the raycast and puts AimPoint at the ray's
    // origin.
    const float range = static_cast<float>(std::max(0, MaxAimRange));
    const rf::PhysicsWorld* physics = world().service<rf::PhysicsWorld>();
    const auto hit = physics != nullptr && range > 0.0f ? physics->raycast(origin, direction, range)
                                                         : std::optional<rf::RaycastHit>{};
    if (!hit || !hit->object) {
        // On a miss the aim point lies at the far end of the ray, so the crosshair still has a
        // place to go.
        AimPoint = origin + glm::normalize(direction) * range;
        AimObject = {};
        return;
    }
    if (Missile.empty()) return;
    const auto desc = Missile.desc();
    // Returning keeps the previous aim instead of clearing it, so a projectile crossing the ray
    // does not pull the crosshair onto itself. Anything else that shares the template root's tag
    // is passed over too.
    if (desc && hit->object->compareTag(desc->root().tag)) return;  // one of our own projectiles
    AimPoint = hit->point;
    AimObject = hit->object;
}

// ---- 4. shooting ----

void WS_WeaponLauncher::Shoot() {
    // Granting one round lets the shot through whatever the magazine holds, even during a reload.
    if (InfinityAmmo) Ammo = 1;
    else if (Ammo <= 0) return;
    const float t = now();
    if (!(t > nextFireTime + FireRate)) return;
    nextFireTime = t;
    // Recoil restarts at full speed with each shot and does not add up over rapid fire.
    torqueTemp = TorqueSpeedAxis;
    // A shot costs one round however many projectiles NumBullet asks for.
    Ammo -= 1;

    rf::Vec3 position;
    rf::Quat rotation;
    // Called once per shot, so all its projectiles leave from the same launch point and the turn
    // advances by one.
    launchPose(position, rotation);
    if (!Muzzle.empty()) spawnMuzzle(position, rotation);
    // Shares its flag with the check in OnBegin, so this logs only if that one did not, for
    // instance when the template was emptied later.
    if (Missile.empty()) warnOnce(warnedTemplate_, "no Missile template: shots take ammunition and fire nothing");
    for (int i = 0; i < NumBullet && !Missile.empty(); ++i) launchProjectile(position, rotation);
    if (rf::AudioSource* source = audioSource.get()) {
        if (const rf::AudioClip* clip = weapons::pickClip(world().random(), SoundGun)) source->playOneShot(*clip);
    }
    // Second half of the spacing: with FireRate 0.1, a shot at 5.0 s leaves 5.1 here, and the test
    // above then passes only after 5.2 s.
    nextFireTime += FireRate;
}

void WS_WeaponLauncher::launchPose(rf::Vec3& position, rf::Quat& rotation) {
    // The launcher's own pose is set first and remains the result when there are no launch points
    // or the chosen one is gone.
    position = transform().position();
    rotation = transform().rotation();
    if (MissileOuter.empty()) return;
    // The index is an exposed field and the list can shrink, so it is brought back into range
    // before it is used.
    currentOuter = std::clamp(currentOuter, 0, static_cast<int>(MissileOuter.size()) - 1);
    if (rf::SceneObject* point = MissileOuter[static_cast<std::size_t>(currentOuter)].get()) {
        position = point->transform().position();
        rotation = point->transform().rotation();
    } else {
        warnOnce(warnedOuter_, "launch point " + std::to_string(currentOuter) + " is gone: it fires from the launcher");
    }
    // Advances even past a missing point, so one lost point costs its own turn only. Three points
    // give 0, 1, 2, 0.
    currentOuter = (currentOuter + 1) % static_cast<int>(MissileOuter.size());
}

void WS_WeaponLauncher::spawnMuzzle(const rf::Vec3& position, const rf::Quat& rotation) {
    rf::SceneObject* flash = world().spawn(Muzzle, position, rotation, &object());
    if (flash == nullptr) return;
    rf::removeAfter(*flash, MuzzleLifeTime);
    // Indexing an empty list would be out of bounds; currentOuter is in range here because
    // launchPose has just run.
    if (MissileOuter.empty()) return;
    if (rf::SceneObject* next = MissileOuter[static_cast<std::size_t>(currentOuter)].get())
        flash->transform().setParent(&next->transform(), true);
}

void WS_WeaponLauncher::launchProjectile(const rf::Vec3& position, const rf::Quat& rotation) {
    // The heading starts from the launcher's forward axis, not from the launch point or AimPoint.
    // Each projectile draws its own deviation, which fans out a multi-projectile shot.
    const rf::Vec3 direction =
        transform().forward() + weapons::randomSpread(world().random(), rf::Vec3(Spread)) / 100.0f;
    rf::SceneObject* shot = world().spawn(Missile, position, rotation);
    if (shot == nullptr) return;
    // The damage part and the moving part are separate components. A projectile may carry either
    // or both, and each needs the owner and the tags.
    if (WS_WeaponBase* dmg = shot->getComponent<WS_WeaponBase>()) {
        dmg->Owner = Owner;
        dmg->TargetTag = TargetTag;
        dmg->IgnoreTag = IgnoreTag;
        // Otherwise the damage set in the projectile's template stands.
        if (isMissile) dmg->Damage = static_cast<float>(damage);
    }
    if (WeaponBase* mover = shot->getComponent<WeaponBase>()) {
        mover->Owner = Owner;
        mover->TargetTag = TargetTag;
        mover->IgnoreTag = IgnoreTag;
        // Handed over at launch, so a later Unlock on the launcher does not take the target away
        // from a projectile already in flight.
        mover->Target = target;
    }
    // Replaces the launch point's rotation with the spread heading. The length test matters
    // because normalizing a zero vector yields NaN.
    if (glm::length(direction) > 0.0f) shot->transform().setRotation(rf::lookRotation(glm::normalize(direction)));
    rf::RigidBody* body = shot->getComponent<rf::RigidBody>();
    if (!RigidbodyProjectile || body == nullptr) return;
    if (rf::SceneObject* owner = Owner.get()) {
        // The projectile starts with the shooter's velocity, so fire from a moving owner keeps its
        // speed relative to it. It has to be set before the force, which adds to it.
        if (rf::RigidBody* ownerBody = owner->getComponent<rf::RigidBody>()) body->setVelocity(ownerBody->velocity());
    }
    body->addForce(glm::normalize(direction) * ForceShoot);
}

// ---- 5. drawing ----

void WS_WeaponLauncher::DrawTargetLockon(rf::Transform& aimtarget, bool locked) {
    rf::Camera* cam = CurrentCamera.get();
    if (!ShowHUD || cam == nullptr) return;
    const weapons::Bearing seen = weapons::bearingTo(cam->transform(), aimtarget.position());
    // A dot of 0.5 is 60 degrees off the camera's view axis. Objects farther out or behind the
    // camera are dropped, since a point behind it can still project to screen coordinates.
    if (!(seen.dot > kOnScreenDot)) return;
    const rf::Vec3 screen = cam->worldToScreenPoint(aimtarget.position());
    if (!locked) {
        drawCentred(TargetLockOnTexture, rf::Vec2(screen));
        return;
    }
    drawCentred(TargetLockedTexture, rf::Vec2(screen));
    // Measured from the launcher rather than the camera, and rounded down: 57.9 reads "57m."
    const float distance = glm::distance(transform().position(), aimtarget.position());
    const std::string label = aimtarget.object().name() + " " +
                              std::to_string(static_cast<long long>(std::floor(distance))) + "m.";
    rf::Gui::label(rf::Rect{screen.x + 40.0f, rf::Gui::screenHeight() - screen.y, 200.0f, 30.0f}, label);
}

void WS_WeaponLauncher::DrawTargetLockonAt(const std::string& objectPath, bool locked) {
    if (rf::SceneObject* o = world().find(objectPath)) DrawTargetLockon(o->transform(), locked);
    else world().log().write("WS_WeaponLauncher " + object().path() + ": no object at \"" + objectPath + "\" to mark");
}

void WS_WeaponLauncher::DrawCrosshair() {
    rf::Camera* cam = CurrentCamera.get();
    if (!ShowCrosshair || cam == nullptr) return;
    const rf::Vec3 screen = cam->worldToScreenPoint(AimPoint);
    // Covers a fifth of the remaining gap per draw: 100 pixels off becomes 80, then 64. The pace
    // follows the draw rate, and the first draws slide in from the bottom-left corner.
    crosshairPos += (rf::Vec3(screen.x, screen.y, 0.0f) - crosshairPos) * kCrosshairFollow;
    drawCentred(CrosshairTexture, rf::Vec2(crosshairPos));
}

// ---- 6. describe ----

void WS_WeaponLauncher::describe(rf::TypeBuilder<WS_WeaponLauncher>& t) {
    t.field("OnActive", &WS_WeaponLauncher::OnActive);
    t.field("OnScreenAiming", &WS_WeaponLauncher::OnScreenAiming);
    t.field("MissileOuter", &WS_WeaponLauncher::MissileOuter);
    t.field("Missile", &WS_WeaponLauncher::Missile);
    t.field("isMissile", &WS_WeaponLauncher::isMissile);
    t.field("damage", &WS_WeaponLauncher::damage);
    t.field("FireRate", &WS_WeaponLauncher::FireRate);
    t.field("Spread", &WS_WeaponLauncher::Spread);
    t.field("ForceShoot", &WS_WeaponLauncher::ForceShoot);
    t.field("NumBullet", &WS_WeaponLauncher::NumBullet);
    t.field("Ammo", &WS_WeaponLauncher::Ammo);
    t.field("AmmoMax", &WS_WeaponLauncher::AmmoMax);
    t.field("InfinityAmmo", &WS_WeaponLauncher::InfinityAmmo);
    t.field("ReloadTime", &WS_WeaponLauncher::ReloadTime);
    t.field("ShowHUD", &WS_WeaponLauncher::ShowHUD);
    t.field("MaxAimRange", &WS_WeaponLauncher::MaxAimRange);
    t.field("ShowCrosshair", &WS_WeaponLauncher::ShowCrosshair);
    t.field("CrosshairTexture", &WS_WeaponLauncher::CrosshairTexture);
    t.field("TargetLockOnTexture", &WS_WeaponLauncher::TargetLockOnTexture);
    t.field("TargetLockedTexture", &WS_WeaponLauncher::TargetLockedTexture);
    t.field("DistanceLock", &WS_WeaponLauncher::DistanceLock);
    t.field("TimeToLock", &WS_WeaponLauncher::TimeToLock);
    t.field("AimDirection", &WS_WeaponLauncher::AimDirection);
    t.field("Seeker", &WS_WeaponLauncher::Seeker);
    t.field("Muzzle", &WS_WeaponLauncher::Muzzle);
    t.field("MuzzleLifeTime", &WS_WeaponLauncher::MuzzleLifeTime);
    t.field("SoundGun", &WS_WeaponLauncher::SoundGun);
    t.field("SoundReloading", &WS_WeaponLauncher::SoundReloading);
    t.field("SoundReloaded", &WS_WeaponLauncher::SoundReloaded);
    // From here on mostly working state rather than tuning. The private members can be bound
    // because describe belongs to the class.
    t.field("timetolockcount", &WS_WeaponLauncher::timetolockcount);
    t.field("nextFireTime", &WS_WeaponLauncher::nextFireTime);
    t.field("target", &WS_WeaponLauncher::target);
    t.field("torqueTemp", &WS_WeaponLauncher::torqueTemp);
    t.field("reloadTimeTemp", &WS_WeaponLauncher::reloadTimeTemp);
    t.field("audioSource", &WS_WeaponLauncher::audioSource);
    t.field("Reloading", &WS_WeaponLauncher::Reloading);
    t.field("ReloadingProcess", &WS_WeaponLauncher::ReloadingProcess);
    t.field("AimPoint", &WS_WeaponLauncher::AimPoint);
    t.field("AimObject", &WS_WeaponLauncher::AimObject);
    t.field("CurrentCamera", &WS_WeaponLauncher::CurrentCamera);
    t.field("crosshairPos", &WS_WeaponLauncher::crosshairPos);
    t.field("currentOuter", &WS_WeaponLauncher::currentOuter);
    t.method("Shoot", &WS_WeaponLauncher::Shoot);
    t.method("Unlock", &WS_WeaponLauncher::Unlock);
    t.method("rayAiming", &WS_WeaponLauncher::rayAiming);
    // Bound to the path variant, since the console cannot pass a Transform.
    t.method("DrawTargetLockon", &WS_WeaponLauncher::DrawTargetLockonAt);
    t.method("DrawCrosshair", &WS_WeaponLauncher::DrawCrosshair);
}
