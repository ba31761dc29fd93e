/*
 * Checks how the sound controller obeys the stored music and sound switches, using a World with a
 * recording audio device whose event history is read back. The World is built on first use, so a
 * test can put switch values into prefs beforehand; after that it loads a scene holding the
 * controller and steps frames by hand. Events are compared as "Kind clip@volume" strings, which
 * also reveal when an effect shares the music source's volume.
 */
#include <algorithm>

#include "core/object.hpp"
#include "economy/sound_controller.hpp"
#include "economy/sound_manager.hpp"
#include "economy_fixture.hpp"
#include "platform/audio/audio.hpp"

using economy_test::EconomyTest;

namespace {

class SoundTest : public EconomyTest {
protected:
    // The base constructor has already registered the economy types; the audio types join them in
    // the same global registry before any scene is loaded.
    SoundTest() { rf::registerAudioTypes(rf::TypeRegistry::global()); }

    // A World over the fixture clips with a recording audio device.
    rf::World& soundWorld() {
        // Not the World of EconomyTest: calling world() or make() in these tests would build a
        // second one without the recording device.
        if (!world_) {
            rf::WorldOptions options;
            options.contentDir = ROUTEFIRE_TEST_DIR "/fixtures/missions";
            options.prefs = &prefs;
            world_ = std::make_unique<rf::World>(options);
            auto device = std::make_unique<rf::NullAudioDevice>();
            // Taken before the move below, which hands the device over and leaves the unique_ptr
            // empty.
            device_ = device.get();
            audio_ = &rf::installAudio(*world_, std::move(device));
        }
        return *world_;
    }
    // Loads the fixture scene holding a sound controller with every clip set; the controller
    // is created at the end of that frame and begins in the next.
    SoundController* makeController() {
        rf::World& w = soundWorld();
        EXPECT_TRUE(w.loadScene("SoundOnly"));
        w.step(1.0f / 60);
        auto all = w.findObjectsOfType<SoundController>();
        return all.empty() ? nullptr : all.back();
    }
    // The device events so far as "Kind clip@volume" (one-shots and plays only, unless all).
    std::vector<std::string> events(bool all = false) const {
        std::vector<std::string> out;
        for (const rf::AudioEvent& e : device_->history()) {
            if (!all && e.kind != rf::AudioEventKind::Play && e.kind != rf::AudioEventKind::PlayOneShot) continue;
            out.push_back(std::string(rf::audioEventKindName(e.kind)) + " " + e.clip + "@" + rf::formatFloat(e.volume));
        }
        return out;
    }
    // Uses world_ directly, so soundWorld() or makeController() must have run first.
    void frame(float seconds = 1.0f / 60) { world_->step(seconds); }

    rf::NullAudioDevice* device_ = nullptr;
    rf::Audio* audio_ = nullptr;

private:
    std::unique_ptr<rf::World> world_;
};

TEST_F(SoundTest, FreshInstallPlaysTheMenuMusicAtItsVolume) {
    SoundController* s = makeController();
    EXPECT_TRUE(SoundManager::isMusicOn());
    EXPECT_TRUE(SoundManager::isSoundOn());
    EXPECT_TRUE(events().empty()) << "the music starts at OnBegin, not at creation";
    frame();
    EXPECT_EQ(events(), std::vector<std::string>{"Play MainMenuMusic@0.4"});
    EXPECT_EQ(s->musicSource()->volume, 0.4f);
    EXPECT_TRUE(s->musicSource()->isPlaying());
    EXPECT_EQ(s->object().getComponents<rf::AudioSource>().size(), 3u) << "its own source and two added ones";
    EXPECT_FALSE(prefs.hasKey("music")) << "reading the switches writes nothing";
}

TEST_F(SoundTest, MusicSwitchStoresItsValueAndStopsOrRestartsTheMenuMusic) {
    SoundController* s = makeController();
    frame();
    frame(2.0f);
    // The stored value reads the other way round from its name: 0 means on, so 1 switches the
    // music off.
    SoundManager::setMusic(1);
    s->StopMusic();
    EXPECT_EQ(prefs.getInt("music"), 1);
    EXPECT_FALSE(s->musicSource()->isPlaying());
    s->PlayMainMenuMusic();
    EXPECT_FALSE(s->musicSource()->isPlaying()) << "music off: nothing starts";
    SoundManager::setMusic(0);
    s->PlayMainMenuMusic();
    EXPECT_TRUE(s->musicSource()->isPlaying());
    EXPECT_EQ(events(), (std::vector<std::string>{"Play MainMenuMusic@0.4", "Play MainMenuMusic@0.4"}))
        << "turned on again, the menu music starts over";
    s->PlayInGameMusic();
    EXPECT_EQ(events().back(), "Play InGameMusic@0.3");
    EXPECT_EQ(s->musicSource()->clip.name(), "InGameMusic");
}

// Which sounds play for a pair of stored switch values.
struct SwitchCase {
    int music;
    int sound;
    bool musicPlays;
    bool effectsPlay;
};

// SoundTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SoundSwitches : public SoundTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundSwitches, GateMusicAndEffectsSeparately) {
    const SwitchCase& c = GetParam();
    // Stored before makeController() builds the World, so the controller meets these values from
    // its creation on.
    prefs.setInt("music", c.music);
    prefs.setInt("sound", c.sound);
    SoundController* s = makeController();
    frame();  // OnBegin: menu music
    s->PlayInGameMusic();
    call(*s, "PlayButtonClick");
    call(*s, "PlayHitSound");
    call(*s, "PlaytypeSound");
    call(*s, "PlayerDeathSound");
    std::vector<std::string> expected;
    if (c.musicPlays) expected = {"Play MainMenuMusic@0.4", "Play InGameMusic@0.3"};
    if (c.effectsPlay) {
        // With music on, the last start was InGameMusic at 0.3, and effects played through that
        // source take 0.3. With music off nothing has set its volume, which stays 1.
        const std::string vol = c.musicPlays ? "0.3" : "1";  // clicks share the music source's volume
        // A trailing @ marks the clips that use the shared volume; the other two carry their fixed
        // 1.
        for (const char* clip : {"ButtonClick@", "ResultHit@1", "Typing@1", "PlayerDeath@"}) {
            std::string e = std::string("PlayOneShot ") + clip;
            if (e.back() == '@') e += vol;
            expected.push_back(e);
        }
    }
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(SoundManager::isMusicOn(), c.music == 0);
    EXPECT_EQ(SoundManager::isSoundOn(), c.sound == 0);
}

// The values 2 and -1 pin down that only 0 counts as on.
INSTANTIATE_TEST_SUITE_P(Table, SoundSwitches,
                         ::testing::Values(SwitchCase{0, 0, true, true}, SwitchCase{1, 0, false, true},
                                           SwitchCase{0, 1, true, false}, SwitchCase{0, 2, true, false},
                                           SwitchCase{-1, 0, false, true}, SwitchCase{1, 1, false, false}));

TEST_F(SoundTest, TypingSoundPlaysBackToBackWithoutOverlapping) {
    SoundController* s = makeController();
    frame();
    const float step = 1.0f / 60;
    for (int i = 0; i < 60; ++i) {  // one second of frames, a call each frame
        s->PlaytypeSound();
        frame(step);
    }
    int starts = 0;
    for (const std::string& e : events())
        if (e.rfind("PlayOneShot Typing", 0) == 0) ++starts;
    // One second holds at most four starts of a 0.25 s clip, at 0, 0.25, 0.5 and 0.75 s. The lower
    // bound of three leaves room for restarts that slip to a later frame.
    EXPECT_GE(starts, 3) << "a 0.25 s clip restarts as soon as it ends";
    EXPECT_LE(starts, 4) << "never two at once";
    double lastEnd = -1;
    // Reads the raw history because events() leaves out the End entries by default.
    for (const rf::AudioEvent& e : device_->history()) {
        if (e.clip != "Typing") continue;
        if (e.kind == rf::AudioEventKind::PlayOneShot) {
            EXPECT_GE(e.time, lastEnd) << "starts only after the last ended";
        }
        if (e.kind == rf::AudioEventKind::End) lastEnd = e.time;
    }
}

TEST_F(SoundTest, ADuplicateDestroysItselfAndTheFirstKeepsPlaying) {
    SoundController* first = makeController();
    frame();
    auto controllers = [&] {
        int n = 0;
        soundWorld().visitAll([&](rf::SceneObject& o) {
            n += o.name() == "SoundController";
            return true;
        });
        return n;
    };
    ASSERT_TRUE(soundWorld().loadScene("SoundOnly"));  // the menu scene entered again
    // The second controller is created at the end of this frame; the next one gives it time to go
    // and would show any music it started.
    frame();
    frame();
    EXPECT_EQ(controllers(), 1) << "the duplicate removed its own object";
    EXPECT_EQ(SoundController::Instance(), first);
    EXPECT_TRUE(first->object().persistent());
    EXPECT_TRUE(first->musicSource()->isPlaying());
    EXPECT_EQ(events(), std::vector<std::string>{"Play MainMenuMusic@0.4"}) << "the duplicate never starts music";
}

TEST_F(SoundTest, StopMusicIgnoresTheSwitchesAndAMissingSourceIsAdded) {
    SoundController* s = makeController();
    frame();
    SoundManager::setMusic(1);
    SoundManager::setSound(1);
    s->StopMusic();
    EXPECT_FALSE(s->musicSource()->isPlaying());
    // Stop entries appear only when all events are asked for.
    EXPECT_EQ(events(true).back(), "Stop MainMenuMusic@0.4");

    rf::SceneObject* bare = soundWorld().createObject("Bare");
    bare->addComponent<SoundController>();
    // Checked before any frame runs, since this is a second controller beside a living one. The
    // missing music source plus the two it adds anyway make three.
    EXPECT_TRUE(soundWorld().log().contains("SoundController: /Bare has no AudioSource for the music"));
    EXPECT_EQ(bare->getComponents<rf::AudioSource>().size(), 3u);
}

TEST_F(SoundTest, ClickGuardNeedsSoundOnAndAController) {
    soundWorld();
    clickSound();  // no controller: nothing, no fault
    SoundController* s = makeController();
    frame();
    device_->clearHistory();
    clickSound();
    SoundManager::setSound(1);
    clickSound();
    // Three calls leave one event: the first had no controller and the last had sound off. The
    // volume is 0.4 because the menu music set it on the shared source.
    EXPECT_EQ(events(), std::vector<std::string>{"PlayOneShot ButtonClick@0.4"});
    (void)s;
}

TEST_F(SoundTest, SwitchesAreReachableThroughTheBoundComponent) {
    rf::World& w = soundWorld();
    auto* m = w.createObject("Switches")->addComponent<SoundManager>();
    call(*m, "setSound", {2});
    call(*m, "setMusic", {0});
    EXPECT_EQ(prefs.getInt("sound"), 2);
    EXPECT_FALSE(std::get<bool>(call(*m, "isSoundOn")));
    EXPECT_TRUE(std::get<bool>(call(*m, "isMusicOn")));
}

}  // namespace
