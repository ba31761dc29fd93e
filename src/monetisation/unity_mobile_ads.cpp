/*
 * Passes the game's video requests to the Unity Ads client of the Ads service and turns each show
 * result into a log line or a reward. The client is looked up again on every call, so nothing
 * about the network is cached here. A rewarded show stores the reward name in rewardType, and
 * HandleShowResult passes it to the mediation manager when the video finishes.
 */
#include "monetisation/unity_mobile_ads.hpp"

#include <stdexcept>

#include "core/world.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"

namespace {
// Has to equal the placement name the client loads, or isReady stays false and no rewarded video
// starts.
constexpr const char* kRewardedPlacement = "rewardedVideo";
}

// Without an ads service (tests that build no platform) nothing is ever ready.
rf::UnityAdsClient* Unity_MobileAds::client() {
    rf::Ads* ads = world().service<rf::Ads>();
    return ads ? &ads->unityAds() : nullptr;
}

void Unity_MobileAds::OnCreate() {
    // A duplicate returns here, so its own UnityAdsID never reaches the network.
    if (!claimSingleton()) return;
    if (rf::UnityAdsClient* c = client()) c->initialize(UnityAdsID, activateTestingADs);
}

bool Unity_MobileAds::isUnityAdLoaded() {
    rf::UnityAdsClient* c = client();
    return c != nullptr && c->isReady();
}

void Unity_MobileAds::ShowUnityAd() {
    rf::UnityAdsClient* c = client();
    if (c != nullptr && c->isReady()) c->show();
}

bool Unity_MobileAds::isUnityRewardedVideoLoaded() {
    rf::UnityAdsClient* c = client();
    return c != nullptr && c->isReady(kRewardedPlacement);
}

void Unity_MobileAds::ShowUnityRewardedVideo(const std::string& reward) {
    rewardType = reward;
    rf::UnityAdsClient* c = client();
    if (c == nullptr || !c->isReady(kRewardedPlacement)) return;
    // The result comes after this call has returned, so the callback holds a Ref and checks it
    // instead of trusting a bare this.
    rf::Ref<Unity_MobileAds> self(this);
    c->show(kRewardedPlacement, [self](rf::ShowResult r) {
        if (Unity_MobileAds* s = self.get()) s->HandleShowResult(r);
    });
}

void Unity_MobileAds::HandleShowResult(rf::ShowResult result) {
    switch (result) {
    case rf::ShowResult::Failed: world().log().write("error: The ad failed to be shown."); break;
    case rf::ShowResult::Skipped: world().log().write("The ad was skipped before reaching the end."); break;
    case rf::ShowResult::Finished:
        world().log().write("The ad was successfully shown.");
        // Without a manager the log line is still written but no reward is paid.
        if (UltimatePluginManager* m = UltimatePluginManager::Instance()) m->OnVideoComplete(rewardType);
        break;
    }
}

// Names match by exact case, so "finished" throws. "Finished" pays the current rewardType without
// any video being shown.
void Unity_MobileAds::HandleShowResultNamed(const std::string& result) {
    if (result == "Failed") HandleShowResult(rf::ShowResult::Failed);
    else if (result == "Skipped") HandleShowResult(rf::ShowResult::Skipped);
    else if (result == "Finished") HandleShowResult(rf::ShowResult::Finished);
    else throw std::invalid_argument("a show result is Failed, Skipped or Finished, not \"" + result + "\"");
}

void Unity_MobileAds::describe(rf::TypeBuilder<Unity_MobileAds>& t) {
    t.field("activateTestingADs", &Unity_MobileAds::activateTestingADs);
    t.field("UnityAdsID", &Unity_MobileAds::UnityAdsID);
    t.field("rewardType", &Unity_MobileAds::rewardType);
    t.method("isUnityAdLoaded", &Unity_MobileAds::isUnityAdLoaded);
    t.method("ShowUnityAd", &Unity_MobileAds::ShowUnityAd);
    t.method("isUnityRewardedVideoLoaded", &Unity_MobileAds::isUnityRewardedVideoLoaded);
    t.method("ShowUnityRewardedVideo", &Unity_MobileAds::ShowUnityRewardedVideo);
    // Bound to the by-name version, so callers pass a string rather than the enum.
    t.method("HandleShowResult", &Unity_MobileAds::HandleShowResultNamed);
}
