/*
 * Holds an enemy's hit points and takes it from a hit to its ragdoll. ApplyDamage lowers the
 * health, starts the bar that OnLateTick keeps above the enemy and, on the killing hit, runs Die
 * and then reportDeath. Die stops the controller, spawns and poses the ragdoll and throws it using
 * the attack position and direction stored by the latest hit. OnBegin has to come before the hits,
 * since it records the full health and finds the components they use.
 */
#include "enemy/enemy_health.hpp"

#include <cmath>

#include "core/log.hpp"
#include "core/object.hpp"
#include "core/world.hpp"
#include "enemy/enemy_controller.hpp"
#include "enemy/enemy_master.hpp"
#include "mission/level_manager.hpp"
#include "platform/render/render.hpp"

namespace {

constexpr float kThrowImpulse = 10.0f;     // impulse of the death throw
constexpr float kThrowCastRadius = 0.2f;   // sphere cast that finds the body part shot
constexpr float kThrowCastRange = 750.0f;

// Every component T in `root`'s hierarchy, inactive objects included.
template <class T>
std::vector<T*> allIn(rf::SceneObject& root) {
    return root.getComponentsInChildren<T>(true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// set-up and the health bar

void Enemy_Health::OnBegin() {
    const std::string self = object().path();
    // Taken before any hit, as the full value the bar's fill is measured against.
    TotalHealth = enemyHealth;
    EnemyController = object().getComponent<Enemy_Controller>();
    if (!EnemyController) world().log().write("Enemy_Health: " + self + " has no Enemy_Controller; death cannot stop it");
    RemoveBodyComponent = object().getComponent<rf::BodyRemoval>();
    if (!ref_LevelManager) ref_LevelManager = world().findObjectOfType<Level_Manager>();
    audioSource = object().getComponent<rf::AudioSource>();
    enemyMaster = object().getComponent<Enemy_Master>();
    if (!enemyMaster) world().log().write("Enemy_Health: " + self + " has no Enemy_Master; hit reactions go unheard");

    // What hits and death need has been looked up by now, so the early returns below cost the
    // enemy only its bar.
    if (EnemyHealthObj.empty() || !MainCanvas) {
        world().log().write("Enemy_Health: " + self + " needs MainCanvas and EnemyHealthObj for its health bar; it has none");
        return;
    }
    rf::SceneObject* panel = world().spawn(EnemyHealthObj, MainCanvas.get());
    if (panel == nullptr) {
        world().log().write("Enemy_Health: " + self + ": its health-bar template \"" + EnemyHealthObj.path() +
                            "\" did not spawn; it has no health bar");
        return;
    }
    HealthBarPanel = panel;
    rf::Transform& t = panel->transform();
    // The fill image is expected on the second child, index 1. Without it the panel still appears
    // on a hit, but its fill never changes.
    rf::Image* fill = t.childCount() > 1 ? t.child(1).object().getComponent<rf::Image>() : nullptr;
    if (fill == nullptr)
        world().log().write("Enemy_Health: " + self + ": its health-bar panel has no Image on its second child");
    HealthBar = fill;
    if (fill != nullptr) fill->setFillAmount(1.0f);
    panel->setActive(false);  // shown on the first hit
}

void Enemy_Health::OnLateTick() {
    if (!displayHealth) return;
    // Each hit that counts sets this timer back to kBarTime, so the bar stays up while hits keep
    // coming.
    disalbeHealth -= world().time().deltaTime;
    rf::SceneObject* panel = HealthBarPanel.get();
    if (panel != nullptr) {
        panel->setActive(true);
        const rf::Camera* camera = rf::Camera::main(world());
        auto* rect = panel->getComponent<rf::RectTransform>();
        if (camera != nullptr && rect != nullptr) {
            // The offset is added in world units before projection, so the bar follows a point
            // above the enemy and not a fixed distance on screen.
            const rf::Vec3 above = transform().position() + rf::Vec3(0.0f, healthPanelOffset, 0.0f);
            const rf::Vec3 screen = camera->worldToScreenPoint(above);
            rect->setScreenPosition(rf::Vec2(screen.x, screen.y));
        }
    }
    if (disalbeHealth <= 0.0f) {
        // Refilled so that a showing started through the bound displayHealth field, without
        // ApplyDamage, also gets its full time.
        disalbeHealth = kBarTime;
        if (panel != nullptr) panel->setActive(false);
        displayHealth = false;
    }
}

// ---------------------------------------------------------------------------------------------
// hits and death

void Enemy_Health::ApplyDamage(float damage, const std::string& Hit, rf::Vec3 attackDir, rf::Vec3 attackerPos,
                               rf::Ref<rf::SceneObject> /*attacker*/, bool /*isPlayer*/, bool /*isExplosion*/,
                               rf::Ref<rf::RigidBody> /*hitBody*/, float /*bodyForce*/) {
    if (enemyHealth <= 0.0f) return;  // already dead: one death per enemy
    displayHealth = true;
    disalbeHealth = kBarTime;
    enemyHealth -= damage;
    // A full health of 100 and a first hit of 30 give a fill of 0.7. The test on TotalHealth
    // avoids a division by zero.
    if (rf::Image* bar = HealthBar.get(); bar != nullptr && TotalHealth > 0.0f) bar->setFillAmount(enemyHealth / TotalHealth);
    // Plays on each hit that passes the guard at the top, the killing one included.
    if (rf::AudioSource* source = audioSource.get(); source != nullptr && !dieSound.empty()) source->playOneShot(dieSound);
    // Raised once the health is lowered and before any death, so listeners run while the
    // controller has not yet been stopped by Die.
    if (Enemy_Master* hub = enemyMaster.get()) hub->CallEventEnemyHit(Hit);
    // Both values must be stored before Die, because throwRagdoll reads them to aim its cast and
    // its push.
    attackerPos2 = attackerPos;
    attackDir2 = attackDir;
    if (enemyHealth <= 0.0f) {
        // Without a ragdoll the enemy object outlives its death, so the flag is cleared to keep
        // OnLateTick from working on the destroyed panel.
        displayHealth = false;
        if (rf::SceneObject* panel = HealthBarPanel.get()) world().destroy(panel);
        Die();
        reportDeath();
    }
}

void Enemy_Health::applyFromConsole(float damage, const std::string& Hit, const std::string& attackerPath,
                                    bool isExplosion) {
    rf::SceneObject* attacker = attackerPath.empty() ? nullptr : world().find(attackerPath);
    if (!attackerPath.empty() && attacker == nullptr)
        world().log().write("Enemy_Health: no attacker at \"" + attackerPath + "\"; the hit comes from the enemy itself");
    const rf::Vec3 self = transform().position();
    const rf::Vec3 from = attacker ? attacker->transform().position() : self;
    const rf::Vec3 to = self - from;
    const rf::Vec3 dir = isExplosion || glm::length(to) < 1e-6f ? rf::Vec3(0.0f) : glm::normalize(to);
    // A shooter counts as the player by its tag here, while the hit volume's console entry takes
    // that as an argument.
    const bool byPlayer = attacker != nullptr && attacker->compareTag("Player");
    ApplyDamage(damage, Hit, dir, from, rf::Ref<rf::SceneObject>(attacker), byPlayer, isExplosion);
}

// Runs the death steps without a hit: enemyHealth keeps its value, and the throw uses the attack
// stored by the last real hit.
void Enemy_Health::DestoryEnemyForTesting() {
    displayHealth = false;
    if (rf::SceneObject* panel = HealthBarPanel.get()) world().destroy(panel);
    Die();
    reportDeath();
}

void Enemy_Health::Die() {
    // Stopping comes first because the enemy may stay in the scene, where its running sequences
    // would go on moving and firing it. The flash is switched off as death can fall in the middle
    // of a shot.
    if (Enemy_Controller* controller = EnemyController.get()) {
        controller->Stop();
        if (rf::SceneObject* flash = controller->BulletMuzzle.get())
            if (auto* r = flash->getComponent<rf::MeshRenderer>()) r->setEnabled(false);
    }
    if (deadReplacement.empty()) return;  // no ragdoll: the enemy stays where it fell

    rf::Transform& self = transform();
    rf::SceneObject* body = world().spawn(deadReplacement, self.position(), self.rotation());
    if (body == nullptr) {
        world().log().write("Enemy_Health: " + object().path() + ": its ragdoll \"" + deadReplacement.path() +
                            "\" did not spawn; the body stays where it fell");
        return;
    }
    dead = body;
    // From here on the reference means the ragdoll's own removal component, replacing the one
    // OnBegin found on the living enemy, so the stay time applies to the body left behind.
    RemoveBodyComponent = body->getComponentInChildren<rf::BodyRemoval>(true);
    // The pose has to be copied before the throw, since the cast looks for the body part at the
    // place where the living enemy had it.
    CopyTransformsRecurse(self, body->transform());
    throwRagdoll(*body);
    if (rf::BodyRemoval* removal = RemoveBodyComponent.get()) {
        if (removeBody) {
            removal->setEnabled(true);
            removal->enableRemoval(bodyStayTime);
        } else {
            removal->setEnabled(false);
        }
    }
    // Comes last because the pose and the throw still read this object. It only goes at the end of
    // the frame, so the caller can still run reportDeath after Die returns.
    world().destroy(&object());
}

// Pushes the one body part the attack strikes or, failing that, each rigid body of the ragdoll
// away from the attacker.
void Enemy_Health::throwRagdoll(rf::SceneObject& body) {
    // The living body goes at the end of the frame; its hit volumes must not catch the cast.
    for (rf::Collider* c : allIn<rf::Collider>(object())) c->setEnabled(false);
    rf::PhysicsWorld* physics = world().service<rf::PhysicsWorld>();
    std::optional<rf::RaycastHit> hit;
    // A blast carries a zero direction, which cannot be normalized or cast along, so it skips the
    // cast and ends in the general push below.
    if (physics != nullptr && glm::length(attackDir2) > 1e-6f) {
        // The ragdoll was spawned and posed in this same frame; the cast needs the physics side
        // brought up to those new positions.
        physics->syncTransforms();
        hit = physics->sphereCast(attackerPos2, kThrowCastRadius, glm::normalize(attackDir2), kThrowCastRange,
                                  static_cast<rf::LayerMask>(raymask));
    }
    rf::RigidBody* struck = hit ? hit->rigidBody.get() : nullptr;
    if (struck != nullptr && attackDir2.x != 0.0f) {
        struck->addForce(attackDir2 * kThrowImpulse, rf::ForceMode::Impulse);
        world().log().write("apply damage force to NPC ragdoll");
        return;
    }
    world().log().write("else damage force to NPC ragdoll");
    const rf::Vec3 away = transform().position() - attackerPos2;
    // An attacker at the origin and an enemy at (0, 0, 5) give a push of (0, 0, 10), applied in
    // full to each rigid body. If both stand at the same point, the push is zero.
    const rf::Vec3 push = glm::length(away) > 1e-6f ? glm::normalize(away) * kThrowImpulse : rf::Vec3(0.0f);
    for (rf::RigidBody* rb : allIn<rf::RigidBody>(body)) rb->addForce(push, rf::ForceMode::Impulse);
}

// Walks the target's tree and matches children by name, so sibling order may differ between the
// two. The parent is placed before its children because moving it afterwards would carry them off
// their copied world poses. A target child without a namesake gets no pose of its own and is not
// searched further; among equal names the first one in the source is used.
void Enemy_Health::CopyTransformsRecurse(rf::Transform& src, rf::Transform& dst) {
    dst.setPositionAndRotation(src.position(), src.rotation());
    for (std::size_t i = 0; i < dst.childCount(); ++i) {
        rf::Transform& c = dst.child(i);
        for (std::size_t j = 0; j < src.childCount(); ++j)
            if (src.child(j).object().name() == c.object().name()) {
                CopyTransformsRecurse(src.child(j), c);
                break;
            }
    }
}

void Enemy_Health::copyPoseByPath(const std::string& srcPath, const std::string& dstPath) {
    rf::SceneObject* src = world().find(srcPath);
    rf::SceneObject* dst = world().find(dstPath);
    if (src == nullptr || dst == nullptr) {
        // When both paths fail, the source is the one named.
        world().log().write("Enemy_Health: CopyTransformsRecurse needs two objects; \"" +
                            (src == nullptr ? srcPath : dstPath) + "\" is not one");
        return;
    }
    CopyTransformsRecurse(src->transform(), dst->transform());
}

void Enemy_Health::reportDeath() {
    if (Level_Manager* lm = director()) lm->EnemyDead();
    else world().log().write("Enemy_Health: " + object().path() + " found no Level_Manager to report its death to");
}

// Looks again while the reference is empty, so a Level_Manager that appeared after OnBegin still
// gets the death report.
Level_Manager* Enemy_Health::director() {
    if (!ref_LevelManager) ref_LevelManager = world().findObjectOfType<Level_Manager>();
    return ref_LevelManager.get();
}

void Enemy_Health::describe(rf::TypeBuilder<Enemy_Health>& t) {
    using H = Enemy_Health;
    t.field("MainCanvas", &H::MainCanvas);
    t.field("EnemyHealthObj", &H::EnemyHealthObj);
    t.field("HealthBarPanel", &H::HealthBarPanel);
    t.field("healthPanelOffset", &H::healthPanelOffset);
    t.field("HealthBar", &H::HealthBar);
    t.field("enemyMaster", &H::enemyMaster);
    t.field("enemyHealth", &H::enemyHealth);
    t.field("TotalHealth", &H::TotalHealth);
    t.field("EnemyController", &H::EnemyController);
    t.field("deadReplacement", &H::deadReplacement);
    t.field("dead", &H::dead);
    t.field("dieSound", &H::dieSound);
    t.field("RemoveBodyComponent", &H::RemoveBodyComponent);
    t.field("removeBody", &H::removeBody);
    t.field("bodyStayTime", &H::bodyStayTime);
    t.field("attackerPos2", &H::attackerPos2);
    t.field("attackDir2", &H::attackDir2);
    t.field("raymask", &H::raymask);
    t.field("ref_LevelManager", &H::ref_LevelManager);
    t.field("audioSource", &H::audioSource);
    t.field("displayHealth", &H::displayHealth);
    t.field("disalbeHealth", &H::disalbeHealth);
    // Bound to the variant taking an object path, from which it works out the direction and origin
    // that ApplyDamage expects.
    t.method("ApplyDamage", &H::applyFromConsole);
    t.method("DestoryEnemyForTesting", &H::DestoryEnemyForTesting);
    // Called by itself this stops the enemy and makes the ragdoll, but neither removes the health
    // bar nor reports the death; DestoryEnemyForTesting does both.
    t.method("Die", &H::Die);
    t.method("CopyTransformsRecurse", &H::copyPoseByPath);
    t.method("IsAlive", &H::isAlive);
}
