#include "monetisation/ultimate_plugin_manager.hpp"

#include "core/world.hpp"
#include "economy/store_manager.hpp"
#include "ui/base_ui.hpp"
#include "ui/in_game_ui_controller.hpp"

void UltimatePluginManager::OnCreate() { claimSingleton(); }

void UltimatePluginManager::send(const std::string& event) {
    sentEvents.push_back(event);
    world().log().write("analytics: " + event);
}

void UltimatePluginManager::UnityAnalytics_LevelComplete(int levelNo) {
    send("LevelComplete " + std::to_string(levelNo));
}

void UltimatePluginManager::UnityAnalytics_LevelFailed(int levelNo) { send("LevelFailed " + std::to_string(levelNo)); }

void UltimatePluginManager::HideAdmobBanner() { ++bannerHideRequests; }

bool UltimatePluginManager::isAnyRewardedVideoAvailable(const std::string& reward) {
    world().log().write("ads: no rewarded video for \"" + reward + "\" (no ad network is connected)");
    return false;
}

void UltimatePluginManager::ShowPauseMenuAd() { ++pauseMenuAdRequests; }

void UltimatePluginManager::OnVideoComplete(const std::string& reward) {
    StoreManager* wallet = StoreManager::Instance();
    if (wallet == nullptr) {
        world().log().write("ads: no wallet; the \"" + reward + "\" reward is not paid");
        return;
    }
    // The grant happens in every scene; each follow-up only where its screen exists.
    if (reward == "MediKit") {
        wallet->GiveMediKit(1);
        if (BaseUI* screen = world().findObjectOfType<BaseUI>()) screen->ShowRewardSecuessPopUp();
    } else if (reward == "FreeCash" || reward == "FreeCash500") {
        wallet->addCoins(200);
    } else if (reward == "Grenade") {
        wallet->GiveGrenade(2);
        if (InGameUIController* hud = world().findObjectOfType<InGameUIController>()) hud->OpenVideoSuccessful();
    } else if (reward == "GrenadeOnGameOver") {
        wallet->GiveGrenade(2);
        if (BaseUI* screen = world().findObjectOfType<BaseUI>()) screen->ShowRewardSecuessPopUp();
    } else {
        world().log().write("ads: unknown reward \"" + reward + "\"; nothing paid");
    }
}

void UltimatePluginManager::describe(rf::TypeBuilder<UltimatePluginManager>& t) {
    t.field("sentEvents", &UltimatePluginManager::sentEvents);
    t.method("UnityAnalytics_LevelComplete", &UltimatePluginManager::UnityAnalytics_LevelComplete);
    t.method("UnityAnalytics_LevelFailed", &UltimatePluginManager::UnityAnalytics_LevelFailed);
    t.field("bannerHideRequests", &UltimatePluginManager::bannerHideRequests);
    t.field("pauseMenuAdRequests", &UltimatePluginManager::pauseMenuAdRequests);
    t.method("HideAdmobBanner", &UltimatePluginManager::HideAdmobBanner);
    t.method("isAnyRewardedVideoAvailable", &UltimatePluginManager::isAnyRewardedVideoAvailable);
    t.method("ShowPauseMenuAd", &UltimatePluginManager::ShowPauseMenuAd);
    t.method("OnVideoComplete", &UltimatePluginManager::OnVideoComplete);
}
