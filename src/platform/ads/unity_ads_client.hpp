#pragma once
// UnityAdsClient: the Unity Ads client package: it loads its placements itself and answers
// readiness per placement. "video" is the default (interstitial-style) placement. Calls do not
// throw: a failure shows as "not ready" or as a Failed show result.

#include <functional>
#include <string>

#include "platform/ads/ad_types.hpp"

namespace rf {

class UnityAdsClient {
public:
    static constexpr const char* kDefaultPlacement = "video";

    virtual ~UnityAdsClient() = default;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() = 0;
    // The default placement is ready.
    virtual bool isReady() = 0;
    virtual bool isReady(const std::string& placementId) = 0;
    // Shows the default placement (no result reported).
    virtual void show() = 0;
    // Shows a placement; `onResult` hears failed, skipped or finished.
    virtual void show(const std::string& placementId, std::function<void(ShowResult)> onResult) = 0;
};

}  // namespace rf
