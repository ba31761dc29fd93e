#pragma once
// RenderFrame: what one frame draws, gathered from a World without any graphics library, so
// the same gathering serves the GL backend, the benchmark and the tests.
//
// Gathering walks the active objects in hierarchy order and takes every active, enabled
// MeshRenderer at its object's world matrix; items whose colour alpha is below 1 are kept apart
// (drawn after the opaque ones, farthest first). The view comes from the current Camera
// (Camera::current): its world pose, vertical field of view, near and far planes, with the
// screen's aspect ratio; with no camera the frame has no view and only the clear colour shows.
// The light is the first active DirectionalLight; without one a default light is used.
// RenderEffects' tracers and bursts join the transparent items.

#include <string>
#include <vector>

#include "core/math.hpp"

namespace rf {

class World;

// The scene's sun, ambient term and fog, as the shader takes them.
struct FrameLight {
    Vec3 direction{0.3f, -0.8f, 0.5f};  // where the light travels, unit length
    Vec3 color{1.0f, 0.96f, 0.9f};      // already multiplied by the intensity
    Vec3 ambient{0.35f, 0.37f, 0.42f};
    Vec3 fogColor{0.62f, 0.68f, 0.74f}; // also the clear colour
    float fogStart = 40.0f;
    float fogEnd = 160.0f;              // fog is off when end <= start
};

// One mesh to draw.
struct DrawItem {
    Mat4 model{1.0f};
    const std::string* mesh = nullptr;     // primitive or manifest mesh name
    const std::string* texture = nullptr;  // PNG path under content, or empty
    Vec4 color{1.0f};
    bool unlit = false;
    float depth = 0.0f;                    // distance from the eye, for sorting transparent items
};

struct RenderFrame {
    int width = 0;   // pixels
    int height = 0;
    bool hasView = false;  // a camera was found
    Mat4 view{1.0f};        // world to GL eye space (looking down -Z)
    Mat4 projection{1.0f};
    Vec3 eye{0.0f};
    FrameLight light;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;  // sorted farthest first

    // Empties the item lists, keeping their memory.
    void clear();
};

// Fills `out` with what `world` shows on a screen of `width` x `height` pixels.
void gatherFrame(World& world, int width, int height, RenderFrame& out);

// The view matrix of a camera at `position` with `rotation` (engine axes: +Z forward) for GL,
// whose eye looks down -Z.
Mat4 viewMatrix(const Vec3& position, const Quat& rotation);

}  // namespace rf
