#include "monetisation/ads_on_mission_status.hpp"

#include "core/statics.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"

int& AdsOnMissionStatus::loadingAdCounter() {
    static rf::StaticSlot<int> counter(2);
    return counter.get();
}

void AdsOnMissionStatus::LevelLoadingAd() {
    int& counter = loadingAdCounter();
    if (++counter <= 1) return;
    if (UltimatePluginManager* ads = UltimatePluginManager::Instance()) ads->ShowPauseMenuAd();
    counter = 0;  // reset whether or not an ad was shown
}
