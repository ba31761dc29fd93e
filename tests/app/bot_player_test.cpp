// BotPlayer on the bot tests' gameplay scene, loaded straight after the menu scene (for the
// wallet): what it does with the view, the medikit, the trigger and its weapons at different
// skills.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "bot/bot_player.hpp"
#include "core/object.hpp"
#include "core/world.hpp"
#include "economy/store_manager.hpp"
#include "mission/in_game_controller.hpp"
#include "platform/fps/fps.hpp"
#include "sim_content.hpp"
#include "support/temp_dir.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Holds a whole runtime with a player ready in the gameplay scene. Tests call SetUp again inside
// their loops to give each case its own level, which replaces runtime, player and fps.
class BotLevel : public ::testing::Test {
protected:
    void SetUp() override {
        rf::app::RunOptions o;
        o.contentDir = rf::test::simContent();
        o.prefsPath = dir.file("prefs" + std::to_string(++runs) + ".sqlite3");  // a fresh install each time
        o.seed = 5;
        // Destroys the old runtime before the new one is built; plain assignment would have both
        // alive for a moment.
        runtime.reset();
        runtime = std::make_unique<rf::app::Runtime>(o);
        load("MainMenuUI");
        load("GamePlay_Final_2");
        player = world().findWithTag("Player");
        ASSERT_NE(player, nullptr);
        fps = player->getComponent<rf::FpsPlayer>();
        ASSERT_NE(fps, nullptr);
    }
    void load(const char* scene) {
        std::vector<std::string> errors;
        auto desc = world().content().parseScene(scene, errors);
        ASSERT_TRUE(desc) << scene << ": " << (errors.empty() ? "" : errors.front());
        world().switchToScene(*desc);
        // One step lets the new scene run a frame before anything is looked up in it.
        world().step(kFrame);
    }
    // Needs the player of the current SetUp. The returned reference goes stale once SetUp runs
    // again, because the player's world is replaced.
    BotPlayer& addBot(float skill) {
        BotPlayer* bot = player->addComponent<BotPlayer>();
        bot->skill = skill;
        return *bot;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world().step(kFrame);
    }
    rf::World& world() { return runtime->world(); }

    rf::test::TempDir dir;
    int runs = 0;
    std::unique_ptr<rf::app::Runtime> runtime;
    rf::SceneObject* player = nullptr;
    rf::FpsPlayer* fps = nullptr;
};

TEST_F(BotLevel, TapsToPlayAndTurnsNoFasterThanItsSkillAllows) {
    for (float skill : {0.0f, 0.5f, 1.0f}) {
        // Starts each skill from a new level, so view angles and wave progress do not carry over.
        SetUp();
        addBot(skill);
        frames(60);  // the tap, then the jeep's wave: the jeep comes into sight far ahead
        ASSERT_GT(world().time().timeScale, 0.0f) << "the bot taps to play";
        rf::FpsLook* look = fps->look();
        // Facing away from the field: the turn back is long enough for the cap to matter.
        look->setAngles(look->yaw() + 150.0f, 0.0f);
        float turned = 0.0f, fastest = 0.0f;
        float yaw = look->yaw(), pitch = look->pitch();
        // 240 frames are 4 s. At skill 0.5 the cap is 180 deg/s, so turning back 150 degrees takes
        // under a second.
        for (int i = 0; i < 240; ++i) {
            frames(1);
            // The remainder takes the short way around: from 359 to 1 degree counts as 2, not 358.
            const float dy = std::fabs(std::remainder(look->yaw() - yaw, 360.0f));
            const float dp = std::fabs(look->pitch() - pitch);
            // Yaw and pitch are judged separately, and dividing by the frame time turns degrees
            // per frame into degrees per second.
            fastest = std::max(fastest, std::max(dy, dp) / kFrame);
            turned += dy + dp;
            yaw = look->yaw();
            pitch = look->pitch();
        }
        // Recoil kicks the view by itself; the bot's own turn stays under 360 deg/s times skill.
        EXPECT_LE(fastest, 360.0f * skill + 60.0f) << "skill " << skill;
        // Together with the upper bound this brackets the peak: at skill 0.5 it must lie between
        // 120 and 240 deg/s.
        if (skill > 0.0f) {
            EXPECT_GE(fastest, 360.0f * skill - 60.0f) << "skill " << skill << " turns at its pace";
        }
        if (skill == 0.0f) {
            EXPECT_EQ(turned, 0.0f) << "at skill 0 the view never moves";
        } else {
            EXPECT_GT(turned, 1.0f) << "skill " << skill << " aims at the jeep";
        }
    }
}

// The cases bracket a healing threshold that rises with skill: between 50 and 70 health at skill
// 1, between 40 and 50 at 0.5, and no healing at skill 0 even at 10.
TEST_F(BotLevel, HealsWithAMedikitWhenBadlyHurtAndNotBefore) {
    struct Case {
        float skill;
        float health;
        bool heals;
    };
    for (const Case c : {Case{1.0f, 50.0f, true}, Case{1.0f, 70.0f, false}, Case{0.5f, 40.0f, true},
                         Case{0.5f, 50.0f, false}, Case{0.0f, 10.0f, false}}) {
        SetUp();
        addBot(c.skill);
        frames(30);
        auto* store = StoreManager::Instance();
        ASSERT_NE(store, nullptr);
        const int kits = store->GetMediKit();
        // Without a kit in stock, the cases that expect no healing would pass for the wrong
        // reason.
        ASSERT_GT(kits, 0);
        // The damage is worked out from the current health to land on the case's value: from 100,
        // a case of 70 needs 30.
        fps->applyDamage(fps->hitPoints - c.health);
        frames(30);
        EXPECT_EQ(store->GetMediKit(), c.heals ? kits - 1 : kits) << "skill " << c.skill << " at " << c.health;
        EXPECT_EQ(fps->hitPoints > c.health, c.heals) << "skill " << c.skill << " at " << c.health;
    }
}

TEST_F(BotLevel, CountsItsShotsHitsAndTheDamageItTakes) {
    BotPlayer& bot = addBot(1.0f);
    frames(30);
    fps->applyDamage(12.0f);
    // Ten seconds of play, enough for the bot to find a target and fire.
    frames(600);
    // Exact equality also requires that nothing else in the scene hurts the player during the run.
    EXPECT_FLOAT_EQ(bot.damageTaken(), 12.0f);
    EXPECT_GT(bot.shots(), 0);
    EXPECT_GT(bot.hits(), 0);
    // Hits count per pellet, so three shots allow up to 24.
    EXPECT_LE(bot.hits(), bot.shots() * 8) << "a shotgun shell hits at most with every pellet";
}

TEST_F(BotLevel, ChangesWeaponWhenTheGunInHandIsSpentAndAnotherHasRounds) {
    struct Case {
        bool secondOwned;   // a second firearm bought, so the switcher shows
        int reserveLeft;    // rounds left in the held gun's reserve
        bool changes;
    };
    // The first case changes weapon; each of the others alters one condition, rounds left in
    // reserve or no second firearm owned, and must stay.
    for (const Case c : {Case{true, 0, true}, Case{true, 30, false}, Case{false, 0, false}}) {
        SetUp();
        addBot(1.0f);
        frames(30);
        rf::WeaponHolder* holder = fps->weapons();
        ASSERT_NE(holder, nullptr);
        rf::Firearm* held = holder->currentFirearm();
        ASSERT_NE(held, nullptr);
        rf::Firearm* spare = nullptr;
        for (int i = 0; i < static_cast<int>(holder->weapons.size()) && spare == nullptr; ++i) {
            rf::SceneObject* w = holder->weaponObject(i);
            // The launcher is left out by name, so the spare is the first other firearm in the
            // holder's order.
            auto* f = w != nullptr && w->name() != "RPGLauncher" ? w->getComponent<rf::Firearm>() : nullptr;
            if (f != nullptr && f != held) spare = f;
        }
        ASSERT_NE(spare, nullptr) << "the scene's player carries a second firearm";
        // An empty spare would give the bot no reason to change.
        ASSERT_GT(spare->ammoInMagazine + spare->reserveAmmo, 0);
        // Owned weapons join the level's set as when bought in the store.
        world().prefs().setString(held->object().name(), "Purchase");
        // The purchase has to be stored before AllUnlockedWeapons runs below, which builds the
        // level's set.
        if (c.secondOwned) world().prefs().setString(spare->object().name(), "Purchase");
        auto* game = world().findObjectOfType<InGameController>();
        ASSERT_NE(game, nullptr);
        game->AllUnlockedWeapons();
        // The magazine is empty in all cases, so with 30 in reserve the bot is expected to stay
        // with this gun.
        held->ammoInMagazine = 0;
        held->reserveAmmo = c.reserveLeft;
        frames(120);
        EXPECT_EQ(holder->currentFirearm() != held, c.changes)
            << "owned " << c.secondOwned << ", reserve " << c.reserveLeft;
        if (c.changes) {
            EXPECT_EQ(holder->currentFirearm(), spare);
        }
    }
}

}  // namespace
