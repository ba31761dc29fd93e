#pragma once
// AdsOnMissionStatus: which interstitial the player sees when a mission ends. Two fixed tables
// (completed, failed) give per level index an ordered list of networks to try ("UnityAd",
// "AdMob", "CB" for the Audience Network); other levels get one of three orders at random. The
// first network with a loaded interstitial shows it; when none is loaded a house ad shows.
//
// The network adapters are not connected yet: no network reports a loaded interstitial, so
// every request ends in the house ad. The chosen list is kept (lastOptions) and logged.

#include <string>
#include <vector>

class AdsOnMissionStatus {
public:
    // End-of-mission ad after a completed level (0-based level index).
    static void AdOnMissionComplete(int levelNo);
    // End-of-mission ad after a failed level.
    static void AdOnMissionFailed(int levelNo);
    // Shows the first loaded network of the list, else a house ad.
    static void CallAdWithOption(const std::vector<std::string>& adsOptions);
    // One of the three fixed orders, drawn 21 / 19 / 60 in 100.
    static void ShowRadomAdFromAll();

    // The option list of a completed (or failed) level; empty for levels outside the table.
    static std::vector<std::string> completedOptions(int levelNo);
    static std::vector<std::string> failedOptions(int levelNo);
    // The list the last request tried, in order.
    static const std::vector<std::string>& lastOptions();
    // Whether the current end-of-mission request has shown an ad.
    static bool isSelectedAdShown();
};
