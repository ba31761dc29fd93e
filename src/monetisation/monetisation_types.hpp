#pragma once
// Registration of the monetisation components for content and the console.

#include "core/reflection.hpp"

// Registers UltimatePluginManager and CustomAdsController.
void registerMonetisationTypes(rf::TypeRegistry& registry);
