/*
 * Ties each economy component class to the string name by which the given registry knows it; each
 * name is spelled exactly like its class.
 */
#include "economy/economy_types.hpp"

#include "economy/sound_controller.hpp"
#include "economy/sound_manager.hpp"
#include "economy/store_manager.hpp"
#include "economy/weapons_store_controller.hpp"

void registerEconomyTypes(rf::TypeRegistry& registry) {
    registry.add<StoreManager>("StoreManager");
    registry.add<WeaponsStoreController>("WeaponsStoreController");
    registry.add<SoundManager>("SoundManager");
    registry.add<SoundController>("SoundController");
}
