#pragma once
// Registration of the economy components (wallet, weapon catalogue, sound) for content and
// the console.

#include "core/reflection.hpp"

// Registers StoreManager, WeaponsStoreController, SoundManager and SoundController.
void registerEconomyTypes(rf::TypeRegistry& registry);
