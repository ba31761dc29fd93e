/*
 * Folds the groups on a widget and its ancestors into one GroupState. stateAt() walks from the
 * widget upwards and passes the running state through combine(), starting from full alpha with
 * everything allowed.
 */
#include "platform/widgets/canvas_group.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"

namespace rf {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    // Writing the property does not go through setAlpha(): NaN becomes 1 here too, but without a
    // log line.
    t.property<float>("alpha", [](const CanvasGroup& g) { return g.alpha(); },
                      [](CanvasGroup& g, float a) { g.alpha_ = std::isnan(a) ? 1.0f : std::clamp(a, 0.0f, 1.0f); });
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::setAlpha(float a) {
    if (std::isnan(a)) {
        world().log().write("widgets: " + object().path() + ": CanvasGroup alpha NaN refused; counts as 1");
        alpha_ = 1.0f;
        return;
    }
    alpha_ = std::clamp(a, 0.0f, 1.0f);
}

GroupState CanvasGroup::combine(const GroupState& parent) const {
    if (!isActiveAndEnabled()) return parent;
    // Two nested groups of alpha 0.5 give 0.25.
    return {parent.alpha * alpha_, parent.interactable && interactable, parent.blocksRaycasts && blocksRaycasts};
}

GroupState CanvasGroup::stateAt(const SceneObject& object) {
    GroupState s;
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        bool stop = false;
        for (const CanvasGroup* g : o->getComponents<CanvasGroup>()) {
            s = g->combine(s);
            stop = stop || g->stopsInheritance();
        }
        // Tested after all groups on this object are combined, so the group that stops the walk
        // still counts, as do others beside it.
        if (stop) break;
    }
    return s;
}

}  // namespace rf
