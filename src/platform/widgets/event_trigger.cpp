/*
 * Runs the press and release bindings of a widget, each from a local copy, so a binding that
 * changes or destroys this trigger leaves the running list intact.
 */
#include "platform/widgets/event_trigger.hpp"

#include "core/world.hpp"

namespace rf {

void EventTrigger::describe(TypeBuilder<EventTrigger>& t) {
    t.field("onPointerDown", &EventTrigger::onPointerDown);
    t.field("onPointerUp", &EventTrigger::onPointerUp);
}

int EventTrigger::pointerDown() {
    if (!isActiveAndEnabled()) return 0;
    const SceneEvent event = onPointerDown;
    return event.invoke(world());
}

int EventTrigger::pointerUp() {
    if (!isActiveAndEnabled()) return 0;
    const SceneEvent event = onPointerUp;
    return event.invoke(world());
}

}  // namespace rf
