/*
 * Turns anchors, pivot and offsets into frames on the screen. frameOf climbs the parents until an
 * enabled root Canvas or the top of the hierarchy supplies a frame; on the way back each
 * RectTransform lays itself out in its parent's frame through layoutIn. setScreenPosition runs the
 * same formula backwards. Frames are computed anew on each call, so they follow field changes at
 * once.
 */
#include "platform/widgets/rect_transform.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/widgets/canvas.hpp"
#include "platform/widgets/ui.hpp"

namespace rf {

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
}

UiFrame RectTransform::layoutIn(const UiFrame& parent, Vec2 localScale) const {
    const Vec2 parentMin = parent.local.min();
    const Vec2 parentSize = parent.local.size();
    const Vec2 cornerMin = parentMin + parentSize * anchorMin;
    const Vec2 cornerMax = parentMin + parentSize * anchorMax;
    const Vec2 size = (cornerMax - cornerMin) + sizeDelta;
    const Vec2 pivotPosition = cornerMin + (cornerMax - cornerMin) * pivot + anchoredPosition;
    UiFrame f;
    // pivotPosition counts parent units from the parent's pivot: parent origin (640, 360), scale 2
    // and position (10, 0) give (660, 360).
    f.origin = parent.origin + parent.scale * pivotPosition;
    f.scale = parent.scale * localScale;
    // Pivot (0.5, 0) and size (100, 40) give a rectangle from x -50 to 50 and y 0 to 40.
    f.local = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return f;
}

UiFrame RectTransform::screenFrame(Vec2 screen) {
    UiFrame f;
    f.origin = screen * 0.5f;
    f.local = Rect{-screen.x * 0.5f, -screen.y * 0.5f, screen.x, screen.y};
    return f;
}

UiFrame RectTransform::frameOf(const SceneObject& object, Vec2 screen) {
    if (const Canvas* c = object.getComponent<Canvas>(); c != nullptr && c->enabled() && c->isRootCanvas())
        return c->rootFrame(screen);
    const UiFrame parent = object.parent() ? frameOf(*object.parent(), screen) : screenFrame(screen);
    if (const RectTransform* rt = object.getComponent<RectTransform>())
        return rt->layoutIn(parent, Vec2(object.transform().localScale()));
    return parent;
}

UiFrame RectTransform::frameOf(const SceneObject& object) {
    return frameOf(object, Ui::screenSizeOf(object.world()));
}

UiFrame RectTransform::frame() const { return frameOf(object()); }

void RectTransform::setScreenPosition(Vec2 screenPoint) {
    const Vec2 screen = Ui::screenSizeOf(world());
    const SceneObject* parentObject = object().parent();
    const UiFrame parent = parentObject ? frameOf(*parentObject, screen) : screenFrame(screen);
    // The conversion back to parent units below divides by this scale.
    if (parent.scale.x == 0.0f || parent.scale.y == 0.0f) return;
    const Vec2 pivotPosition = (screenPoint - parent.origin) / parent.scale;
    const Vec2 cornerMin = parent.local.min() + parent.local.size() * anchorMin;
    const Vec2 cornerMax = parent.local.min() + parent.local.size() * anchorMax;
    // layoutIn adds anchoredPosition to the anchor reference point, so subtracting that point
    // leaves the offset to store.
    anchoredPosition = pivotPosition - (cornerMin + (cornerMax - cornerMin) * pivot);
}

}  // namespace rf
