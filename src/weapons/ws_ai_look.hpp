#pragma once
// WS_AILook: turns an armed object toward the nearest tagged target within Distance and fires a
// launcher of its WS_WeaponController (picked at random per target) while it faces the target
// (dot above 0.9). A new target is chosen every 3 seconds, or when the current one is gone.

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"

class WS_WeaponController;

class WS_AILook : public rf::Component {
public:
    // Tags of targets.
    std::vector<std::string> TargetTag{"Enemy"};
    // Search radius.
    float Distance = 1000.0f;

    // The target being aimed at (may be empty).
    rf::SceneObject* currentTarget() const { return target.get(); }

    // Finds the weapon controller.
    void OnBegin() override;
    // Aims and fires, or searches.
    void OnTick() override;

    // Fields for content and the console.
    static void describe(rf::TypeBuilder<WS_AILook>& t);

private:
    void aimAndFire();
    void search();

    int indexWeapon = 0;                  // launcher chosen for the current target
    rf::Ref<rf::SceneObject> target;      // the current target
    rf::Ref<WS_WeaponController> weapon;  // on the same object
    float timeAIattack = 0.0f;            // time the target was chosen
};
