#include "monetisation/monetisation_types.hpp"

#include "monetisation/custom_ads_controller.hpp"
#include "monetisation/custom_ads_url.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"

void registerMonetisationTypes(rf::TypeRegistry& registry) {
    registry.add<UltimatePluginManager>("UltimatePluginManager");
    registry.add<CustomAdsController>("CustomAdsController");
    registry.add<CustomAdsURL>("CustomAdsURL");
}
