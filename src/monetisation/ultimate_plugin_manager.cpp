#include "monetisation/ultimate_plugin_manager.hpp"

#include "core/world.hpp"

void UltimatePluginManager::OnCreate() { claimSingleton(); }

void UltimatePluginManager::send(const std::string& event) {
    sentEvents.push_back(event);
    world().log().write("analytics: " + event);
}

void UltimatePluginManager::UnityAnalytics_LevelComplete(int levelNo) {
    send("LevelComplete " + std::to_string(levelNo));
}

void UltimatePluginManager::UnityAnalytics_LevelFailed(int levelNo) { send("LevelFailed " + std::to_string(levelNo)); }

void UltimatePluginManager::describe(rf::TypeBuilder<UltimatePluginManager>& t) {
    t.field("sentEvents", &UltimatePluginManager::sentEvents);
    t.method("UnityAnalytics_LevelComplete", &UltimatePluginManager::UnityAnalytics_LevelComplete);
    t.method("UnityAnalytics_LevelFailed", &UltimatePluginManager::UnityAnalytics_LevelFailed);
}
