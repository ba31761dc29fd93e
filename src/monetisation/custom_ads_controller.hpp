#pragma once
// CustomAdsController: the house ads, the game's own full-screen adverts for other apps. Each
// ShowAd draws one catalogue entry by weight and spawns the advert display with its picture
// and link. showAdAfter3Load is the countdown the mission briefing tests: it starts at 1,
// each scene load from a result screen lowers it, and a briefing refresh at 0 or below shows
// a house ad and sets it back to 3.

#include <vector>

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"
#include "core/spawn_template.hpp"
#include "monetisation/custom_ads_data.hpp"

class CustomAdsController : public rf::PersistentSingleton<CustomAdsController> {
public:
    // The advert display: its own canvas and a CustomAdsURL.
    rf::SpawnTemplate adsDisplayPrefab;
    // The house-ad catalogue.
    std::vector<CustomAdsData> adsData;

    // Singleton claim; a duplicate destroys its own object.
    void OnCreate() override;

    // Draws one entry by weight and spawns the advert at the scene root; nothing for an
    // empty catalogue or a missing display.
    void ShowAd();
    // The index ShowAd draws for the value `a` (0 .. total weight - 1); -1 when none.
    int pickEntry(int a) const;
    // The shared countdown of the briefing house ad (1 at start).
    static int& showAdAfter3Load();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<CustomAdsController>& t);

private:
    int totalWeight() const;
};
