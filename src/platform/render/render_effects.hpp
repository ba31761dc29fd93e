#pragma once
// RenderEffects: the short-lived things the renderer draws that are not scene objects (bullet
// tracers, explosion bursts), and the world-space widget panels it keeps over their targets.
// Only the window installs it; without it showTracer and showBurst return at once and panels
// stay where their layout puts them, so headless runs pay nothing.
//
// Effects live on game time: they freeze while the time scale is 0 and end `seconds` after
// they were shown. Expired ones are dropped at the end of each frame; a scene change drops all.

#include <vector>

#include "core/math.hpp"
#include "core/ref.hpp"
#include "core/service.hpp"

namespace rf {

class World;
class WorldPanel;

// A streak from a shot's muzzle to where it ended.
struct TracerEffect {
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    Vec4 color{1.0f, 0.9f, 0.55f, 1.0f};
    double start = 0.0;     // game time shown
    float seconds = 0.06f;  // how long it shows
};

// A ball of fire that swells to `radius` and fades.
struct BurstEffect {
    Vec3 centre{0.0f};
    float radius = 3.0f;
    Vec4 color{1.0f, 0.55f, 0.15f, 1.0f};
    double start = 0.0;
    float seconds = 0.6f;
};

class RenderEffects final : public Service {
public:
    explicit RenderEffects(World& world) : world_(world) {}

    // Adds a tracer or a burst starting now (non-finite points and non-positive durations
    // are dropped).
    void addTracer(TracerEffect tracer);
    void addBurst(BurstEffect burst);
    const std::vector<TracerEffect>& tracers() const { return tracers_; }
    const std::vector<BurstEffect>& bursts() const { return bursts_; }
    // 0..1 through an effect's life at game time `now` (above 1: expired).
    static float progress(double start, float seconds, double now);

    // Panels follow their targets from here on (WorldPanel calls this when it activates).
    void addPanel(WorldPanel& panel);
    // Moves every live panel over its target.
    void placePanels();

    // Places the panels after the frame's late updates, before the widgets draw.
    void onLateFrame(World&) override;
    // Drops expired effects and panels that are gone.
    void onFrameEnd(World&) override;
    // A new scene starts with no effects.
    void onSceneUnloading(World&) override;

private:
    World& world_;
    std::vector<TracerEffect> tracers_;
    std::vector<BurstEffect> bursts_;
    std::vector<Ref<WorldPanel>> panels_;
};

// Adds RenderEffects to `world` (or returns the one already there).
RenderEffects& installRenderEffects(World& world);

// Shows a tracer from `from` to `to` when a renderer runs; otherwise does nothing.
void showTracer(World& world, const Vec3& from, const Vec3& to);
// Shows an explosion burst when a renderer runs; otherwise does nothing.
void showBurst(World& world, const Vec3& centre, float radius, const Vec4& color, float seconds);

}  // namespace rf
