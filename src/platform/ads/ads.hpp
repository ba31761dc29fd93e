#pragma once
// The ads package: what game code includes. The clients of the three ad networks (AdMob,
// Audience Network, Unity Ads) and the Ads service that runs them as simulated networks.

#include "platform/ads/ad_types.hpp"
#include "platform/ads/admob_client.hpp"
#include "platform/ads/ads_service.hpp"
#include "platform/ads/audience_network_client.hpp"
#include "platform/ads/unity_ads_client.hpp"
