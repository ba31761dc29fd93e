#pragma once
// Enemy_Health: an enemy's hit points, floating health bar and death, on the enemy's root
// with its controller and hub. Hits arrive from the hit volumes (Enemy_DamageHandler) with a
// hit-reaction name. Each accepted hit plays `dieSound`, raises EventEnemyHit and shows the
// bar for 1.5 s after the latest hit, placed at the main camera's screen point above the
// enemy. The killing hit (health <= 0) hides the bar, runs Die and reports the death to the
// Level_Manager once: later hits, in the same frame too, are ignored.
//
// Die stops the controller (its NavAgent and every sequence) and the muzzle flash, spawns the
// ragdoll (`deadReplacement`) in the enemy's pose (children matched by name), throws it away
// from the attacker, hands it to its BodyRemoval and destroys the enemy. Without a ragdoll
// the enemy stays where it fell, stopped.
//
// Content faults (no controller, canvas or panel template; a panel without a second child
// carrying an Image) log one line naming the enemy and skip the step that needs them.

#include <string>

#include "core/math.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/spawn_template.hpp"
#include "platform/audio/audio.hpp"
#include "platform/fps/fps.hpp"
#include "platform/physics/physics.hpp"
#include "platform/widgets/widgets.hpp"

namespace rf {
class SceneObject;
class Transform;
}
class Enemy_Controller;
class Enemy_Master;
class Level_Manager;

class Enemy_Health : public rf::Component {
public:
    // Seconds the bar stays after the latest hit.
    static constexpr float kBarTime = 1.5f;

    rf::Ref<rf::SceneObject> MainCanvas;      // screen-space canvas that holds health bars
    rf::SpawnTemplate EnemyHealthObj;         // health-bar panel; its child 1 carries the fill Image
    rf::Ref<rf::SceneObject> HealthBarPanel;  // this enemy's spawned panel
    float healthPanelOffset = 0.15f;          // height of the bar above the enemy's origin
    rf::Ref<rf::Image> HealthBar;             // fill image of the panel (1 = full health)
    rf::Ref<Enemy_Master> enemyMaster;        // the enemy's hub
    float enemyHealth = 100.0f;               // current hit points (content sets the start)
    float TotalHealth = 0.0f;                 // starting hit points, copied before the first tick
    rf::Ref<Enemy_Controller> EnemyController;  // behaviour controller on the same object
    rf::SpawnTemplate deadReplacement;        // ragdoll spawned at death; empty: the enemy stays
    rf::Ref<rf::SceneObject> dead;            // the spawned ragdoll
    rf::AudioClip dieSound;                   // played once on every accepted hit
    rf::Ref<rf::BodyRemoval> RemoveBodyComponent;  // the ragdoll's body removal, if any
    bool removeBody = false;                  // remove the ragdoll after bodyStayTime
    float bodyStayTime = 15.0f;               // seconds the ragdoll stays before removal
    rf::Vec3 attackerPos2{0.0f};              // attacker position of the latest accepted hit
    rf::Vec3 attackDir2{0.0f};                // attack direction of the latest accepted hit
    int raymask = static_cast<int>(rf::layerBit(rf::kEnemyHitLayer));  // layers of the death sphere cast
    rf::Ref<Level_Manager> ref_LevelManager;  // receiver of the death report; found when empty
    rf::Ref<rf::AudioSource> audioSource;     // audio source on the same object (may be missing)
    bool displayHealth = false;               // the bar is being shown
    float disalbeHealth = kBarTime;           // seconds left before the shown bar hides

    // Finds its companions and the director, spawns the health bar.
    void OnBegin() override;
    // Keeps the shown bar above the enemy and hides it kBarTime after the latest hit.
    void OnLateTick() override;

    // A hit of `damage` with reaction `Hit`; attacker, isPlayer, isExplosion, hitBody and
    // bodyForce are accepted and not used.
    void ApplyDamage(float damage, const std::string& Hit, rf::Vec3 attackDir, rf::Vec3 attackerPos,
                     rf::Ref<rf::SceneObject> attacker, bool isPlayer, bool isExplosion,
                     rf::Ref<rf::RigidBody> hitBody = {}, float bodyForce = 0.0f);
    // Kills the enemy without damage and reports the death (also when it was already dead).
    void DestoryEnemyForTesting();
    // Stops the enemy and swaps it for its ragdoll, thrown away from the latest attacker.
    void Die();
    // Gives dst src's world pose, then recurses into dst's children that have a namesake in src.
    static void CopyTransformsRecurse(rf::Transform& src, rf::Transform& dst);

    // The enemy is still alive.
    bool isAlive() const { return enemyHealth > 0.0f; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<Enemy_Health>& t);

private:
    // Bound "ApplyDamage": a hit from the object at `attackerPath` (shot) or a blast centred there.
    void applyFromConsole(float damage, const std::string& Hit, const std::string& attackerPath, bool isExplosion);
    // Bound "CopyTransformsRecurse": the objects by world path.
    void copyPoseByPath(const std::string& srcPath, const std::string& dstPath);
    void reportDeath();
    void throwRagdoll(rf::SceneObject& body);
    Level_Manager* director();
};
