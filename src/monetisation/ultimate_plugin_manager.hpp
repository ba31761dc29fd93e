#pragma once
// UltimatePluginManager: the ad mediation manager and the game's one way to the analytics
// package. Screens ask it for rewarded videos, the banner and the pause/settings
// interstitials; it picks among the three network adapters (Google_MobileAds,
// Facebook_MobileAds, Unity_MobileAds). A completed rewarded video comes back through
// OnVideoComplete, which pays the reward and shows its follow-up screen when that screen is in
// the scene. Analytics events go to the Analytics service when the run has one, and are kept
// in `sentEvents` ("LevelComplete 2").

#include <string>
#include <vector>

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "core/spawn_template.hpp"

class MainUIController;

class UltimatePluginManager : public rf::PersistentSingleton<UltimatePluginManager> {
public:
    // A generic pop-up with its own canvas, spawned after the "FreeCash500" reward.
    rf::SpawnTemplate genericPopUpWithCanvas;
    // Analytics events sent so far, oldest first.
    std::vector<std::string> sentEvents;

    // Singleton claim; a duplicate destroys its own object.
    void OnCreate() override;

    // Picks a network order at random and plays the first loaded rewarded video for `reward`;
    // true when one started.
    bool isAnyRewardedVideoAvailable(const std::string& reward);
    // Whether an AdMob interstitial is loaded (asking starts a load when none is).
    bool isAdmobAdAvailable();
    // One network's interstitial.
    void ShowUnityAd();
    void ShowAdmobAd();
    void ShowFacebookAds();
    // The AdMob banner.
    void ShowAdMobBanner();
    void HideAdmobBanner();
    // Whether the banner was last asked to show.
    bool bannerShown() const { return bannerShown_; }
    // The first loaded interstitial in the order of the name ("Chartboost" is the Audience
    // Network); nothing when none is loaded.
    void ShowAds_Unity_Admob_Chartboost();
    void ShowAds_Unity_Chartboost_Admob();
    void ShowAds_Chartboost_Unity_Admob();
    // The pause-menu interstitial, honouring the cool-down.
    void ShowPauseMenuAd();
    // The settings-menu interstitial: only for a player past the first level of the selected
    // mission, honouring the cool-down.
    void ShowSettingMenuAd();
    // Starts (or restarts) the cool-down of delayT game seconds.
    void CallToDisableInvokeFun(float delayT = 10.0f);
    // Ends the cool-down (a delayed call by name).
    void DisableAdsForWhile();
    // Reloads an Audience Network ad 2 real seconds after it closed: "Video" or "RewardedVideo".
    void LoadFBAdWithDelay(const std::string& type);
    rf::Sequence loadFBVideoAdWithDelay();
    rf::Sequence loadFBRewardedVideoAdWithDelay();
    // Pays a watched rewarded video and runs its follow-up ("MediKit", "FreeCash",
    // "FreeCash500", "Grenade", "GrenadeOnGameOver"; anything else pays nothing).
    void OnVideoComplete(const std::string& reward);

    // Analytics.
    void LogScreen(const std::string& screenName);
    void LogEvent(const std::string& Category, const std::string& Action, const std::string& label);
    void LogEventWithValue(const std::string& Category, const std::string& Action, const std::string& label,
                           int value);
    void UnityAnalyticsScreenVisit(const std::string& screen);
    void UnityAnalytics_LevelComplete(int levelNo);
    void UnityAnalytics_LevelFailed(int levelNo);
    void UnityAnalytics_CustomEvent(const std::string& eventName, const std::string& eventType,
                                    const std::string& eventAction);
    void UnityAnalytics_CustomEvent(const std::string& eventName);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<UltimatePluginManager>& t);

private:
    void send(const std::string& event);

    rf::Ref<MainUIController> ref_MainUIController;  // refreshed at each reward
    bool disableSomeAds = false;  // cool-down: pause and settings interstitials are held back
    bool bannerShown_ = false;
};
