#pragma once
// Ads: the service holding the three simulated ad networks and their clients. Its settings
// are the "ads" section of settings.json:
//
//   "ads": {
//     "seed": 1,                         // fill-rate draws (their own, apart from the World's)
//     "AdMob": {                         // likewise "AudienceNetwork" and "UnityAds"
//       "initialises": true,             // false: the network fails to initialise
//       "loadSeconds": 1.5,              // real seconds from a load to its outcome (0 or more)
//       "fillRate": 0.9,                 // share of loads that fill, 0..1
//       "showSeconds": 5,                // a shown ad ends by itself after this (0: never)
//       "ending": "finish"               // how it then ends: "finish", "close" or "skip"
//       // AdMob only: "appId" (ca-app-pub-N~N), "bannerId", "interstitialId", "rewardedVideoId"
//       // (ca-app-pub-N/N), read by the AdMob adapter
//     }
//   }
//
// Callbacks are delivered at the start of a frame. Headless runs log each shown ad; the window
// draws the ad on screen (shown()) as an overlay whose close button calls endShown(Close).

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/field_codec.hpp"
#include "core/service.hpp"
#include "platform/ads/admob_client.hpp"
#include "platform/ads/audience_network_client.hpp"
#include "platform/ads/simulated_network.hpp"
#include "platform/ads/unity_ads_client.hpp"

namespace rf {

class World;

class Ads final : public Service {
public:
    enum Network { AdMob, AudienceNetwork, UnityAds };
    static constexpr std::array<const char*, 3> kNetworkNames{"AdMob", "AudienceNetwork", "UnityAds"};

    // `settings` is the "ads" section (null or missing members: the defaults).
    Ads(World& world, const nlohmann::json& settings);
    ~Ads() override;

    AdMobClient& admob() { return *admob_; }
    AudienceNetworkClient& audienceNetwork() { return *audience_; }
    UnityAdsClient& unityAds() { return *unity_; }

    SimulatedNetwork& network(Network n) { return *networks_[n]; }
    // A network by its settings name, case-insensitive ("admob"); nullptr when unknown.
    SimulatedNetwork* network(std::string_view name);

    // The ad on screen, if any.
    std::optional<ShownAd> shown() const;
    // Ends the ad on screen; false when none is shown.
    bool endShown(AdEnding ending);

    void onFrameStart(World& world) override;

private:
    std::array<std::unique_ptr<SimulatedNetwork>, 3> networks_;
    std::unique_ptr<AdMobClient> admob_;
    std::unique_ptr<AudienceNetworkClient> audience_;
    std::unique_ptr<UnityAdsClient> unity_;
};

// Adds the Ads service to `world` with the "ads" settings section.
Ads& installAds(World& world, const nlohmann::json& settings);

// Reports every problem of the "ads" settings section to ctx.
void checkAdsSettings(const nlohmann::json& ads, LoadContext& ctx);

}  // namespace rf
