#pragma once
// UltimatePluginManager: the ad mediation manager and the game's one way to the analytics
// package. So far only the level outcome events the mission controller sends exist; until
// the analytics package lands they are written to the log as "analytics: ..." lines and
// kept in `sentEvents`. Ads and rewards come with the ad mediation work.
//
// Members the screens call before the mediation lands (at the end of the class): the banner
// is only recorded as hidden, no network offers a rewarded video or an interstitial yet, and
// a completed rewarded video pays its reward and runs the in-game follow-ups.

#include <string>
#include <vector>

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"

class UltimatePluginManager : public rf::PersistentSingleton<UltimatePluginManager> {
public:
    // Analytics events sent so far, oldest first ("LevelComplete 2").
    std::vector<std::string> sentEvents;

    // Singleton claim; a duplicate destroys its own object.
    void OnCreate() override;

    // Standard level-complete event with levelNo as the level index.
    void UnityAnalytics_LevelComplete(int levelNo);
    // Standard level-fail event with levelNo as the level index.
    void UnityAnalytics_LevelFailed(int levelNo);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<UltimatePluginManager>& t);

    // ---- called by the in-game screens ----
    // Times the banner has been asked to hide.
    int bannerHideRequests = 0;
    // Pause-menu interstitials asked for.
    int pauseMenuAdRequests = 0;
    // Hides the AdMob banner (so far: counts the request).
    void HideAdmobBanner();
    // Plays a rewarded video for `reward` on the first network that has one; true when one
    // started. No network is connected yet, so it is always false (one log line).
    bool isAnyRewardedVideoAvailable(const std::string& reward);
    // Interstitial at the pause menu (so far: counts the request; no network has one loaded).
    void ShowPauseMenuAd();
    // A rewarded video was watched to the end: pays `reward` and runs its follow-up screen.
    void OnVideoComplete(const std::string& reward);

private:
    void send(const std::string& event);
};
