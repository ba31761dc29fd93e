#pragma once
// Canvas: the root of a tree of widgets, covering the whole screen. Its children lay out in
// canvas units: a reference resolution (1280 x 720 by default) scaled to the real screen by a
// factor that follows the width (match 0), the height (match 1) or a mix of both, blended in
// log space so that a screen twice as wide and half as high keeps scale 1 at match 0.5.
//
// Draw order: canvases by sortingOrder (higher on top), equal orders in hierarchy order; inside
// a canvas, hierarchy order, later on top. A Canvas under another Canvas lays out like any
// RectTransform and draws as part of the outer one.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "platform/widgets/rect_transform.hpp"

namespace rf {

// The root of a widget tree (see above).
class Canvas : public Component {
public:
    Vec2 referenceResolution{1280.0f, 720.0f};  // canvas units of a screen at scale 1
    float matchWidthOrHeight = 0.0f;            // 0: follow the width, 1: the height; clamped to 0..1
    int sortingOrder = 0;                       // canvases with higher values draw (and hit) on top

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<Canvas>& t);

    // Pixels per canvas unit on a screen of `screen` pixels. A reference resolution that is not
    // positive counts as 1280 x 720 (OnCreate logs it once).
    float scaleFactor(Vec2 screen) const;
    // The frame of the whole canvas on a screen of `screen` pixels (pivot at the centre).
    UiFrame rootFrame(Vec2 screen) const;
    // True when no enabled Canvas stands above this one.
    bool isRootCanvas() const;

    // Logs a reference resolution or match that cannot be used.
    void OnCreate() override;
};

}  // namespace rf
