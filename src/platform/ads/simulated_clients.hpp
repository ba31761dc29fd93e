#pragma once
// The three network clients over their simulated networks.

#include <memory>

#include "platform/ads/admob_client.hpp"
#include "platform/ads/audience_network_client.hpp"
#include "platform/ads/simulated_network.hpp"
#include "platform/ads/unity_ads_client.hpp"

namespace rf {

std::unique_ptr<AdMobClient> makeSimulatedAdMob(SimulatedNetwork& network);
std::unique_ptr<AudienceNetworkClient> makeSimulatedAudienceNetwork(SimulatedNetwork& network);
std::unique_ptr<UnityAdsClient> makeSimulatedUnityAds(SimulatedNetwork& network);

}  // namespace rf
