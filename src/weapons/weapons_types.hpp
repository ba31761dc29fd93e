#pragma once
// Registration of the projectile weapon and vehicle components for content and the console.

#include "core/reflection.hpp"

// Registers the weapons folder's component types.
void registerWeaponsTypes(rf::TypeRegistry& registry);
