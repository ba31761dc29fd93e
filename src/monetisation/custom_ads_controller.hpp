#pragma once
// CustomAdsController: the house ads, the game's own full-screen adverts and the fallback of
// the end-of-mission ads. So far only the shared countdown and the show request exist: the
// catalogue, the advert display and its link come with the house-ad work, until then ShowAd
// writes one log line and counts the request.

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"

class CustomAdsController : public rf::PersistentSingleton<CustomAdsController> {
public:
    // House ads asked for since creation.
    int requestedAds = 0;

    // Singleton claim; a duplicate destroys its own object.
    void OnCreate() override;
    // Shows one house ad (so far: logs and counts the request).
    void ShowAd();

    // Shared countdown of the briefing house ad: 1 at start, lowered by every scene load
    // started from a result screen.
    static int& showAdAfter3Load();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<CustomAdsController>& t);
};
