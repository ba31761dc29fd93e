#pragma once
// Registration of the monetisation components for content and the console.

#include "core/reflection.hpp"

// Registers the mediation manager, the three network adapters and the house-ad components.
void registerMonetisationTypes(rf::TypeRegistry& registry);
