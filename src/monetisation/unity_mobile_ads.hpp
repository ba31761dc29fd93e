#pragma once
// Unity_MobileAds: the Unity Ads adapter. It initialises the network with the game's
// identifier and asks the package, per placement, whether a video is ready: the default
// placement for interstitial-style videos and "rewardedVideo" for rewarded ones. A rewarded
// video watched to the end is reported to the mediation manager; a skipped or failed one only
// writes its log line. It keeps no ad objects and no loaded flags.

#include <string>

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"
#include "platform/ads/ads.hpp"

class Unity_MobileAds : public rf::PersistentSingleton<Unity_MobileAds> {
public:
    bool activateTestingADs = false;
    std::string UnityAdsID;
    std::string rewardType;

    // Singleton claim; only the surviving instance initialises the network.
    void OnCreate() override;

    bool isUnityAdLoaded();
    void ShowUnityAd();
    bool isUnityRewardedVideoLoaded();
    void ShowUnityRewardedVideo(const std::string& reward);
    void HandleShowResult(rf::ShowResult result);
    // HandleShowResult by name: "Failed", "Skipped" or "Finished" (for the console).
    void HandleShowResultNamed(const std::string& result);

    static void describe(rf::TypeBuilder<Unity_MobileAds>& t);

private:
    rf::UnityAdsClient* client();
};
