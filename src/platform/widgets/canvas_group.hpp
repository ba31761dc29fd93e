#pragma once
// CanvasGroup: fades and gates a whole subtree of widgets. Its effect is inherited: a widget's
// alpha is the product of every group above it (its own object included), it is interactable
// only when every group above allows interaction, and taps reach it only when every group
// above blocks raycasts. A group with ignoreParentGroups stops the walk upwards. Disabled
// groups and groups on inactive objects have no effect.
//
// As usual in UI toolkits: a group with blocksRaycasts false lets taps pass through to
// whatever lies below; a group with interactable false still catches taps (its buttons do
// nothing) unless it also stops blocking raycasts.

#include "core/component.hpp"
#include "core/reflection.hpp"

namespace rf {

class SceneObject;

// What the groups above a widget allow.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool operator==(const GroupState&) const = default;
};

// Fades and gates the widgets below it (see above).
class CanvasGroup : public Component {
public:
    bool interactable = true;         // buttons and sliders below react to the player
    bool blocksRaycasts = true;       // widgets below can be hit by taps
    bool ignoreParentGroups = false;  // groups above this one are not consulted

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<CanvasGroup>& t);

    // Opacity multiplied into every widget below, 0..1.
    float alpha() const { return alpha_; }
    // Clamped to 0..1; NaN counts as 1 with a log line.
    void setAlpha(float a);

    // `parent` combined with this group (when it is active and enabled).
    GroupState combine(const GroupState& parent) const;
    // True when this group stops the upward walk.
    bool stopsInheritance() const { return isActiveAndEnabled() && ignoreParentGroups; }
    // The combined effect of every group on `object` and its ancestors.
    static GroupState stateAt(const SceneObject& object);

private:
    float alpha_ = 1.0f;
};

}  // namespace rf
