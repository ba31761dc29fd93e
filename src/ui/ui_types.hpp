#pragma once
// Registration of the screen components for content and the console.

#include "core/reflection.hpp"

// Registers the in-game HUD and tutorial and the result and pause panels, the menu screens, pop-up and consent gate.
void registerUiTypes(rf::TypeRegistry& registry);
