#pragma once
// UltimatePluginManager: the ad mediation manager and the game's one way to the analytics
// package. Screens ask it for rewarded videos, the banner and the pause/settings
// interstitials; a completed rewarded video comes back through OnVideoComplete, which pays
// the reward and shows its follow-up screen when that screen is in the scene.
//
// The three network adapters are not in the game yet: until they are, no network reports a
// loaded ad, so rewarded-video requests answer false and interstitial requests show nothing
// (and start no cool-down); the banner only records whether it was asked to show.
// Analytics events go to the log as "analytics: ..." lines and are kept in `sentEvents`.

#include <string>
#include <vector>

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"
#include "core/spawn_template.hpp"

class UltimatePluginManager : public rf::PersistentSingleton<UltimatePluginManager> {
public:
    // A generic pop-up with its own canvas, spawned after the "FreeCash500" reward.
    rf::SpawnTemplate genericPopUpWithCanvas;
    // Analytics events sent so far, oldest first ("LevelComplete 2").
    std::vector<std::string> sentEvents;

    // Singleton claim; a duplicate destroys its own object.
    void OnCreate() override;

    // Picks a network order at random and plays the first loaded rewarded video for `reward`;
    // true when one started.
    bool isAnyRewardedVideoAvailable(const std::string& reward);
    // Pays a watched rewarded video and runs its follow-up ("MediKit", "FreeCash",
    // "FreeCash500", "Grenade", "GrenadeOnGameOver"; anything else pays nothing).
    void OnVideoComplete(const std::string& reward);
    // Asks AdMob to show the banner.
    void ShowAdMobBanner();
    // Asks AdMob to hide the banner.
    void HideAdmobBanner();
    // Whether the banner was last asked to show.
    bool bannerShown() const { return bannerShown_; }
    // The pause-menu interstitial, honouring the cool-down.
    void ShowPauseMenuAd();
    // The settings-menu interstitial: only for a player past the first level of the selected
    // mission, honouring the cool-down.
    void ShowSettingMenuAd();
    // Starts (or restarts) the cool-down of delayT game seconds.
    void CallToDisableInvokeFun(float delayT = 10.0f);
    // Ends the cool-down (a delayed call by name).
    void DisableAdsForWhile();

    // Standard level-complete event with levelNo as the level index.
    void UnityAnalytics_LevelComplete(int levelNo);
    // Standard level-fail event with levelNo as the level index.
    void UnityAnalytics_LevelFailed(int levelNo);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<UltimatePluginManager>& t);

private:
    // The networks a rewarded video or interstitial can come from.
    enum class Network { AdMob, AudienceNetwork, UnityAds };
    // A network's rewarded video is loaded (always false until the adapters exist).
    bool rewardedLoaded(Network n) const;
    // A network's interstitial is loaded (always false until the adapters exist).
    bool interstitialLoaded(Network n) const;
    // Shows a network's interstitial after starting the cool-down.
    void showInterstitial(Network n, float coolDown);
    void send(const std::string& event);

    bool disableSomeAds = false;  // cool-down: pause and settings interstitials are held back
    bool bannerShown_ = false;
};
