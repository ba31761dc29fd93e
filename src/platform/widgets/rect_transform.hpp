#pragma once
// RectTransform: the layout of a widget inside its parent's rectangle.
//
// The parent rectangle comes from the nearest ancestor with a RectTransform or a root Canvas
// (objects without either pass their parent's rectangle through). In parent units:
//   anchor corners  = parent rect min + parent size * anchorMin (and anchorMax)
//   size            = (anchor max corner - anchor min corner) + sizeDelta
//   pivot position  = lerp(anchor min corner, anchor max corner, pivot) + anchoredPosition
// The object's Transform local scale (x, y) scales the rectangle about its pivot; its local
// position and rotation are not used (widgets stay axis-aligned). Screen rectangles are in
// pixels from the bottom-left corner: canvas units times the canvas scale factor.
// A RectTransform with no Canvas above it lays out against the whole screen at scale 1.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "platform/widgets/rect.hpp"

namespace rf {

class SceneObject;

// Where a widget stands on screen: the screen position of its pivot, the pixels per local unit
// on each axis, and its rectangle in local units relative to the pivot.
struct UiFrame {
    Vec2 origin{0.0f};
    Vec2 scale{1.0f};
    Rect local;
    // The rectangle in screen pixels.
    Rect screen() const { return Rect::fromCorners(origin + scale * local.min(), origin + scale * local.max()); }
};

// The layout component of a widget (see above).
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};      // parent-relative corner, 0..1 per axis
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};          // own-relative point that anchoredPosition places
    Vec2 anchoredPosition{0.0f};     // pivot offset from the anchor reference point, parent units
    Vec2 sizeDelta{100.0f, 100.0f};  // size beyond the anchors' span, parent units

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<RectTransform>& t);

    // The layout of this widget within a parent frame; `localScale` is the object's local scale.
    UiFrame layoutIn(const UiFrame& parent, Vec2 localScale) const;
    // This widget's frame on the current screen (see Ui for the screen size).
    UiFrame frame() const;
    // The rectangle in local units, relative to the pivot.
    Rect rect() const { return frame().local; }
    // The rectangle in screen pixels (bottom-left origin).
    Rect screenRect() const { return frame().screen(); }
    // Screen position of the pivot.
    Vec2 screenPosition() const { return frame().origin; }
    // Moves the pivot onto a screen point by changing anchoredPosition (as for a health bar
    // placed over an enemy). A parent frame of zero scale leaves the position unchanged.
    void setScreenPosition(Vec2 screenPoint);

    // The frame of any object on the current screen: its RectTransform's frame, the root frame
    // of a root Canvas, or its parent's frame when it has neither.
    static UiFrame frameOf(const SceneObject& object);
    // Same, for a screen of `screen` pixels.
    static UiFrame frameOf(const SceneObject& object, Vec2 screen);
    // The whole screen at scale 1, pivot at its centre.
    static UiFrame screenFrame(Vec2 screen);
};

}  // namespace rf
