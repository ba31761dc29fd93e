#pragma once
// Selectable: the part widgets the player operates (Button, Slider) share: the interactable
// switch and the test whether a player may use the widget now.

#include "core/component.hpp"
#include "core/reflection.hpp"

namespace rf {

// Base of the widgets a player operates.
class Selectable : public Component {
public:
    bool interactable = true;  // false: taps on it are caught but do nothing

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<Selectable>& t);

    // Active in the hierarchy, enabled, interactable, and every CanvasGroup above allows it.
    bool isInteractable() const;
};

}  // namespace rf
