#pragma once
// Registration of the enemy components for content and the console.

#include "core/reflection.hpp"

// Registers Enemy_Controller and Enemy_Health.
void registerEnemyTypes(rf::TypeRegistry& registry);
