#include "monetisation/ads_on_mission_status.hpp"

#include <algorithm>
#include <initializer_list>

#include "core/log.hpp"
#include "core/statics.hpp"
#include "core/world.hpp"
#include "monetisation/custom_ads_controller.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"

namespace {

using Options = std::vector<std::string>;

rf::StaticSlot<Options>& lastSlot() {
    static rf::StaticSlot<Options> slot;
    return slot;
}
rf::StaticSlot<bool>& shownSlot() {
    static rf::StaticSlot<bool> slot(false);
    return slot;
}

bool in(int levelNo, std::initializer_list<int> levels) {
    return std::find(levels.begin(), levels.end(), levelNo) != levels.end();
}

// Until the network adapters land no network has an interstitial loaded.
bool networkReady(const std::string& token) {
    (void)token;
    return false;
}

void log(const std::string& line) {
    if (rf::World* w = rf::World::current()) w->log().write(line);
}

std::string joined(const Options& options) {
    std::string out;
    for (const std::string& o : options) out += (out.empty() ? "" : ", ") + o;
    return out;
}

}  // namespace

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

Options AdsOnMissionStatus::completedOptions(int levelNo) {
    if (in(levelNo, {1, 12, 13, 16, 18, 19})) return {"UnityAd", "AdMob", "CB"};
    if (levelNo == 2) return {"AdMob", "UnityAd", "AdMob"};
    if (in(levelNo, {3, 7, 9, 11, 14})) return {"UnityAd", "CB", "AdMob"};
    if (in(levelNo, {4, 8, 15})) return {"CB", "UnityAd", "AdMob"};
    if (in(levelNo, {5, 10, 17})) return {"AdMob", "UnityAd", "CB"};
    return {};
}

Options AdsOnMissionStatus::failedOptions(int levelNo) {
    if (in(levelNo, {1, 19})) return {"CB", "AdMob", "UnityAd"};
    if (in(levelNo, {2, 15})) return {"AdMob", "UnityAd", "CB"};
    if (levelNo == 3) return {"UnityAd", "CB", "UnityAd"};
    if (in(levelNo, {5, 16})) return {"UnityAd", "AdMob", "CB"};
    if (levelNo == 6) return {"CB", "AdMob", "CB"};
    if (in(levelNo, {8, 10, 14, 17})) return {"CB", "UnityAd", "AdMob"};
    if (in(levelNo, {9, 13})) return {"UnityAd", "CB", "AdMob"};
    return {};
}

void AdsOnMissionStatus::AdOnMissionComplete(int levelNo) {
    const Options options = completedOptions(levelNo);
    if (options.empty()) ShowRadomAdFromAll();
    else CallAdWithOption(options);
}

void AdsOnMissionStatus::AdOnMissionFailed(int levelNo) {
    const Options options = failedOptions(levelNo);
    if (options.empty()) ShowRadomAdFromAll();
    else CallAdWithOption(options);
}

void AdsOnMissionStatus::CallAdWithOption(const Options& adsOptions) {
    *lastSlot() = adsOptions;
    *shownSlot() = false;
    for (const std::string& token : adsOptions) {
        if (*shownSlot()) break;
        if ((token == "UnityAd" || token == "AdMob" || token == "CB") && networkReady(token)) *shownSlot() = true;
    }
    if (*shownSlot()) return;
    *shownSlot() = true;
    log("ads: end-of-mission ad tried " + joined(adsOptions) + "; no interstitial loaded, house ad");
    if (CustomAdsController* house = CustomAdsController::Instance()) house->ShowAd();
}

void AdsOnMissionStatus::ShowRadomAdFromAll() {
    rf::World* w = rf::World::current();
    const int r = w ? w->random().range(0, 100) : 40;
    if (r <= 20) CallAdWithOption({"CB", "UnityAd", "AdMob"});
    else if (r < 40) CallAdWithOption({"AdMob", "CB", "UnityAd"});
    else CallAdWithOption({"UnityAd", "AdMob", "CB"});
}

const Options& AdsOnMissionStatus::lastOptions() { return *lastSlot(); }

bool AdsOnMissionStatus::isSelectedAdShown() { return *shownSlot(); }
