/*
 * Connects the first-person package's call-backs to the game's own singletons and scene
 * components. installPlayerPackageHooks puts one reaction object for player damage and two
 * lambdas, for shots and grenades, into the package's hooks. Nothing is cached between calls: a
 * target that is absent when a call-back runs makes that step be skipped.
 */
#include "mission/player_package_hooks.hpp"

#include <memory>

#include "core/world.hpp"
#include "economy/store_manager.hpp"
#include "economy/weapons_store_controller.hpp"
#include "enemy/enemy_controller.hpp"
#include "mission/in_game_controller.hpp"
#include "platform/fps/fps.hpp"
#include "ui/in_game_tutorial.hpp"
#include "ui/in_game_ui_controller.hpp"

namespace {

class GameDamageReactions final : public rf::PlayerDamageReactions {
public:
    // Without a mission controller the damage counts.
    bool ignoresDamage(rf::FpsPlayer&) override {
        const InGameController* c = InGameController::Instance();
        return c != nullptr && c->isMissionComplete;
    }
    void onWounded(rf::FpsPlayer& player, float) override {
        StoreManager* wallet = StoreManager::Instance();
        if (wallet == nullptr || wallet->GetMediKit() < 1) return;
        InGameController* c = InGameController::Instance();
        InGameTutorial* tutorial = c ? c->GameTutorail.get() : nullptr;
        if (tutorial == nullptr) return;
        // Stops what the tutorial is already running before its panel sequence starts; that new
        // sequence is started on the player.
        tutorial->stopAllSequences();
        player.startSequence(tutorial->OpenThisPanel("MediPack", 0.0f));
    }
    void onLethalDamage(rf::FpsPlayer&) override {
        if (InGameController* c = InGameController::Instance()) c->LevelFailed();
    }
};

}  // namespace

void installPlayerPackageHooks(rf::World& world) {
    rf::FpsHooks& hooks = rf::installFps(world).hooks;
    hooks.playerReactions = std::make_shared<GameDamageReactions>();
    // The lambdas hold world by reference, so they must not run after it is destroyed.
    hooks.onFirstShot = [&world](rf::Firearm&) {
        for (Enemy_Controller* e : world.findObjectsOfType<Enemy_Controller>()) e->GetAlert();
    };
    hooks.onGrenadeThrown = [&world](rf::GrenadeThrower&) {
        WeaponsStoreController* catalogue = WeaponsStoreController::Instance();
        if (catalogue == nullptr) return;
        catalogue->consumeGrenade(1);
        if (InGameUIController* hud = world.findObjectOfType<InGameUIController>()) hud->UpdateGrenadeText();
    };
}
