/*
 * Draws a house ad by weight and puts it on screen. ShowAd adds up the weights, draws a number
 * below the sum, lets pickEntry turn it into an index, spawns the display and hands it the picture
 * and link. Each reason for showing nothing is logged and ends the call early. The countdown is
 * only stored here; ShowAd neither reads nor changes it.
 */
#include "monetisation/custom_ads_controller.hpp"

#include "core/statics.hpp"
#include "core/world.hpp"
#include "monetisation/custom_ads_url.hpp"

void CustomAdsData::describe(rf::TypeBuilder<CustomAdsData>& t) {
    t.field("gameSourceImage", &CustomAdsData::gameSourceImage);
    t.field("urlGameLink", &CustomAdsData::urlGameLink);
    t.field("priorityToShow", &CustomAdsData::priorityToShow);
}

void CustomAdsController::OnCreate() { claimSingleton(); }

int& CustomAdsController::showAdAfter3Load() {
    static rf::StaticSlot<int> countdown(1);
    return countdown.get();
}

int CustomAdsController::totalWeight() const {
    int sum = 0;
    for (const CustomAdsData& d : adsData) sum += d.priorityToShow;
    return sum;
}

// With weights 50, 30 and 20, a of 50 drops to 0 on the first entry and gives index 0, 51 gives
// index 1 and 81 gives index 2.
int CustomAdsController::pickEntry(int a) const {
    // Subtract weights from the start until a is used up; the last one subtracted is drawn.
    // A value past the total (never drawn) walks off the end and shows nothing.
    for (std::size_t i = 0; i < adsData.size(); ++i) {
        a -= adsData[i].priorityToShow;
        if (a <= 0) return static_cast<int>(i);
    }
    return -1;
}

void CustomAdsController::ShowAd() {
    if (adsData.empty()) {
        world().log().write("CustomAdsController: the house-ad catalogue is empty; no house ad is shown");
        return;
    }
    const int sum = totalWeight();
    if (sum <= 0)
        world().log().write("CustomAdsController: the house-ad weights add up to " + std::to_string(sum) +
                            "; the draw falls on the first entry");
    // A sum of 0 or below gives no range to draw from, so a is 0; a first weight of 0 then stops
    // at index 0.
    const int chosen = pickEntry(sum > 0 ? world().random().range(0, sum) : 0);
    if (chosen < 0) {
        world().log().write("CustomAdsController: no house ad drawn");
        return;
    }
    if (adsDisplayPrefab.empty()) {
        world().log().write("CustomAdsController: adsDisplayPrefab is not set; no house ad is shown");
        return;
    }
    rf::SceneObject* advert = world().spawn(adsDisplayPrefab);
    CustomAdsURL* display = advert ? advert->getComponent<CustomAdsURL>() : nullptr;
    if (display == nullptr) {
        world().log().write("CustomAdsController: the advert display has no CustomAdsURL");
        return;
    }
    // chosen is at least 0 here and came from a loop over adsData, so it is a valid index.
    const CustomAdsData& entry = adsData[static_cast<std::size_t>(chosen)];
    display->UpdateGraphicImage(entry.gameSourceImage);
    display->url = entry.urlGameLink;
}

void CustomAdsController::describe(rf::TypeBuilder<CustomAdsController>& t) {
    t.field("adsDisplayPrefab", &CustomAdsController::adsDisplayPrefab);
    t.field("adsData", &CustomAdsController::adsData);
    t.property<int>(
        "showAdAfter3Load", [](const CustomAdsController&) { return showAdAfter3Load(); },
        [](CustomAdsController&, int v) { showAdAfter3Load() = v; });
    t.method("ShowAd", &CustomAdsController::ShowAd);
    t.method("pickEntry", &CustomAdsController::pickEntry);
}
