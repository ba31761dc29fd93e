/*
 * Chooses which ad network serves a request and pays out rewarded videos. Loaded checks on the
 * adapters, tried in a fixed or random order, pick the network, and its adapter shows the ad. When
 * a video has earned its reward, OnVideoComplete credits the wallet and then updates a screen if
 * it finds one. The pause and settings ads share one flag, disableSomeAds, which a timer clears
 * again. Analytics events are recorded and logged here, then passed to the analytics service if
 * there is one.
 */
#include "monetisation/ultimate_plugin_manager.hpp"

#include <array>

#include "core/world.hpp"
#include "economy/store_manager.hpp"
#include "mission/mission_manager.hpp"
#include "monetisation/facebook_mobile_ads.hpp"
#include "monetisation/google_mobile_ads.hpp"
#include "monetisation/unity_mobile_ads.hpp"
#include "platform/analytics/analytics.hpp"
#include "ui/base_ui.hpp"
#include "ui/generic_pop_up.hpp"
#include "ui/in_game_ui_controller.hpp"
#include "ui/main_ui_controller.hpp"
#include "ui/store_controller.hpp"

namespace {

// The networks that can play a rewarded video. A new value needs a case in both switches below and
// a place in kOrders, or it is never chosen.
enum class Net { AdMob, AudienceNetwork, UnityAds };

// The loaded checks of AdMob and the Audience Network start a load when nothing is loaded.
bool rewardedLoaded(Net n) {
    switch (n) {
    case Net::AdMob: {
        Google_MobileAds* g = Google_MobileAds::Instance();
        return g != nullptr && g->IsRewardedVideoAdLoaded();
    }
    case Net::AudienceNetwork: {
        Facebook_MobileAds* f = Facebook_MobileAds::Instance();
        return f != nullptr && f->HasRewardedVideo();
    }
    case Net::UnityAds: {
        Unity_MobileAds* u = Unity_MobileAds::Instance();
        return u != nullptr && u->isUnityRewardedVideoLoaded();
    }
    }
    return false;
}

// Uses Instance() without a null test, so it may be called only for a network that rewardedLoaded
// has just reported as loaded; that check covers the missing adapter.
void playRewarded(Net n, const std::string& reward) {
    switch (n) {
    case Net::AdMob: Google_MobileAds::Instance()->ShowAdmobRewardedVideo(reward); break;
    case Net::AudienceNetwork: Facebook_MobileAds::Instance()->ShowRewardedVideo(reward); break;
    case Net::UnityAds: Unity_MobileAds::Instance()->ShowUnityRewardedVideo(reward); break;
    }
}

// A false answer can still have started work: when the adapter is present but nothing is loaded,
// its check requests a new interstitial, which a later call may find ready.
bool admobInterstitialLoaded() {
    Google_MobileAds* g = Google_MobileAds::Instance();
    return g != nullptr && g->IsInterstisialsAdLoaded();
}
bool facebookInterstitialLoaded() {
    Facebook_MobileAds* f = Facebook_MobileAds::Instance();
    return f != nullptr && f->HasInsterstitial();
}
bool unityInterstitialLoaded() {
    Unity_MobileAds* u = Unity_MobileAds::Instance();
    return u != nullptr && u->isUnityAdLoaded();
}

}  // namespace

void UltimatePluginManager::OnCreate() { claimSingleton(); }

// Plays as well as asks: the first loaded network in the drawn order is shown. With r = 1 and only
// Unity Ads loaded, AdMob and the Audience Network are asked first, which starts their loads, and
// then Unity Ads plays. True means a show was requested, not that the reward was earned; payment
// waits for OnVideoComplete.
bool UltimatePluginManager::isAnyRewardedVideoAvailable(const std::string& reward) {
    using N = Net;
    // Unity Ads goes first half of the time, the others a quarter each.
    static constexpr std::array<std::array<N, 3>, 4> kOrders{{{N::AudienceNetwork, N::UnityAds, N::AdMob},
                                                              {N::AdMob, N::AudienceNetwork, N::UnityAds},
                                                              {N::UnityAds, N::AdMob, N::AudienceNetwork},
                                                              {N::UnityAds, N::AdMob, N::AudienceNetwork}}};
    // The result indexes kOrders, so the range has to match its four rows, 0 to 3.
    const int r = world().random().range(0, 4);
    for (N n : kOrders[static_cast<std::size_t>(r)]) {
        if (!rewardedLoaded(n)) continue;
        playRewarded(n, reward);
        return true;
    }
    return false;
}

bool UltimatePluginManager::isAdmobAdAvailable() { return admobInterstitialLoaded(); }

void UltimatePluginManager::ShowUnityAd() {
    if (Unity_MobileAds* u = Unity_MobileAds::Instance()) u->ShowUnityAd();
}

void UltimatePluginManager::ShowAdmobAd() {
    // The adapter's ShowAdmobAd does not check for a loaded ad, so the check is made here, even
    // though the chains below have already made it once.
    if (admobInterstitialLoaded()) Google_MobileAds::Instance()->ShowAdmobAd();
}

void UltimatePluginManager::ShowFacebookAds() {
    if (Facebook_MobileAds* f = Facebook_MobileAds::Instance()) f->ShowInterstitial();
}

void UltimatePluginManager::ShowAdMobBanner() {
    // Set even when there is no AdMob adapter: the flag records what was last asked for, not what
    // is on screen.
    bannerShown_ = true;
    if (Google_MobileAds* g = Google_MobileAds::Instance()) g->ShowBanner();
}

void UltimatePluginManager::HideAdmobBanner() {
    bannerShown_ = false;
    if (Google_MobileAds* g = Google_MobileAds::Instance()) g->HideBanner();
}

// In this chain and the next two, the place named Chartboost is taken by the Audience Network. At
// most one ad is shown, and networks after the first loaded one are not asked, so no load is
// started for them. None of the three looks at or sets disableSomeAds.
void UltimatePluginManager::ShowAds_Unity_Admob_Chartboost() {
    if (unityInterstitialLoaded()) ShowUnityAd();
    else if (admobInterstitialLoaded()) ShowAdmobAd();
    else if (facebookInterstitialLoaded()) ShowFacebookAds();
}

void UltimatePluginManager::ShowAds_Unity_Chartboost_Admob() {
    if (unityInterstitialLoaded()) ShowUnityAd();
    else if (facebookInterstitialLoaded()) ShowFacebookAds();
    else if (admobInterstitialLoaded()) ShowAdmobAd();
}

void UltimatePluginManager::ShowAds_Chartboost_Unity_Admob() {
    if (facebookInterstitialLoaded()) ShowFacebookAds();
    else if (unityInterstitialLoaded()) ShowUnityAd();
    else if (admobInterstitialLoaded()) ShowAdmobAd();
}

// Shows at most one ad, and then holds back further pause and settings ads with a delay of 10
// after AdMob or 15 after either of the others. When nothing is loaded the timer is not started,
// so the next pause tries again.
void UltimatePluginManager::ShowPauseMenuAd() {
    if (disableSomeAds) return;
    if (admobInterstitialLoaded()) {
        CallToDisableInvokeFun(10.0f);
        ShowAdmobAd();
    } else if (facebookInterstitialLoaded()) {
        CallToDisableInvokeFun(15.0f);
        ShowFacebookAds();
    } else if (unityInterstitialLoaded()) {
        CallToDisableInvokeFun(15.0f);
        ShowUnityAd();
    }
}

void UltimatePluginManager::ShowSettingMenuAd() {
    MissionManager* missions = MissionManager::Instance();
    // No ad appears until the selected mission has at least one unlocked level; a missing mission
    // manager counts as none.
    if (missions == nullptr || missions->GetunLockedLevels(missions->GetSelectedMission()) <= 0) return;
    if (disableSomeAds) return;
    if (facebookInterstitialLoaded()) {
        CallToDisableInvokeFun(15.0f);
        ShowFacebookAds();
    } else if (admobInterstitialLoaded()) {
        CallToDisableInvokeFun(10.0f);
        ShowAdmobAd();
    }
}

void UltimatePluginManager::CallToDisableInvokeFun(float delayT) {
    disableSomeAds = true;
    // A pending timer is cancelled first, or it would end the new pause early: with 15 started at
    // 0 and 10 started at 8, the old one would fire at 15 instead of 18. The method is named by
    // string, so a rename must reach these calls too.
    cancelInvoke("DisableAdsForWhile");
    invoke("DisableAdsForWhile", delayT);
}

// Ends the pause, despite the name: it is the timer's target and lets ads through again.
void UltimatePluginManager::DisableAdsForWhile() { disableSomeAds = false; }

void UltimatePluginManager::LoadFBAdWithDelay(const std::string& type) {
    if (type == "Video") restartSequence("loadFBVideoAdWithDelay");
    else if (type == "RewardedVideo") restartSequence("loadFBRewardedVideoAdWithDelay");
}

rf::Sequence UltimatePluginManager::loadFBVideoAdWithDelay() {
    co_await rf::WaitRealSeconds{2.0f};
    // Looked up after the wait, not before it, because the adapter may have gone in the meantime.
    Facebook_MobileAds* f = Facebook_MobileAds::Instance();
    if (f != nullptr && !f->HasInsterstitial()) f->LoadInterstitial();
}

rf::Sequence UltimatePluginManager::loadFBRewardedVideoAdWithDelay() {
    co_await rf::WaitRealSeconds{2.0f};
    Facebook_MobileAds* f = Facebook_MobileAds::Instance();
    if (f != nullptr && !f->HasRewardedVideo()) f->LoadRewardedVideo();
}

void UltimatePluginManager::OnVideoComplete(const std::string& reward) {
    // The stored reference is replaced only when a menu is found. The get() below may still give
    // null, and then the coins are paid without the menu's pop-up.
    if (MainUIController* menu = world().findObjectOfType<MainUIController>()) ref_MainUIController = menu;
    static constexpr std::array<const char*, 5> kRewards{"MediKit", "FreeCash", "FreeCash500", "Grenade",
                                                         "GrenadeOnGameOver"};
    bool known = false;
    // A kind paid below must also be in kRewards. The match is exact, so "medikit" is unknown, and
    // a new branch without its entry would never be reached.
    for (const char* k : kRewards) known = known || reward == k;
    if (!known) {
        world().log().write("UltimatePluginManager: unknown reward \"" + reward + "\"; nothing is paid");
        return;
    }
    StoreManager* wallet = StoreManager::Instance();
    if (wallet == nullptr) {
        world().log().write("UltimatePluginManager: no wallet in the game; reward \"" + reward + "\" is lost");
        return;
    }
    MainUIController* menu = ref_MainUIController.get();
    // Each branch pays first and looks for a screen afterwards, so a missing screen costs only the
    // message.
    if (reward == "MediKit") {
        wallet->GiveMediKit(1);
        if (BaseUI* screen = world().findObjectOfType<BaseUI>()) screen->ShowRewardSecuessPopUp();
    } else if (reward == "FreeCash") {
        wallet->addCoins(200);
        if (menu != nullptr) menu->ShowRewardSecuessPopUp();
        if (StoreController* store = world().findObjectOfType<StoreController>()) store->UpdateCashText();
    } else if (reward == "FreeCash500") {
        wallet->addCoins(200);  // 200 as the pop-up says, whatever the name
        if (menu != nullptr) {
            menu->updateTotalCoinsText();
            // An empty template spawns nothing, and a spawned object without a GenericPopUp is
            // left without this text; the coins are already paid in either case.
            rf::SceneObject* o = genericPopUpWithCanvas.empty() ? nullptr : world().spawn(genericPopUpWithCanvas);
            if (GenericPopUp* p = o ? o->getComponent<GenericPopUp>() : nullptr)
                p->SetPopUp("REWARDED VIDEO COMPLETE", "CONGRATULATIONS YOU HAVE BEEN REWARDED WITH 200 CASH", "OK",
                            "OK", false);
        }
    } else if (reward == "Grenade") {
        wallet->GiveGrenade(2);
        if (InGameUIController* hud = world().findObjectOfType<InGameUIController>()) hud->OpenVideoSuccessful();
    } else if (reward == "GrenadeOnGameOver") {
        wallet->GiveGrenade(2);
        if (BaseUI* screen = world().findObjectOfType<BaseUI>()) screen->ShowRewardSecuessPopUp();
    }
}

// Callers run this before they look up the analytics service, so the event is kept and logged even
// when there is none.
void UltimatePluginManager::send(const std::string& event) {
    sentEvents.push_back(event);
    world().log().write("analytics: " + event);
}

void UltimatePluginManager::LogScreen(const std::string& screenName) { UnityAnalyticsScreenVisit(screenName); }

void UltimatePluginManager::LogEvent(const std::string&, const std::string&, const std::string&) {}

void UltimatePluginManager::LogEventWithValue(const std::string&, const std::string&, const std::string&, int) {}

void UltimatePluginManager::UnityAnalyticsScreenVisit(const std::string& screen) {
    send("ScreenVisit " + screen);
    if (rf::Analytics* a = world().service<rf::Analytics>()) a->screenVisit(screen);
}

void UltimatePluginManager::UnityAnalytics_LevelComplete(int levelNo) {
    send("LevelComplete " + std::to_string(levelNo));
    if (rf::Analytics* a = world().service<rf::Analytics>()) a->levelComplete(levelNo);
}

void UltimatePluginManager::UnityAnalytics_LevelFailed(int levelNo) {
    send("LevelFailed " + std::to_string(levelNo));
    if (rf::Analytics* a = world().service<rf::Analytics>()) a->levelFail(levelNo);
}

void UltimatePluginManager::UnityAnalytics_CustomEvent(const std::string& eventName, const std::string& eventType,
                                                       const std::string& eventAction) {
    // For the name Shop, type Item and action Skin this records "CustomEvent Shop Item=Skin"; the
    // service gets type and action as one key and value pair.
    send("CustomEvent " + eventName + " " + eventType + "=" + eventAction);
    if (rf::Analytics* a = world().service<rf::Analytics>()) a->customEvent(eventName, {{eventType, eventAction}});
}

void UltimatePluginManager::UnityAnalytics_CustomEvent(const std::string& eventName) {
    send("CustomEvent " + eventName);
    if (rf::Analytics* a = world().service<rf::Analytics>()) a->customEvent(eventName);
}

void UltimatePluginManager::describe(rf::TypeBuilder<UltimatePluginManager>& t) {
    using U = UltimatePluginManager;
    t.field("genericPopUpWithCanvas", &U::genericPopUpWithCanvas);
    t.field("sentEvents", &U::sentEvents);
    t.field("disableSomeAds", &U::disableSomeAds);
    t.field("bannerShown", &U::bannerShown_);
    t.method("isAnyRewardedVideoAvailable", &U::isAnyRewardedVideoAvailable);
    t.method("isAdmobAdAvailable", &U::isAdmobAdAvailable);
    t.method("ShowUnityAd", &U::ShowUnityAd);
    t.method("ShowAdmobAd", &U::ShowAdmobAd);
    t.method("ShowFacebookAds", &U::ShowFacebookAds);
    t.method("ShowAdMobBanner", &U::ShowAdMobBanner);
    t.method("HideAdmobBanner", &U::HideAdmobBanner);
    t.method("ShowAds_Unity_Admob_Chartboost", &U::ShowAds_Unity_Admob_Chartboost);
    t.method("ShowAds_Unity_Chartboost_Admob", &U::ShowAds_Unity_Chartboost_Admob);
    t.method("ShowAds_Chartboost_Unity_Admob", &U::ShowAds_Chartboost_Unity_Admob);
    t.method("ShowPauseMenuAd", &U::ShowPauseMenuAd);
    t.method("ShowSettingMenuAd", &U::ShowSettingMenuAd);
    t.method("CallToDisableInvokeFun", &U::CallToDisableInvokeFun);
    t.method("DisableAdsForWhile", &U::DisableAdsForWhile);
    t.method("LoadFBAdWithDelay", &U::LoadFBAdWithDelay);
    t.method("loadFBVideoAdWithDelay", &U::loadFBVideoAdWithDelay);
    t.method("loadFBRewardedVideoAdWithDelay", &U::loadFBRewardedVideoAdWithDelay);
    t.method("OnVideoComplete", &U::OnVideoComplete);
    t.method("LogScreen", &U::LogScreen);
    t.method("LogEvent", &U::LogEvent);
    t.method("LogEventWithValue", &U::LogEventWithValue);
    t.method("UnityAnalyticsScreenVisit", &U::UnityAnalyticsScreenVisit);
    t.method("UnityAnalytics_LevelComplete", &U::UnityAnalytics_LevelComplete);
    t.method("UnityAnalytics_LevelFailed", &U::UnityAnalytics_LevelFailed);
    // The method has two overloads, so a cast picks the one to bind. The one-argument form is
    // registered with a 1 at the end to keep the two names apart.
    t.method("UnityAnalytics_CustomEvent",
             static_cast<void (U::*)(const std::string&, const std::string&, const std::string&)>(
                 &U::UnityAnalytics_CustomEvent));
    t.method("UnityAnalytics_CustomEvent1",
             static_cast<void (U::*)(const std::string&)>(&U::UnityAnalytics_CustomEvent));
}
