#include "bot/bot_player.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "economy/store_manager.hpp"
#include "enemy/enemy_health.hpp"
#include "mission/enemy_vahicle_controller.hpp"
#include "mission/in_game_controller.hpp"
#include "platform/fps/fps.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/widgets/widgets.hpp"

namespace {

constexpr const char* kTapToPlay = "/Canvas/TapToPlay";
constexpr const char* kMediKitButton = "/Canvas/PlayerHud/MediKitButton";
constexpr const char* kRocketButton = "/Canvas/PlayerHud/RPGButton";
constexpr const char* kMoveArrow = "/Canvas/PlayerHud/MoveArrow";
constexpr const char* kWeaponSwitcher = "/Canvas/PlayerHud/WeaponSwitcher";
constexpr const char* kRocketLauncher = "RPGLauncher";
constexpr const char* kHintRoot = "/TutorialCanvas/Tutorial";
constexpr int kPlayerLayer = 9;
constexpr int kMissesBeforeWaiting = 6;

float wrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}

bool inHierarchyOf(const rf::SceneObject* object, const rf::SceneObject* root) {
    for (const rf::SceneObject* o = object; o != nullptr; o = o->parent())
        if (o == root) return true;
    return false;
}

int roundsLeft(const rf::Firearm& f) { return f.ammoInMagazine + f.reserveAmmo; }

// The gun in hand is spent (nothing in the magazine or the reserve) and another firearm of the
// holder, the rocket launcher aside, still has rounds.
bool spentWithAnotherLoaded(const rf::WeaponHolder& holder) {
    const rf::Firearm* held = holder.currentFirearm();
    if (held == nullptr || roundsLeft(*held) > 0 || !holder.ready()) return false;
    for (std::size_t i = 0; i < holder.weapons.size(); ++i) {
        const rf::SceneObject* w = holder.weaponObject(static_cast<int>(i));
        if (w == nullptr || w->name() == kRocketLauncher) continue;
        const auto* f = w->getComponent<rf::Firearm>();
        if (f != nullptr && f != held && roundsLeft(*f) > 0) return true;
    }
    return false;
}

int firearmShots(const rf::WeaponHolder& holder) {
    int total = 0;
    for (std::size_t i = 0; i < holder.weapons.size(); ++i) {
        rf::SceneObject* w = holder.weaponObject(static_cast<int>(i));
        if (w == nullptr) continue;
        if (const auto* f = w->getComponent<rf::Firearm>()) total += f->shotsFired();
    }
    return total;
}

}  // namespace

float BotPlayer::clampedSkill() const { return std::isfinite(skill) ? std::clamp(skill, 0.0f, 1.0f) : 0.0f; }

void BotPlayer::OnBegin() {
    if (auto* p = object().getComponent<rf::FpsPlayer>()) lastHitPoints_ = p->hitPoints;
    reactAt_ = world().time().gameTime;
    healthType_ = world().types().find(typeid(Enemy_Health));
    vehicleType_ = world().types().find(typeid(Enemy_VahicleController));
}

void BotPlayer::OnDeactivate() { releaseAll(); }

void BotPlayer::releaseAll() {
    rf::Input* in = world().service<rf::Input>();
    if (in == nullptr) return;
    in->setVirtualAxis("Mouse X", 0.0f);
    in->setVirtualAxis("Mouse Y", 0.0f);
    in->setVirtualButton("Fire", false);
    in->setVirtualButton("Reload", false);
    in->setVirtualButton("Grenade", false);
    in->setVirtualButton("Crouch", false);
    in->setVirtualButton("Zoom", false);
    fireDown_ = reloadDown_ = grenadeDown_ = crouchDown_ = false;
}

// A tap lands only on a shown button, and a player's finger needs a moment between two.
bool BotPlayer::tapIfActive(const char* path) {
    const double now = world().time().realTime;
    if (now < nextTap_) return false;
    rf::SceneObject* button = world().find(path);
    if (button == nullptr || !button->activeInHierarchy()) return false;
    if (!rf::uiTapButton(world(), path).ok) return false;
    nextTap_ = now + 0.35 - 0.15 * clampedSkill();
    return true;
}

// A hint panel stops the game until its button is tapped; a player reads it and taps.
bool BotPlayer::tapShownHint() {
    rf::SceneObject* root = world().find(kHintRoot);
    if (root == nullptr || !root->activeInHierarchy()) return false;
    for (const auto& panel : root->children()) {
        if (!panel->activeInHierarchy()) continue;
        for (const auto& child : panel->children()) {
            if (!child->activeInHierarchy() || child->getComponent<rf::Button>() == nullptr) continue;
            const std::string path = child->path();
            return tapIfActive(path.c_str());
        }
    }
    return false;
}

void BotPlayer::countFigures(rf::FpsPlayer& player) {
    if (lastHitPoints_ >= 0.0f && player.hitPoints < lastHitPoints_) damageTaken_ += lastHitPoints_ - player.hitPoints;
    lastHitPoints_ = player.hitPoints;
    if (const auto* holder = player.weapons()) {
        const int total = firearmShots(*holder);
        if (lastShotTotal_ >= 0 && total > lastShotTotal_) shots_ += total - lastShotTotal_;
        lastShotTotal_ = total;
    }
    // A hit is an enemy's health going down since the last look. The last look's healths are
    // sorted by object, so each enemy is found by a binary search; both lists are kept between
    // frames to spare the allocations.
    auto lastHealth = [this](const rf::SceneObject* o) -> const float* {
        auto it = std::lower_bound(enemyHealth_.begin(), enemyHealth_.end(), o,
                                   [](const auto& e, const rf::SceneObject* k) { return std::less<>{}(e.first, k); });
        return it != enemyHealth_.end() && it->first == o ? &it->second : nullptr;
    };
    std::vector<std::pair<const rf::SceneObject*, float>>& seen = seenHealth_;
    seen.clear();
    for (Enemy_Health* h : soldiers_) {
        const float* last = lastHealth(&h->object());
        if (last != nullptr && h->enemyHealth < *last) {
            ++hits_;
            if (&h->object() == target_) missesOnTarget_ = 0;
        }
        if (h->enemyHealth > 0.0f) seen.emplace_back(&h->object(), h->enemyHealth);
    }
    for (Enemy_VahicleController* v : vehicles_) {
        const float* last = lastHealth(&v->object());
        if (last != nullptr && v->enemyHealth < *last) {
            ++hits_;
            if (&v->object() == target_) missesOnTarget_ = 0;
        }
        if (!v->dead()) seen.emplace_back(&v->object(), v->enemyHealth);
    }
    // One entry per object, the later one winning, as a map assignment would.
    std::stable_sort(seen.begin(), seen.end(),
                     [](const auto& a, const auto& b) { return std::less<>{}(a.first, b.first); });
    enemyHealth_.clear();
    for (const auto& e : seen) {
        if (!enemyHealth_.empty() && enemyHealth_.back().first == e.first)
            enemyHealth_.back().second = e.second;
        else
            enemyHealth_.push_back(e);
    }
}

bool BotPlayer::visible(rf::FpsPlayer& player, const rf::Vec3& from, const rf::Vec3& to,
                        rf::SceneObject* target) const {
    auto* physics = world().service<rf::PhysicsWorld>();
    if (physics == nullptr) return true;
    const rf::Vec3 d = to - from;
    const float distance = glm::length(d);
    if (distance < 0.01f) return true;
    const rf::LayerMask mask = rf::kAllLayers & ~rf::layerBit(kPlayerLayer);
    const auto hit = physics->raycast(from, d / distance, distance, mask, rf::QueryTriggers::Ignore);
    if (!hit || !hit->object) return true;
    rf::SceneObject* hitObject = hit->object.get();
    if (inHierarchyOf(hitObject, &player.object())) return true;
    return inHierarchyOf(hitObject, target) || hit->distance >= distance - 0.5f;
}

bool BotPlayer::findTarget(rf::FpsPlayer& player, Target& out, int& enemiesNearTarget) {
    const rf::Vec3 eye = player.headTransform().position();
    std::vector<Target>& all = candidates_;
    all.clear();
    for (Enemy_Health* h : soldiers_) {
        if (h->enemyHealth <= 0.0f) continue;
        Target t;
        t.object = &h->object();
        t.aimPoint = t.object->transform().position() + rf::Vec3(0.0f, 1.25f, 0.0f);
        t.distance = glm::length(t.aimPoint - eye);
        all.push_back(t);
    }
    for (Enemy_VahicleController* v : vehicles_) {
        if (v->dead()) continue;
        Target t;
        t.object = &v->object();
        t.aimPoint = t.object->transform().position() + rf::Vec3(0.0f, 0.6f, 0.0f);
        t.distance = glm::length(t.aimPoint - eye);
        t.vehicle = true;
        all.push_back(t);
    }
    // Keep the enemy in hand while it stays in sight; otherwise the nearest. A vehicle comes
    // first once the rocket launcher is out.
    InGameController* game = game_.get();
    const bool rocketOut = game != nullptr && game->rocketLauncherDrawn();
    auto better = [&](const Target& a, const Target& b) {
        if (rocketOut && a.vehicle != b.vehicle) return a.vehicle;
        return a.distance < b.distance;
    };
    // A sight line is a ray through the level: each is looked at only when the choice needs
    // it (nearest first, the one in hand, the ones near the pick), and at most once.
    std::vector<signed char>& seen = sight_;
    seen.assign(all.size(), -1);
    auto inSight = [&](std::size_t i) {
        if (seen[i] < 0) seen[i] = visible(player, eye, all[i].aimPoint, all[i].object) ? 1 : 0;
        return seen[i] == 1;
    };
    // The best one in sight, the first of them in candidate order (as a scan of those in sight
    // gives): tried best first. A distance that is not a number orders nothing, so then every
    // one is looked at and scanned.
    const Target* pick = nullptr;
    if (std::any_of(all.begin(), all.end(), [](const Target& t) { return std::isnan(t.distance); })) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (inSight(i) && (pick == nullptr || better(all[i], *pick))) pick = &all[i];
    } else {
        std::vector<std::size_t>& order = order_;
        order.clear();
        for (std::size_t i = 0; i < all.size(); ++i) order.push_back(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return better(all[a], all[b]); });
        for (std::size_t i : order)
            if (inSight(i)) {
                pick = &all[i];
                break;
            }
    }
    if (pick == nullptr) return false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Target& t = all[i];
        if (t.object == target_ && !(rocketOut && pick->vehicle && !t.vehicle) && inSight(i)) pick = &t;
    }
    out = *pick;
    enemiesNearTarget = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!all[i].vehicle && glm::length(all[i].aimPoint - out.aimPoint) < 4.0f && inSight(i)) ++enemiesNearTarget;
    return true;
}

void BotPlayer::aimAt(rf::FpsPlayer& player, rf::Input& in, const rf::Vec3& point, float dt, float& errorDegrees) {
    rf::FpsLook* look = player.look();
    if (look == nullptr || dt <= 0.0f) {
        errorDegrees = 180.0f;
        return;
    }
    const rf::Vec3 d = point - player.headTransform().position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    const float wantYaw = glm::degrees(std::atan2(d.x, d.z)) + wobble_.x;
    const float wantPitch = glm::degrees(std::atan2(d.y, flat)) + wobble_.y;
    const float yawError = wrapDegrees(wantYaw - look->yaw());
    const float pitchError = wantPitch - look->pitch();
    errorDegrees = std::sqrt(yawError * yawError + pitchError * pitchError);

    // A human turn: fast across the screen, slowing down on the target.
    const float s = clampedSkill();
    const float maxStep = 360.0f * s * dt;
    const float scale = look->sensitivity * look->zoomRatio();
    if (scale <= 0.0f) return;
    auto step = [&](float error) {
        const float eased = error * std::min(1.0f, 12.0f * dt);
        return std::clamp(eased, -maxStep, maxStep);
    };
    in.setVirtualAxis("Mouse X", step(yawError) / scale);
    in.setVirtualAxis("Mouse Y", (look->invertY ? -1.0f : 1.0f) * step(pitchError) / scale);
}

// Neither type has subclasses, so an exact type test finds what getComponent would, without a
// dynamic_cast per component per object every frame.
void BotPlayer::collectFigures(const rf::SceneObject& o) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    Enemy_Health* health = nullptr;
    Enemy_VahicleController* vehicle = nullptr;
    for (const auto& c : o.components()) {
        if (c->destroyPending()) continue;
        const rf::Component& component = *c;
        const rf::TypeInfo* info = component.typeInfo();
        const bool isHealth = healthType_ != nullptr ? info == healthType_ : typeid(component) == typeid(Enemy_Health);
        if (health == nullptr && isHealth) {
            health = static_cast<Enemy_Health*>(c.get());
            continue;
        }
        const bool isVehicle = vehicleType_ != nullptr ? info == vehicleType_
                                                       : typeid(component) == typeid(Enemy_VahicleController);
        if (vehicle == nullptr && isVehicle) vehicle = static_cast<Enemy_VahicleController*>(c.get());
    }
    if (health != nullptr) soldiers_.push_back(health);
    if (vehicle != nullptr) vehicles_.push_back(vehicle);
    for (std::size_t i = 0; i < o.children().size(); ++i) collectFigures(*o.children()[i]);
}

void BotPlayer::OnTick() {
    rf::Input* in = world().service<rf::Input>();
    auto* player = player_.get(world().layoutVersion(), [this] { return object().getComponent<rf::FpsPlayer>(); });
    if (in == nullptr || player == nullptr) return;
    // What is on the field this frame (one walk over the scene).
    if (collectedAt_ != world().layoutVersion()) {
        soldiers_.clear();
        vehicles_.clear();
        collectedAt_ = world().layoutVersion();
        for (const auto& root : world().roots()) collectFigures(*root);
    }
    countFigures(*player);

    // Buttons are pressed for one frame: each press is one pull, one reload, one throw.
    if (fireDown_) in->setVirtualButton("Fire", fireDown_ = false);
    if (reloadDown_) in->setVirtualButton("Reload", reloadDown_ = false);
    if (grenadeDown_) in->setVirtualButton("Grenade", grenadeDown_ = false);
    if (crouchDown_) in->setVirtualButton("Crouch", crouchDown_ = false);
    in->setVirtualAxis("Mouse X", 0.0f);
    in->setVirtualAxis("Mouse Y", 0.0f);

    if (!tappedToPlay_ && tapIfActive(kTapToPlay)) tappedToPlay_ = true;
    if (!game_) game_ = world().findObjectOfType<InGameController>();
    InGameController* game = game_.get();
    if (tapShownHint()) return;
    if (player->isDead() || world().time().timeScale <= 0.0f) {
        in->setVirtualButton("Zoom", false);
        return;
    }
    if (game != nullptr && (game->isGameOver || game->isMissionComplete)) return;

    const double now = world().time().gameTime;
    const float dt = world().time().deltaTime;
    const float s = clampedSkill();
    rf::Random& random = world().random();

    if (now >= nextGlance_) {
        tapIfActive(kMoveArrow);  // the route goes on once a wave is cleared
        nextGlance_ = now + 0.25;
    }

    // A medikit when badly hurt; the less skilled wait longer.
    auto* store = StoreManager::Instance();
    if (s > 0.0f && player->hitPoints < 30.0f + 30.0f * s && store != nullptr && store->GetMediKit() > 0)
        tapIfActive(kMediKitButton);

    if (now >= nextWobble_) {
        const float spread = 0.3f + 5.0f * (1.0f - s);
        wobble_ = rf::Vec2(random.range(-spread, spread), random.range(-spread, spread) * 0.6f);
        nextWobble_ = now + random.range(0.3f, 0.7f);
    }

    // Out of rounds in hand: on to the next weapon through the HUD's switcher, as a player
    // would (the button only shows with more than one weapon owned).
    if (player->weapons() != nullptr && !(game != nullptr && game->rocketLauncherDrawn()) &&
        spentWithAnotherLoaded(*player->weapons()))
        tapIfActive(kWeaponSwitcher);

    Target target;
    int group = 0;
    const bool found = findTarget(*player, target, group);
    // The player ducks behind the sandbags on arrival: stand up to look for a shot, duck again
    // to reload. Each press toggles; the body needs a moment to rise before the next look.
    rf::FpsWalker* walker = player->walker();
    rf::Firearm* held = player->weapons() ? player->weapons()->currentFirearm() : nullptr;
    const bool reloading = held != nullptr && held->reloading();
    const bool enemiesLeft =
        std::any_of(soldiers_.begin(), soldiers_.end(), [](const Enemy_Health* h) { return h->enemyHealth > 0.0f; }) ||
        std::any_of(vehicles_.begin(), vehicles_.end(), [](Enemy_VahicleController* v) { return !v->dead(); });
    if (walker != nullptr && now >= nextCrouch_ && enemiesLeft) {
        const bool wantDown = reloading;
        const bool wantUp = !found && !reloading;
        if ((walker->crouched() && wantUp) || (!walker->crouched() && wantDown)) {
            in->setVirtualButton("Crouch", crouchDown_ = true);
            nextCrouch_ = now + 0.6;
            return;
        }
    }
    // Aim down the sights at an enemy in sight (a tight cone), not while ducking or reloading.
    in->setVirtualButton("Zoom", found && s > 0.0f && !reloading && !(walker != nullptr && walker->crouched()));
    if (!found) {
        target_ = nullptr;
        // Nothing in sight: reload a part-empty magazine, as players do between fights.
        rf::Firearm* gun = player->weapons() ? player->weapons()->currentFirearm() : nullptr;
        if (gun != nullptr && !gun->reloading() && gun->ammoInMagazine < gun->magazineSize && gun->reserveAmmo > 0 &&
            !(game != nullptr && game->rocketLauncherDrawn()))
            in->setVirtualButton("Reload", reloadDown_ = true);
        return;
    }
    if (target.object != target_) {
        target_ = target.object;
        missesOnTarget_ = 0;
        reactAt_ = now + 0.22 + (1.0 - s) * 0.8 + random.range(0.0f, 0.15f);
    }
    float error = 180.0f;
    aimAt(*player, *in, target.aimPoint, dt, error);
    if (now < reactAt_) return;

    const bool rocketOut = game != nullptr && game->rocketLauncherDrawn();
    rf::Firearm* gun = player->weapons() ? player->weapons()->currentFirearm() : nullptr;
    if (rocketOut && gun != nullptr && gun->ammoInMagazine + gun->reserveAmmo <= 0) {
        tapIfActive(kRocketButton);  // rocket spent: back to the rifle
        return;
    }
    const int launcherIndex = player->weapons() ? player->weapons()->indexOf(kRocketLauncher) : -1;
    if (target.vehicle && !rocketOut && launcherIndex >= 0) {
        rf::SceneObject* launcher = player->weapons()->weaponObject(launcherIndex);
        const auto* f = launcher != nullptr ? launcher->getComponent<rf::Firearm>() : nullptr;
        if (f != nullptr && f->ammoInMagazine + f->reserveAmmo > 0) tapIfActive(kRocketButton);
    }

    // A grenade into a group at throwing range.
    if (s >= 0.4f && group >= 3 && target.distance > 6.0f && target.distance < 25.0f && now >= nextGrenade_ &&
        store != nullptr && store->GetGrenadeCount() > 0 && error < 6.0f) {
        in->setVirtualButton("Grenade", grenadeDown_ = true);
        nextGrenade_ = now + 4.0;
        return;
    }

    if (gun == nullptr) return;
    if (gun->ammoInMagazine <= 0 && !gun->reloading() && gun->reserveAmmo > 0) {
        in->setVirtualButton("Reload", reloadDown_ = true);
        return;
    }
    // Pull when the crosshair is near enough; the tolerance grows with the distance's shrink.
    const float tolerance = std::clamp(2.5f * 10.0f / std::max(target.distance, 1.0f), 1.0f, 6.0f);
    // Shot after shot into the crate in front of it: wait for the enemy to show itself again
    // rather than empty the ammo into cover.
    if (missesOnTarget_ >= kMissesBeforeWaiting) {
        missesOnTarget_ = 0;
        holdFireUntil_ = now + 1.5;
    }
    if (error <= tolerance && now >= nextTrigger_ && now >= holdFireUntil_ && !gun->reloading()) {
        in->setVirtualButton("Fire", fireDown_ = true);
        ++missesOnTarget_;
        nextTrigger_ = now + std::max(static_cast<double>(gun->fireRate), 0.08 + 0.25 * (1.0 - s)) +
                       random.range(0.0f, 0.05f);
    }
}

void BotPlayer::describe(rf::TypeBuilder<BotPlayer>& t) { t.field("skill", &BotPlayer::skill); }
