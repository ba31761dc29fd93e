#include "platform/widgets/button.hpp"

#include "core/world.hpp"

namespace rf {

void Button::describe(TypeBuilder<Button>& t) { t.field("onClick", &Button::onClick); }

bool Button::click() {
    if (!isInteractable()) return false;
    // The bindings may destroy or deactivate this button; copy them first.
    const SceneEvent event = onClick;
    event.invoke(world());
    return true;
}

}  // namespace rf
