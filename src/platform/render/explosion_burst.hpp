#pragma once
// ExplosionBurst: put on an explosion effect prefab (a grenade's or barrel's explosionEffect);
// each time its object comes into play it shows a burst at its position (RenderEffects).
// Headless runs show nothing and keep the component as data.

#include "core/component.hpp"
#include "core/math.hpp"
#include "core/reflection.hpp"

namespace rf {

class ExplosionBurst : public Component {
public:
    float radius = 3.0f;                    // metres the fireball swells to
    Vec4 color{1.0f, 0.55f, 0.15f, 1.0f};   // RGBA at the start; it fades to nothing
    float duration = 0.6f;                  // game seconds

    // Shows the burst again now (bound "Burst").
    void Burst();
    // Bursts when the object comes into play.
    void OnActivate() override;
    // Fields and the bound method Burst.
    static void describe(TypeBuilder<ExplosionBurst>& t);
};

}  // namespace rf
