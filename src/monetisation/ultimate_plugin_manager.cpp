#include "monetisation/ultimate_plugin_manager.hpp"

#include <array>

#include "core/world.hpp"
#include "economy/store_manager.hpp"
#include "mission/mission_manager.hpp"
#include "ui/base_ui.hpp"
#include "ui/generic_pop_up.hpp"
#include "ui/in_game_ui_controller.hpp"
#include "ui/main_ui_controller.hpp"
#include "ui/store_controller.hpp"

void UltimatePluginManager::OnCreate() { claimSingleton(); }

bool UltimatePluginManager::isAnyRewardedVideoAvailable(const std::string& reward) {
    using N = Network;
    // Unity Ads goes first half of the time, the others a quarter each.
    static constexpr std::array<std::array<N, 3>, 4> kOrders{{{N::AudienceNetwork, N::UnityAds, N::AdMob},
                                                              {N::AdMob, N::AudienceNetwork, N::UnityAds},
                                                              {N::UnityAds, N::AdMob, N::AudienceNetwork},
                                                              {N::UnityAds, N::AdMob, N::AudienceNetwork}}};
    const int r = world().random().range(0, 4);
    for (N n : kOrders[static_cast<std::size_t>(r)]) {
        if (!rewardedLoaded(n)) continue;
        // Playing hands `reward` to the adapter, which reports it back through OnVideoComplete.
        world().log().write("ads: rewarded video for " + reward);
        return true;
    }
    return false;
}

void UltimatePluginManager::OnVideoComplete(const std::string& reward) {
    StoreManager* wallet = StoreManager::Instance();
    if (wallet == nullptr) {
        world().log().write("UltimatePluginManager: no wallet in the game; reward \"" + reward + "\" is lost");
        return;
    }
    MainUIController* menu = world().findObjectOfType<MainUIController>();
    if (reward == "MediKit") {
        wallet->GiveMediKit(1);
        if (BaseUI* screen = world().findObjectOfType<BaseUI>()) screen->ShowRewardSecuessPopUp();
    } else if (reward == "FreeCash") {
        wallet->addCoins(200);
        if (menu != nullptr) menu->ShowRewardSecuessPopUp();
        if (StoreController* store = world().findObjectOfType<StoreController>()) store->UpdateCashText();
    } else if (reward == "FreeCash500") {
        wallet->addCoins(200);
        if (menu != nullptr) {
            menu->updateTotalCoinsText();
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

void UltimatePluginManager::ShowAdMobBanner() { bannerShown_ = true; }

void UltimatePluginManager::HideAdmobBanner() { bannerShown_ = false; }

void UltimatePluginManager::ShowPauseMenuAd() {
    if (disableSomeAds) return;
    if (interstitialLoaded(Network::AdMob)) return showInterstitial(Network::AdMob, 10.0f);
    if (interstitialLoaded(Network::AudienceNetwork)) return showInterstitial(Network::AudienceNetwork, 15.0f);
    if (interstitialLoaded(Network::UnityAds)) return showInterstitial(Network::UnityAds, 15.0f);
}

void UltimatePluginManager::ShowSettingMenuAd() {
    MissionManager* missions = MissionManager::Instance();
    if (missions == nullptr || missions->GetunLockedLevels(missions->GetSelectedMission()) <= 0) return;
    if (disableSomeAds) return;
    if (interstitialLoaded(Network::AudienceNetwork)) return showInterstitial(Network::AudienceNetwork, 15.0f);
    if (interstitialLoaded(Network::AdMob)) return showInterstitial(Network::AdMob, 10.0f);
}

void UltimatePluginManager::CallToDisableInvokeFun(float delayT) {
    disableSomeAds = true;
    cancelInvoke("DisableAdsForWhile");
    invoke("DisableAdsForWhile", delayT);
}

void UltimatePluginManager::DisableAdsForWhile() { disableSomeAds = false; }

bool UltimatePluginManager::rewardedLoaded(Network) const { return false; }

bool UltimatePluginManager::interstitialLoaded(Network) const { return false; }

void UltimatePluginManager::showInterstitial(Network n, float coolDown) {
    CallToDisableInvokeFun(coolDown);
    static constexpr const char* kNames[] = {"AdMob", "Audience Network", "Unity Ads"};
    world().log().write(std::string("ads: interstitial from ") + kNames[static_cast<int>(n)]);
}

void UltimatePluginManager::send(const std::string& event) {
    sentEvents.push_back(event);
    world().log().write("analytics: " + event);
}

void UltimatePluginManager::UnityAnalytics_LevelComplete(int levelNo) {
    send("LevelComplete " + std::to_string(levelNo));
}

void UltimatePluginManager::UnityAnalytics_LevelFailed(int levelNo) { send("LevelFailed " + std::to_string(levelNo)); }

void UltimatePluginManager::describe(rf::TypeBuilder<UltimatePluginManager>& t) {
    t.field("genericPopUpWithCanvas", &UltimatePluginManager::genericPopUpWithCanvas);
    t.field("sentEvents", &UltimatePluginManager::sentEvents);
    t.field("disableSomeAds", &UltimatePluginManager::disableSomeAds);
    t.field("bannerShown", &UltimatePluginManager::bannerShown_);
    t.method("isAnyRewardedVideoAvailable", &UltimatePluginManager::isAnyRewardedVideoAvailable);
    t.method("OnVideoComplete", &UltimatePluginManager::OnVideoComplete);
    t.method("ShowAdMobBanner", &UltimatePluginManager::ShowAdMobBanner);
    t.method("HideAdmobBanner", &UltimatePluginManager::HideAdmobBanner);
    t.method("ShowPauseMenuAd", &UltimatePluginManager::ShowPauseMenuAd);
    t.method("ShowSettingMenuAd", &UltimatePluginManager::ShowSettingMenuAd);
    t.method("CallToDisableInvokeFun", &UltimatePluginManager::CallToDisableInvokeFun);
    t.method("DisableAdsForWhile", &UltimatePluginManager::DisableAdsForWhile);
    t.method("UnityAnalytics_LevelComplete", &UltimatePluginManager::UnityAnalytics_LevelComplete);
    t.method("UnityAnalytics_LevelFailed", &UltimatePluginManager::UnityAnalytics_LevelFailed);
}
