#pragma once
// AdsOnMissionStatus: chooses the interstitials around missions.
//
// Loading ad: the first mission start of a run and every second start after it ask the
// mediation manager for its pause-menu interstitial.
//
// End-of-mission ad: two fixed tables (completed, failed) give per level index an ordered list
// of networks to try ("UnityAd", "AdMob", "CB" for the Audience Network); other levels get one
// of three orders at random. The first network with a loaded interstitial shows it; when none
// is loaded a house ad shows (logged with the list tried, which is also kept in lastOptions).

#include <string>
#include <vector>

class AdsOnMissionStatus {
public:
    // Counts mission starts between loading ads (2 at start, so the first start asks).
    static int& loadingAdCounter();
    // Before the gameplay scene loads: every second call asks for an interstitial.
    static void LevelLoadingAd();

    // End-of-mission ad after a completed level (0-based level index).
    static void AdOnMissionComplete(int levelNo);
    // End-of-mission ad after a failed level.
    static void AdOnMissionFailed(int levelNo);
    // Shows the first loaded network of the list, else a house ad.
    static void CallAdWithOption(const std::vector<std::string>& adsOptions);
    // One of the three fixed orders, drawn 21 / 19 / 60 in 100.
    static void ShowRadomAdFromAll();
    // The fixed orders ("Chartboost" is the Audience Network), each with the house-ad fallback.
    static void ShowAds_Chartboost_Unity_Admob();
    static void ShowAds_Admob_Chartboost_Unity();
    static void ShowAds_Unity_Admob_Chartboost();
    // One network's interstitial.
    static void ShowUnityAd();
    static void ShowAdmobAd();
    static void FacebookInterstial();

    // The option list of a completed (or failed) level; empty for levels outside the table.
    static std::vector<std::string> completedOptions(int levelNo);
    static std::vector<std::string> failedOptions(int levelNo);
    // The list the last request tried, in order.
    static const std::vector<std::string>& lastOptions();
    // Whether the current end-of-mission request has shown an ad.
    static bool isSelectedAdShown();
};
