#pragma once
// Registration of the screen components for content and the console.

#include "core/reflection.hpp"

// Registers InGameUIController, InGameTutorial and BaseUI.
void registerUiTypes(rf::TypeRegistry& registry);
