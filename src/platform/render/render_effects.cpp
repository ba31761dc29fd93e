/*
 * Keeps timed tracers and bursts, and references to panels, for one World. The show functions look
 * the service up and hand it an effect; the add methods drop bad input and stamp the start with
 * game time. Panels are placed late in the frame, and its end clears out what has expired.
 */
#include "platform/render/render_effects.hpp"

#include <algorithm>
#include <cmath>

#include "core/world.hpp"
#include "platform/render/world_panel.hpp"

namespace rf {

float RenderEffects::progress(double start, float seconds, double now) {
    // Written as a negated test so that a NaN duration also counts as expired, like zero.
    if (!(seconds > 0.0f)) return 2.0f;
    // A start later than now gives 0; start 10, seconds 0.5 and now 10.25 give 0.5.
    return static_cast<float>(std::max(0.0, now - start) / seconds);
}

void RenderEffects::addTracer(TracerEffect tracer) {
    if (!isFinite(tracer.from) || !isFinite(tracer.to) || !(tracer.seconds > 0.0f)) return;
    tracer.start = world_.time().gameTime;
    tracers_.push_back(tracer);
}

void RenderEffects::addBurst(BurstEffect burst) {
    if (!isFinite(burst.centre) || !(burst.radius > 0.0f) || !(burst.seconds > 0.0f)) return;
    burst.start = world_.time().gameTime;
    bursts_.push_back(burst);
}

void RenderEffects::addPanel(WorldPanel& panel) {
    for (const auto& p : panels_)
        if (p.get() == &panel) return;
    panels_.emplace_back(&panel);
}

void RenderEffects::placePanels() {
    for (const auto& p : panels_)
        if (WorldPanel* panel = p.get(); panel != nullptr && panel->isActiveAndEnabled()) panel->place();
}

void RenderEffects::onLateFrame(World&) { placePanels(); }

void RenderEffects::onFrameEnd(World& world) {
    const double now = world.time().gameTime;
    std::erase_if(tracers_, [&](const TracerEffect& t) { return progress(t.start, t.seconds, now) >= 1.0f; });
    std::erase_if(bursts_, [&](const BurstEffect& b) { return progress(b.start, b.seconds, now) >= 1.0f; });
    // A panel switched off is forgotten like a destroyed one, so it must go through addPanel again
    // to follow its target. The null test comes first because the second one dereferences.
    std::erase_if(panels_, [](const Ref<WorldPanel>& p) { return p.get() == nullptr || !p->isActiveAndEnabled(); });
}

void RenderEffects::onSceneUnloading(World&) {
    // Only the timed effects go here; panels_ is left to onFrameEnd.
    tracers_.clear();
    bursts_.clear();
}

RenderEffects& installRenderEffects(World& world) {
    if (RenderEffects* existing = world.service<RenderEffects>()) return *existing;
    return world.addService(std::make_unique<RenderEffects>(world));
}

void showTracer(World& world, const Vec3& from, const Vec3& to) {
    if (RenderEffects* fx = world.service<RenderEffects>()) fx->addTracer(TracerEffect{from, to});
}

void showBurst(World& world, const Vec3& centre, float radius, const Vec4& color, float seconds) {
    if (RenderEffects* fx = world.service<RenderEffects>()) {
        BurstEffect b;
        b.centre = centre;
        b.radius = radius;
        b.color = color;
        b.seconds = seconds;
        fx->addBurst(b);
    }
}

}  // namespace rf
