#pragma once
// EventTrigger: bindings for the press and the release of a pointer on a widget, for touch
// controls held down (a grenade button calling GrenadeThrow(true) on press and
// GrenadeThrow(false) on release). It reacts whenever taps reach it, interactable or not;
// only CanvasGroups that stop raycasts keep taps away.

#include "core/binding.hpp"
#include "core/component.hpp"
#include "core/reflection.hpp"

namespace rf {

// Press and release bindings of a widget (see above).
class EventTrigger : public Component {
public:
    SceneEvent onPointerDown;  // a pointer pressed on this widget
    SceneEvent onPointerUp;    // that pointer released, wherever it is

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<EventTrigger>& t);

    // Invoke the bindings (when active and enabled); return how many ran.
    int pointerDown();
    int pointerUp();
};

}  // namespace rf
