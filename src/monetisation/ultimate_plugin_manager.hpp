#pragma once
// UltimatePluginManager: the ad mediation manager and the game's one way to the analytics
// package. So far only the level outcome events the mission controller sends exist; until
// the analytics package lands they are written to the log as "analytics: ..." lines and
// kept in `sentEvents`. Ads and rewards come with the ad mediation work.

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

private:
    void send(const std::string& event);
};
