/*
 * Picks a network for an end-of-mission interstitial and paces the loading ad. A level index gives
 * an ordered option list, or a random fixed order when the table has none; both end in
 * CallAdWithOption, which walks the list, shows the first ready network and otherwise turns to a
 * house ad. The last list and the shown flag are static state, overwritten by each request.
 * Networks are reached through their singletons, and a missing one counts as not ready.
 */
#include "monetisation/ads_on_mission_status.hpp"

#include <algorithm>
#include <initializer_list>

#include "core/log.hpp"
#include "core/statics.hpp"
#include "core/world.hpp"
#include "monetisation/custom_ads_controller.hpp"
#include "monetisation/facebook_mobile_ads.hpp"
#include "monetisation/google_mobile_ads.hpp"
#include "monetisation/unity_mobile_ads.hpp"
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

// The AdMob and Audience Network checks start a load when nothing is loaded.
bool networkReady(const std::string& token) {
    if (token == "UnityAd") {
        Unity_MobileAds* u = Unity_MobileAds::Instance();
        return u != nullptr && u->isUnityAdLoaded();
    }
    if (token == "AdMob") {
        Google_MobileAds* g = Google_MobileAds::Instance();
        return g != nullptr && g->IsInterstisialsAdLoaded();
    }
    if (token == "CB") {
        Facebook_MobileAds* f = Facebook_MobileAds::Instance();
        return f != nullptr && f->HasInsterstitial();
    }
    // An unknown token is never ready, so the walk passes over it.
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
    // Starting from 2, the first call makes 3 and asks; after the reset the second makes 1 and
    // returns, and the third makes 2 and asks again.
    if (++counter <= 1) return;
    if (UltimatePluginManager* ads = UltimatePluginManager::Instance()) ads->ShowPauseMenuAd();
    counter = 0;  // reset whether or not an ad was shown
}

// Of the indices 0 to 19, 0 and 6 have no row here and so get a random order, as does anything
// outside that range.
Options AdsOnMissionStatus::completedOptions(int levelNo) {
    if (in(levelNo, {1, 12, 13, 16, 18, 19})) return {"UnityAd", "AdMob", "CB"};
    // AdMob stands twice and CB is absent, so AdMob is asked a second time if UnityAd is not
    // ready.
    if (levelNo == 2) return {"AdMob", "UnityAd", "AdMob"};
    if (in(levelNo, {3, 7, 9, 11, 14})) return {"UnityAd", "CB", "AdMob"};
    if (in(levelNo, {4, 8, 15})) return {"CB", "UnityAd", "AdMob"};
    if (in(levelNo, {5, 10, 17})) return {"AdMob", "UnityAd", "CB"};
    return {};
}

// Rows differ from the completed table; without one are 0, 4, 7, 11, 12 and 18, and anything
// outside 0 to 19.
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

// The list is stored and the flag cleared before the walk, so lastOptions and isSelectedAdShown
// describe this request.
void AdsOnMissionStatus::CallAdWithOption(const Options& adsOptions) {
    *lastSlot() = adsOptions;
    *shownSlot() = false;
    for (const std::string& token : adsOptions) {
        if (*shownSlot()) break;
        // A network that is not ready may have begun loading through this check, so passing over
        // it can prepare it for a later mission.
        if (!networkReady(token)) continue;
        *shownSlot() = true;
        if (token == "UnityAd") ShowUnityAd();
        else if (token == "AdMob") ShowAdmobAd();
        else FacebookInterstial();
    }
    // Past this point no network was ready. The flag is set for the house ad too, so it reads true
    // after either route.
    if (*shownSlot()) return;
    *shownSlot() = true;
    log("ads: end-of-mission ad tried " + joined(adsOptions) + "; no interstitial loaded, house ad");
    if (CustomAdsController* house = CustomAdsController::Instance()) house->ShowAd();
}

void AdsOnMissionStatus::ShowRadomAdFromAll() {
    rf::World* w = rf::World::current();
    // r from 0 to 20 takes the first order (21 values), 21 to 39 the second (19) and 40 to 99 the
    // third (60). With no world, 40 picks the third.
    const int r = w ? w->random().range(0, 100) : 40;
    if (r <= 20) ShowAds_Chartboost_Unity_Admob();
    else if (r < 40) ShowAds_Admob_Chartboost_Unity();
    else ShowAds_Unity_Admob_Chartboost();
}

// The fixed orders go through the same walk as the tables, so each falls back to a house ad.
void AdsOnMissionStatus::ShowAds_Chartboost_Unity_Admob() { CallAdWithOption({"CB", "UnityAd", "AdMob"}); }
void AdsOnMissionStatus::ShowAds_Admob_Chartboost_Unity() { CallAdWithOption({"AdMob", "CB", "UnityAd"}); }
void AdsOnMissionStatus::ShowAds_Unity_Admob_Chartboost() { CallAdWithOption({"UnityAd", "AdMob", "CB"}); }

void AdsOnMissionStatus::ShowUnityAd() {
    if (Unity_MobileAds* u = Unity_MobileAds::Instance()) u->ShowUnityAd();
}

void AdsOnMissionStatus::ShowAdmobAd() {
    Google_MobileAds* g = Google_MobileAds::Instance();
    // Tested again because this method is public and can be called without the walk.
    if (g != nullptr && g->IsInterstisialsAdLoaded()) g->ShowAdmobAd();
}

void AdsOnMissionStatus::FacebookInterstial() {
    if (Facebook_MobileAds* f = Facebook_MobileAds::Instance()) f->ShowInterstitial();
}

const Options& AdsOnMissionStatus::lastOptions() { return *lastSlot(); }

bool AdsOnMissionStatus::isSelectedAdShown() { return *shownSlot(); }
