#pragma once
// Facebook_MobileAds: the Audience Network adapter. An optional banner, one interstitial and
// one rewarded video, each loaded at start when enabled. It keeps its own loaded flags (the
// package is never asked), starts a new load whenever a caller finds nothing loaded, disposes
// an ad after it closes and has the mediation manager load the next one 2 s later, reports a
// completed rewarded video, and shows a "NO REWARD" pop-up when one was closed before its end.
// Every package call is guarded: a failure is caught and dropped.

#include <string>

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"
#include "core/spawn_template.hpp"
#include "platform/ads/ads.hpp"

class Facebook_MobileAds : public rf::PersistentSingleton<Facebook_MobileAds> {
public:
    rf::AdHandle adView = 0;
    rf::AdPosition currentAdViewPosition = rf::AdPosition::Top;
    std::string currentScreenOrientation;  // "Landscape" or "Portrait" when the banner was placed
    rf::AdHandle interstitialAd = 0;
    bool isLoadedInsterstitial = false;
    bool didCloseInterstitial = false;
    rf::AdHandle rewardedVideoAd = 0;
    bool isLoadedRewarded = false;
    bool didCloseRewarded = false;
    bool hasBanner = false;
    bool hasInsterstitial = true;
    bool hasRewardedVideo = true;
    std::string bannerId;
    std::string interstitialId;
    std::string rewardedVideolId;
    bool isVideoCompleted = false;
    std::string rewardType;
    rf::SpawnTemplate genericPopUpWithCanvas;  // for the "NO REWARD" message

    void OnCreate() override;
    void OnBegin() override;
    void OnDestroyed() override;

    bool HasInsterstitial();
    void ShowInterstitial();
    void LoadInterstitial();
    bool HasRewardedVideo();
    void ShowRewardedVideo(const std::string& reward);
    void ShowRewardedVideo();
    void LoadRewardedVideo();
    void RewardedOnVideoComplete();
    void OpenCongstPopUp(const std::string& msg = "YOU DID NOT WATCH THE WHOLE VIDEO");
    void LoadBanner();
    void LoadBanner(rf::AdPosition position, int heightPoints);
    void DestroyBanner();
    void ChangePosition();
    void SetAdViewPosition(rf::AdPosition position);
    // The screen rectangle changed size; `orientation` is the screen's orientation now.
    void OnRectTransformDimensionsChange(const std::string& orientation);

    // Callbacks of the current ads (the package calls them; public for the console).
    void InterstitialLoaded();
    void InterstitialFailedToLoad(const std::string& error);
    void InterstitialClosed();
    void InterstitialActivityDestroyed();
    void RewardedLoaded();
    void RewardedFailedToLoad(const std::string& error);
    void RewardedCompleted();
    void RewardedClosed();
    void RewardedActivityDestroyed();

    static void describe(rf::TypeBuilder<Facebook_MobileAds>& t);

private:
    rf::AudienceNetworkClient& client();
    void say(const std::string& line);
    void placeBanner(rf::AdPosition position);
};
