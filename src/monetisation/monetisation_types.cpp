/*
 * Ties the monetisation component classes to the type names that content and the console use; the
 * strings are separate from the C++ class names, so renaming a class must leave its string as it
 * is.
 */
#include "monetisation/monetisation_types.hpp"

#include "monetisation/custom_ads_controller.hpp"
#include "monetisation/custom_ads_url.hpp"
#include "monetisation/facebook_mobile_ads.hpp"
#include "monetisation/google_mobile_ads.hpp"
#include "monetisation/unity_mobile_ads.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"

void registerMonetisationTypes(rf::TypeRegistry& registry) {
    registry.add<UltimatePluginManager>("UltimatePluginManager");
    registry.add<CustomAdsController>("CustomAdsController");
    registry.add<CustomAdsURL>("CustomAdsURL");
    registry.add<Google_MobileAds>("Google_MobileAds");
    registry.add<Facebook_MobileAds>("Facebook_MobileAds");
    registry.add<Unity_MobileAds>("Unity_MobileAds");
}
