#pragma once
// Google_MobileAds: the AdMob adapter. One bottom banner (created on first show), one
// interstitial (replaced by every request, requested again after each close) and the
// package's shared rewarded video (loaded again after each close and whenever a caller finds
// it not loaded). The rewarded video remembers the reward kind it was shown for and reports
// it to the mediation manager when AdMob grants the reward. Every package call is guarded:
// a failure is caught and dropped, and availability then answers false.
//
// The four identifiers come from the settings (ads.AdMob.appId, bannerId, interstitialId,
// rewardedVideoId).

#include <string>

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"
#include "platform/ads/ads.hpp"

class Google_MobileAds : public rf::PersistentSingleton<Google_MobileAds> {
public:
    rf::AdHandle bannerView = 0;        // created on first show
    rf::AdHandle interstitial = 0;      // the current interstitial
    rf::AdHandle rewardBasedVideo = 0;  // the package's shared rewarded video
    bool hasBanner = true;
    bool hasInsterstitial = true;
    bool hasRewardedVideo = true;
    std::string appId;
    std::string bannerId;
    std::string interstititialId;
    std::string rewardedVideoId;
    std::string rewardType;  // reward kind of the rewarded video being shown

    // Singleton claim, then initialisation (a duplicate initialises too before it goes).
    void OnCreate() override;
    // Destroys banner and interstitial when the surviving instance goes (application quit).
    void OnDestroyed() override;

    void InitializeGoogleAdMob();
    void RequestAmobBanner();
    void RequestAdmobInterstitial();
    void RequestAdmobRewarded();
    void ShowBanner();
    void HideBanner();
    bool IsInterstisialsAdLoaded();
    bool IsRewardedVideoAdLoaded();
    void ShowAdmobAd();
    void ShowInterstitial();
    void ShowAdmobRewardedVideo(const std::string& reward);
    void ShowRewardBasedVideo();
    void DestroyAdmobBanner();
    void DestroyAdmobInterstitial();
    void OnApplicationQuit();
    // Whether the banner / an interstitial object exists (for the console).
    bool hasBannerView() const { return bannerView != 0; }
    bool hasInterstitialObject() const { return interstitial != 0; }

    // Event handlers (the package calls them; public so the console can too).
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoRewarded(double amount, const std::string& type);
    void HandleRewardBasedVideoLeftApplication();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<Google_MobileAds>& t);

private:
    rf::AdMobClient& client();
    void say(const std::string& line);
};
