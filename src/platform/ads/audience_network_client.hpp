#pragma once
// AudienceNetworkClient: the operations of the Facebook Audience Network client package the
// game uses. Ad objects are created per load and disposed after use; the package is never
// asked whether an ad is loaded (the caller keeps its own flags). Calls may throw
// AdClientError; callbacks arrive on the main thread.

#include <string>

#include "platform/ads/ad_types.hpp"

namespace rf {

// Where a banner is meant to be (the package's numbering).
enum class AdPosition { Custom = 0, Top = 1, Bottom = 2 };

class AudienceNetworkClient {
public:
    virtual ~AudienceNetworkClient() = default;
    virtual bool isInitialized() = 0;
    virtual void initialize() = 0;

    virtual AdHandle createInterstitial(const std::string& placementId) = 0;
    virtual AdHandle createRewardedVideo(const std::string& placementId) = 0;
    // A banner of the package's size `heightPoints` high (50 is the standard banner).
    virtual AdHandle createBanner(const std::string& placementId, int heightPoints) = 0;
    // Ties the ad to the object that owns it (its screen).
    virtual void registerForViewController(AdHandle ad, const std::string& owner) = 0;
    virtual void setCallbacks(AdHandle ad, AdCallbacks callbacks) = 0;
    virtual void load(AdHandle ad) = 0;
    virtual void show(AdHandle ad) = 0;
    virtual void dispose(AdHandle ad) = 0;
    // A banner that exists and was not disposed.
    virtual bool isValid(AdHandle ad) = 0;
    virtual void showBannerAtTop(AdHandle ad) = 0;
    virtual void showBannerAtBottom(AdHandle ad) = 0;
    virtual void showBannerAtOffset(AdHandle ad, double y) = 0;
};

}  // namespace rf
