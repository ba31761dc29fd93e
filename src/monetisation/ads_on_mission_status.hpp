#pragma once
// AdsOnMissionStatus: chooses the interstitials around missions. So far the loading ad: the
// first mission start of a run and every second start after it ask the mediation manager for
// its pause-menu interstitial. The end-of-mission tables come with the result screens.

class AdsOnMissionStatus {
public:
    // Counts mission starts between loading ads (2 at start, so the first start asks).
    static int& loadingAdCounter();
    // Before the gameplay scene loads: every second call asks for an interstitial.
    static void LevelLoadingAd();
};
