#include "monetisation/custom_ads_controller.hpp"

#include "core/statics.hpp"
#include "core/world.hpp"

void CustomAdsController::OnCreate() { claimSingleton(); }

void CustomAdsController::ShowAd() {
    ++requestedAds;
    world().log().write("house ad: requested (no house-ad catalogue yet)");
}

int& CustomAdsController::showAdAfter3Load() {
    static rf::StaticSlot<int> countdown(1);
    return countdown.get();
}

void CustomAdsController::describe(rf::TypeBuilder<CustomAdsController>& t) {
    t.field("requestedAds", &CustomAdsController::requestedAds);
    t.method("ShowAd", &CustomAdsController::ShowAd);
}
