// FpsPlayer: damage runs the game's reactions in their order, death, the health display and
// the fade-in.

#include "fps_test_util.hpp"
#include "platform/widgets/widgets.hpp"

namespace rf::test {
namespace {

// A player on the ground with a health text and a health bar wired to it, already stepped by one
// frame.
class PlayerTest : public FpsTest {
protected:
    PlayerTest() {
        ground();
        rig = makePlayer({0, 0, 0});
        SceneObject* hud = world.createObject("Hud");
        text = world.createObject("Health", hud)->addComponent<Text>();
        slider = world.createObject("Bar", hud)->addComponent<Slider>();
        // The display is wired before the first frame, so the player has it from its first step.
        rig.player->healthText = Ref<Text>(text);
        rig.player->healthSlider = Ref<Slider>(slider);
        frames(1);
    }
    PlayerRig rig;
    Text* text = nullptr;
    Slider* slider = nullptr;
};

// One hit and everything it should leave behind: points, death, the calls in order and the text.
struct DamageCase {
    const char* name;
    bool reactions;        // the game's reactions are installed
    bool missionComplete;  // they ignore damage
    float start;
    float amount;
    float hitPoints;       // afterwards
    bool dead;
    Journal calls;         // what the game heard, in order
    const char* shown;     // the health text afterwards
};

// The journal pins the order as well as the calls. For 75 - 10 = 65, the wound is reported while
// the text still reads 75. For 5 - 4.5 = 0.5, the points drop to 0 and the text shows 0 before the
// lethal reaction, which still finds the player alive; death comes after it.
TEST_F(PlayerTest, DamageRunsTheReactionsInTheirOrder) {
    const DamageCase cases[] = {
        {"a hit of 10 from 75 wounds", true, false, 75, 10, 65, false, {"ignores? hp 75", "wounded 65 text 75"}, "65"},
        {"staying at 70 or more is no wound", true, false, 75, 5, 70, false, {"ignores? hp 75"}, "70"},
        {"exactly 1 still wounds", true, false, 1.5f, 0.5f, 1, false, {"ignores? hp 1.5", "wounded 1 text 1"}, "1"},
        {"below 1 becomes 0, fails, then dies", true, false, 5, 4.5f, 0, true,
         {"ignores? hp 5", "lethal hp 0 text 0 alive"}, "0"},
        {"a completed mission ignores the hit", true, true, 50, 30, 50, false, {"ignores? hp 50"}, "50"},
        {"without reactions damage still counts", false, false, 75, 10, 65, false, {}, "65"},
        {"without reactions the player still dies", false, false, 5, 10, 0, true, {}, "0"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        // Clears what the previous case installed, so the cases without reactions really run with
        // none.
        fps.hooks.playerReactions.reset();
        if (c.reactions) installReactions().ignore = c.missionComplete;
        // A new player per case, since a dead one takes no more damage. It borrows the fixture's
        // text and bar, and stands 5 away from the fixture's own player.
        PlayerRig p = makePlayer({0, 0, 5});
        p.player->healthText = Ref<Text>(text);
        p.player->healthSlider = Ref<Slider>(slider);
        frames(1);
        p.player->SetHitPoints(c.start);
        p.player->applyDamage(c.amount);
        EXPECT_FLOAT_EQ(p.player->hitPoints, c.hitPoints);
        EXPECT_EQ(p.player->isDead(), c.dead);
        EXPECT_EQ(p.player->restarting, c.dead);
        EXPECT_EQ(journal, c.calls);
        EXPECT_EQ(text->text, c.shown);
        EXPECT_FLOAT_EQ(slider->value(), c.hitPoints);
        world.destroy(&p.object());
        frames(1);
    }
}

TEST_F(PlayerTest, ADeadPlayerTakesNoMoreDamageAndNeverDiesTwice) {
    installReactions();
    // 150 is more than the full 100 points, so one hit kills.
    rig.player->applyDamage(150);
    ASSERT_TRUE(rig.player->isDead());
    // Dropping the lines of the fatal hit leaves just what the two later calls cause.
    journal.clear();
    rig.player->applyDamage(10);
    rig.player->Die();
    // A dead player's hit still asks whether damage is ignored, then goes no further; the second
    // Die reports nothing.
    EXPECT_EQ(journal, Journal{"ignores? hp 0"});
    EXPECT_EQ(logLines("died"), 1);
    EXPECT_FLOAT_EQ(rig.player->hitPoints, 0);
}

TEST_F(PlayerTest, TheMessagesDieAndApplyDamageReachThePlayer) {
    EXPECT_EQ(world.sendToObject(rig.object(), "ApplyDamage", Value{30.0f}), 1);
    EXPECT_FLOAT_EQ(rig.player->hitPoints, 70);
    // The player still has 70 points here, so the zero checked below comes from Die itself, which
    // also updates the text.
    EXPECT_EQ(world.sendToObject(rig.object(), "Die"), 1);
    EXPECT_TRUE(rig.player->isDead());
    EXPECT_TRUE(rig.player->restarting);
    EXPECT_FLOAT_EQ(rig.player->hitPoints, 0);
    EXPECT_EQ(text->text, "0");
}

TEST_F(PlayerTest, DeathPutsTheWeaponAwayAndDropsTheView) {
    SceneObject* gun = rig.holder->weaponObject(0);
    ASSERT_TRUE(gun->activeSelf());
    // Taken before death, as the height the fall is measured against.
    const float eye = rig.head->transform().localPosition().y;
    rig.player->Die();
    EXPECT_FALSE(gun->activeSelf());
    EXPECT_EQ(rig.holder->state(), WeaponState::Empty);
    seconds(2);
    EXPECT_LT(rig.head->transform().localPosition().y, eye - 0.8f);
    // The inputs are pressed after the view has had 2 seconds to fall, and the body must stay
    // where it is despite the stick.
    rig.input().fireHold = true;
    rig.input().moveY = 1;
    const Vec3 before = rig.object().transform().position();
    seconds(0.5f);
    EXPECT_NEAR(glm::length(rig.object().transform().position() - before), 0.0f, 1e-3f);
}

// Negative, NaN and infinite amounts are turned away before the reactions are asked, so the
// journal stays empty and the points stay at 100.
TEST_F(PlayerTest, BadDamageIsRefusedWithOneLine) {
    installReactions();
    for (float bad : {-5.0f, std::nanf(""), INFINITY}) {
        SCOPED_TRACE(bad);
        const int before = logLines("refused");
        rig.player->applyDamage(bad);
        EXPECT_EQ(logLines("refused"), before + 1);
        EXPECT_FLOAT_EQ(rig.player->hitPoints, 100);
    }
    // The message is evaluated only if the check fails, when the journal has a first line to
    // print.
    EXPECT_TRUE(journal.empty()) << journal[0];
}

// A hit of 20 at scale 0.5 takes 10 and leaves 90; at scale 2 it takes 40 and leaves 60. A
// negative scale must not heal or hurt, and an invulnerable player loses nothing.
TEST_F(PlayerTest, ScaleAndInvulnerabilityChangeWhatAHitTakes) {
    struct Case {
        float scale;
        bool invulnerable;
        float after;
    };
    for (const Case c : {Case{0.5f, false, 90}, Case{2.0f, false, 60}, Case{-1.0f, false, 100}, Case{1.0f, true, 100}}) {
        SCOPED_TRACE(c.scale);
        // The same player serves all cases, so each starts again from full points.
        rig.player->SetHitPoints(100);
        rig.player->damageScale = c.scale;
        rig.player->invulnerable = c.invulnerable;
        rig.player->applyDamage(20);
        EXPECT_FLOAT_EQ(rig.player->hitPoints, c.after);
    }
}

TEST_F(PlayerTest, SettingHitPointsClampsAndShowsThem) {
    rig.player->SetHitPoints(42.9f);
    // The text drops the fraction, while the bar below keeps 42.9.
    EXPECT_EQ(text->text, "42");
    EXPECT_FLOAT_EQ(slider->value(), 42.9f);
    rig.player->SetHitPoints(250);
    // Values outside 0 to 100 are clamped at both ends: 250 becomes 100, and -3 below becomes 0.
    EXPECT_FLOAT_EQ(rig.player->hitPoints, 100);
    EXPECT_FLOAT_EQ(slider->maxValue(), 100);
    rig.player->SetHitPoints(-3);
    EXPECT_FLOAT_EQ(rig.player->hitPoints, 0);
    EXPECT_FALSE(rig.player->isDead()) << "setting the points is not dying";
}

TEST_F(PlayerTest, TheFadeInClearsTheCoverOnRealTimeEvenWhileFrozen) {
    Image* cover = world.createObject("Cover")->addComponent<Image>();
    PlayerRig p = makePlayer({3, 0, 0});
    // Set before the first frame, after which the cover must be fully opaque.
    p.player->fadeImage = Ref<Image>(cover);
    p.player->fadeInTime = 0.5f;
    frames(1);
    EXPECT_FLOAT_EQ(cover->color.a, 1.0f);
    // With game time stopped, any change in the fade has to come from real time.
    world.setTimeScale(0);
    frames(10);
    EXPECT_FLOAT_EQ(p.player->fadeAlpha(), 1.0f) << "no fade before the tap";
    p.player->FadeIn();
    frames(15);  // 0.25 s
    // 0.25 s of a 0.5 s fade leaves half. One frame changes the alpha by about 0.033, so the
    // tolerance forgives being one frame off.
    EXPECT_NEAR(p.player->fadeAlpha(), 0.5f, 0.04f);
    // 35 frames in all, about 0.58 s, which is past the end of the fade; the cover object is then
    // switched off.
    frames(20);
    EXPECT_FLOAT_EQ(p.player->fadeAlpha(), 0.0f);
    EXPECT_FALSE(cover->object().activeSelf());
}

}  // namespace
}  // namespace rf::test
