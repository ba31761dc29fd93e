#pragma once
// Enemy_Health: an enemy's hit points and death. So far only the test kill the level
// director uses exists, with the death it runs: the enemy's sequences end, the ragdoll
// (`deadReplacement`) is spawned in its place in the same pose and the enemy removes itself,
// then the death is reported to the director. Damage, health bar and the ragdoll throw come
// with the enemy health work.

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/spawn_template.hpp"

namespace rf {
class SceneObject;
class Transform;
}
class Enemy_Controller;
class Level_Manager;

class Enemy_Health : public rf::Component {
public:
    // This enemy's spawned health-bar panel (may be empty).
    rf::Ref<rf::SceneObject> HealthBarPanel;
    // Current hit points.
    float enemyHealth = 100.0f;
    // Starting hit points, copied from enemyHealth before the first tick.
    float TotalHealth = 0.0f;
    // Behaviour controller on the same object (found before the first tick).
    rf::Ref<Enemy_Controller> EnemyController;
    // Ragdoll body spawned at death; empty: the enemy stays in the scene.
    rf::SpawnTemplate deadReplacement;
    // The spawned ragdoll.
    rf::Ref<rf::SceneObject> dead;
    // Receiver of the death report; found in the scene when empty.
    rf::Ref<Level_Manager> ref_LevelManager;
    // The health bar is being shown.
    bool displayHealth = false;

    // Set-up before the first tick.
    void OnBegin() override;

    // Kills the enemy without damage and reports the death (also when it was already dead).
    void DestoryEnemyForTesting();
    // Stops the enemy and swaps it for its ragdoll.
    void Die();
    // Gives dst src's world pose, then recurses into children of the same name.
    static void CopyTransformsRecurse(rf::Transform& src, rf::Transform& dst);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<Enemy_Health>& t);
};
