/*
 * Works out how canvas units map to screen pixels. rootFrame() builds on scaleFactor(), which
 * replaces unusable settings at every call without logging; OnCreate() reports them but leaves the
 * fields as they are.
 */
#include "platform/widgets/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"

namespace rf {

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::OnCreate() {
    // The negated form also catches NaN, since comparisons with NaN are false.
    if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f))
        world().log().write("widgets: " + object().path() + ": Canvas referenceResolution must be positive; using 1280 x 720");
    if (!(matchWidthOrHeight >= 0.0f && matchWidthOrHeight <= 1.0f))
        world().log().write("widgets: " + object().path() + ": Canvas matchWidthOrHeight must be within 0..1; clamped");
}

float Canvas::scaleFactor(Vec2 screen) const {
    Vec2 ref = referenceResolution;
    if (!(ref.x > 0.0f && ref.y > 0.0f)) ref = {1280.0f, 720.0f};
    if (!(screen.x > 0.0f && screen.y > 0.0f)) return 1.0f;
    const float match = std::isnan(matchWidthOrHeight) ? 0.0f : std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / ref.x);
    const float logHeight = std::log2(screen.y / ref.y);
    // A 2560 x 720 screen on a 1280 x 720 reference has logs 1 and 0; match 0.5 blends them to
    // 0.5, a scale of about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UiFrame Canvas::rootFrame(Vec2 screen) const {
    const float s = scaleFactor(screen);
    // At 2560 x 1440 and scale 2 the canvas measures 1280 x 720 units, so local starts at (-640,
    // -360).
    const Vec2 size = screen / s;
    UiFrame f;
    f.origin = screen * 0.5f;
    f.scale = Vec2(s);
    f.local = Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    return f;
}

bool Canvas::isRootCanvas() const {
    for (const SceneObject* o = object().parent(); o != nullptr; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>(); c != nullptr && c->enabled()) return false;
    return true;
}

}  // namespace rf
