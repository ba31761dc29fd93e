#pragma once
// AdMobClient: the operations of the AdMob client package the game uses: initialise, a bottom
// smart banner, interstitials, and the one shared rewarded-video object. Calls may throw
// AdClientError; callbacks arrive on the main thread.

#include <string>

#include "platform/ads/ad_types.hpp"

namespace rf {

enum class AdMobBannerSize { SmartBanner };
enum class AdMobPosition { Top, Bottom };

class AdMobClient {
public:
    virtual ~AdMobClient() = default;
    virtual void initialize(const std::string& appId) = 0;

    virtual AdHandle createBanner(const std::string& unitId, AdMobBannerSize size, AdMobPosition position) = 0;
    virtual AdHandle createInterstitial(const std::string& unitId) = 0;
    // The package's single rewarded-video object (the same handle every time).
    virtual AdHandle rewardBasedVideo() = 0;
    // Adds handlers to the ad's events (several subscribers each hear every event).
    virtual void subscribe(AdHandle ad, AdCallbacks callbacks) = 0;

    // Loads a banner or interstitial with `request`.
    virtual void load(AdHandle ad, const AdRequest& request) = 0;
    // Loads the shared rewarded video for the ad unit `unitId`.
    virtual void loadRewarded(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool isLoaded(AdHandle ad) = 0;
    virtual void show(AdHandle ad) = 0;
    virtual void hide(AdHandle ad) = 0;
    virtual void destroy(AdHandle ad) = 0;
};

}  // namespace rf
