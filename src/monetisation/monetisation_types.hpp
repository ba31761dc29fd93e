#pragma once
// Registration of the monetisation components for content and the console.

#include "core/reflection.hpp"

// Registers UltimatePluginManager, CustomAdsController and CustomAdsURL.
void registerMonetisationTypes(rf::TypeRegistry& registry);
