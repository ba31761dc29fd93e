/*
 * Decides whether a widget can be used now, from its own switches and the CanvasGroup state at its
 * object.
 */
#include "platform/widgets/selectable.hpp"

#include "core/object.hpp"
#include "platform/widgets/canvas_group.hpp"

namespace rf {

void Selectable::describe(TypeBuilder<Selectable>& t) { t.field("interactable", &Selectable::interactable); }

bool Selectable::isInteractable() const {
    return isActiveAndEnabled() && interactable && CanvasGroup::stateAt(object()).interactable;
}

}  // namespace rf
