/*
 * Turns each activation into one showBurst call with the current position, radius, colour and
 * duration; showBurst copies them into an effect, so later edits change only later bursts.
 */
#include "platform/render/explosion_burst.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/render/render_effects.hpp"

namespace rf {

void ExplosionBurst::Burst() { showBurst(world(), transform().position(), radius, color, duration); }

void ExplosionBurst::OnActivate() { Burst(); }

void ExplosionBurst::describe(TypeBuilder<ExplosionBurst>& t) {
    t.field("radius", &ExplosionBurst::radius);
    t.field("color", &ExplosionBurst::color);
    t.field("duration", &ExplosionBurst::duration);
    t.method("Burst", &ExplosionBurst::Burst);
}

}  // namespace rf
