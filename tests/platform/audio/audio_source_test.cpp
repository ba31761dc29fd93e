/*
 * Pins down what an AudioSource tells its device, in which order and at what clock time. The
 * fixture connects one source to a device that records events; a test sets fields, calls the
 * source, steps the world and compares the recorded history. Voice numbers tie a Stop or End to
 * the event that started the sound. The last test leaves the Audio service out and shows that the
 * clip's length alone still ends playback.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/audio/audio.hpp"

namespace rf {
namespace {

// A world with the Audio service on a recording device and a few clips in the manifest.
// Frame times are powers of two so clock sums are exact.
class AudioTest : public ::testing::Test {
public:
    // The manifest is loaded first because the tests look their clips up by name. If it fails to
    // load, the fatal assertion leaves SetUp with the pointers still null, and the framework then
    // skips the test body.
    void SetUp() override {
        registerAudioTypes(TypeRegistry::global());
        LoadContext ctx("assets.json");
        world.content().assets().loadManifest(
            nlohmann::json::parse(R"({"clips": {"Music": {"length": 2.0}, "Click": {"length": 0.25},
                                                 "Half": {"length": 0.5}, "Silent": {}, "Empty": {"length": 0}}})"),
            ctx);
        ASSERT_FALSE(ctx.failed());
        auto dev = std::make_unique<NullAudioDevice>();
        // The pointer is kept before the move gives the device away; the tests read the history
        // through it.
        device = dev.get();
        audio = &installAudio(world, std::move(dev));
        speaker = world.createObject("Speaker");
        source = speaker->addComponent<AudioSource>();
    }

    // At the default step, eight frames are one second of audio clock.
    void frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // Reduces the history to its kinds, so one comparison checks the number of events and their
    // order together.
    std::vector<AudioEventKind> kinds() const {
        std::vector<AudioEventKind> out;
        for (const auto& e : device->history()) out.push_back(e.kind);
        return out;
    }
    World world;
    NullAudioDevice* device = nullptr;
    Audio* audio = nullptr;
    SceneObject* speaker = nullptr;
    AudioSource* source = nullptr;
};

using K = AudioEventKind;

TEST_F(AudioTest, PlayRecordsTimeSourceClipVolumeAndLoop) {
    frames(3);
    source->clip = audio->clip("Music");
    source->volume = 0.4f;
    source->loop = true;
    source->play();

    ASSERT_EQ(device->history().size(), 1u);
    const AudioEvent& e = device->history()[0];
    EXPECT_EQ(e.kind, K::Play);
    // Three frames of 0.125 s ran before play(), and the sum is exact in binary.
    EXPECT_DOUBLE_EQ(e.time, 0.375);
    EXPECT_EQ(e.source, "/Speaker");
    EXPECT_EQ(e.clip, "Music");
    EXPECT_FLOAT_EQ(e.volume, 0.4f);
    EXPECT_TRUE(e.loop);
    ASSERT_NE(e.voice, 0u);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, IsPlayingLastsExactlyTheClipLength) {
    struct Case {
        const char* clip;
        double length;
        float dt;
    };
    // Half and Click last four frames at their step and Music eight, so the source must still play
    // after three, three and seven frames and end on the next one.
    for (const Case& c : {Case{"Half", 0.5, 0.125f}, Case{"Click", 0.25, 0.0625f}, Case{"Music", 2.0, 0.25f}}) {
        SCOPED_TRACE(c.clip);
        device->clearHistory();
        source->clip = audio->clip(c.clip);
        // The clock runs on from case to case while the history is cleared, so the end time is
        // measured from here.
        const double start = audio->clock();
        source->play();
        const int framesPlaying = static_cast<int>(c.length / c.dt) - 1;
        frames(framesPlaying, c.dt);
        EXPECT_TRUE(source->isPlaying()) << "clock " << audio->clock();
        frames(1, c.dt);
        EXPECT_FALSE(source->isPlaying()) << "clock " << audio->clock();
        // Extra frames after the end would expose a second End event.
        frames(3, c.dt);
        ASSERT_EQ(kinds(), (std::vector<K>{K::Play, K::End}));
        EXPECT_DOUBLE_EQ(device->history()[1].time, start + c.length);
        EXPECT_EQ(device->history()[1].voice, device->history()[0].voice);
    }
}

TEST_F(AudioTest, OneShotMixesOverTheMainClipWithoutStoppingIt) {
    source->clip = audio->clip("Music");
    source->volume = 0.4f;
    source->play();
    source->playOneShot(audio->clip("Click"), 0.5f);
    source->playOneShot(audio->clip("Click"));

    ASSERT_EQ(kinds(), (std::vector<K>{K::Play, K::PlayOneShot, K::PlayOneShot}));
    // The one-shot scale multiplies the source's volume: 0.4 * 0.5 = 0.2. Without a scale the
    // one-shot plays at the full 0.4.
    EXPECT_FLOAT_EQ(device->history()[1].volume, 0.2f);
    EXPECT_FLOAT_EQ(device->history()[2].volume, 0.4f);
    EXPECT_FALSE(device->history()[1].loop);
    EXPECT_NE(device->history()[1].voice, device->history()[2].voice);

    frames(2);  // 0.25 s: both clicks end, the music plays on
    ASSERT_EQ(kinds(), (std::vector<K>{K::Play, K::PlayOneShot, K::PlayOneShot, K::End, K::End}));
    EXPECT_EQ(device->history()[3].clip, "Click");
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, OneShotAloneKeepsTheSourcePlayingUntilItEnds) {
    // A typing sound replayed every frame while not playing plays back to back, never overlapping.
    const AudioClip click = audio->clip("Click");
    // Eight frames of 0.0625 s make 0.5 s, room for exactly two clicks of 0.25 s: the first ends
    // on the fourth step and the fifth pass starts the second.
    for (int i = 0; i < 8; ++i) {
        if (!source->isPlaying()) source->playOneShot(click);
        world.step(0.0625f);
    }
    ASSERT_EQ(kinds(), (std::vector<K>{K::PlayOneShot, K::End, K::PlayOneShot, K::End}));
    // The second click starts at the clock time at which the first ended, so there is neither a
    // gap nor an overlap.
    EXPECT_DOUBLE_EQ(device->history()[2].time, device->history()[1].time);
}

TEST_F(AudioTest, LoopingClipPlaysPastItsLengthAndClearingLoopFinishesThePass) {
    source->clip = audio->clip("Half");
    source->loop = true;
    source->play();
    frames(10);  // 1.25 s: two and a half passes
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(kinds(), (std::vector<K>{K::Play}));

    // The third pass began at 1.0 s. Clearing the flag neither cuts it off nor ends it at once; it
    // runs out at 1.5 s.
    source->loop = false;
    frames(1);  // 1.375
    EXPECT_TRUE(source->isPlaying());
    frames(1);  // 1.5: the third pass ends
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(kinds(), (std::vector<K>{K::Play, K::End}));
    EXPECT_DOUBLE_EQ(device->history()[1].time, 1.5);
}

TEST_F(AudioTest, StopCutsTheMainClipAndEveryOneShot) {
    source->clip = audio->clip("Music");
    source->play();
    source->playOneShot(audio->clip("Click"));
    frames(1);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(kinds(), (std::vector<K>{K::Play, K::PlayOneShot, K::Stop, K::Stop}));
    EXPECT_DOUBLE_EQ(device->history()[2].time, 0.125);
    // The two voices may stop in either order, so the stopped list is sorted. The started list is
    // compared as it stands, which relies on a later voice having the larger number.
    std::vector<std::uint64_t> started{device->history()[0].voice, device->history()[1].voice};
    std::vector<std::uint64_t> stopped{device->history()[2].voice, device->history()[3].voice};
    std::sort(stopped.begin(), stopped.end());
    EXPECT_EQ(started, stopped);

    // A second stop() and 2.5 s of frames, longer than the music, must add nothing: a stopped
    // voice gets no second Stop and no End.
    source->stop();
    frames(20);
    EXPECT_EQ(device->history().size(), 4u);
}

TEST_F(AudioTest, PlayAgainRestartsTheMainClipFromTheStart) {
    source->clip = audio->clip("Half");
    source->play();
    // 0.375 s of the 0.5 s clip have passed. Without a restart it would end one frame later, so
    // surviving three more frames proves that the count began again.
    frames(3);
    source->play();
    ASSERT_EQ(kinds(), (std::vector<K>{K::Play, K::Stop, K::Play}));
    EXPECT_EQ(device->history()[1].voice, device->history()[0].voice);
    frames(3);  // 0.375 s into the second play
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, ChangingTheClipStopsTheMainClip) {
    source->clip = audio->clip("Music");
    source->play();
    // Assignment alone is enough: no stop() is called, yet the old voice is stopped by the time
    // isPlaying() has answered.
    source->clip = audio->clip("Half");
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(kinds(), (std::vector<K>{K::Play, K::Stop}));
}

TEST_F(AudioTest, AudioClockIgnoresTheTimeScaleButStopsWhilePaused) {
    source->clip = audio->clip("Half");
    world.setTimeScale(0.0f);
    source->play();
    // Four frames add 0.5 s to the audio clock, the whole clip, although the game's time scale is
    // zero.
    frames(4);
    EXPECT_FALSE(source->isPlaying()) << "a frozen game still hears its clips end";

    source->play();
    frames(2);
    audio->setPaused(true);
    EXPECT_TRUE(device->paused());
    // The second play starts at 0.5 s and has reached 0.75 s. Sixteen paused frames add nothing,
    // so two more frames bring the end at exactly 1.0 s.
    frames(16);
    EXPECT_TRUE(source->isPlaying());
    audio->setPaused(false);
    frames(1);
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_DOUBLE_EQ(device->history().back().time, 1.0);
}

TEST_F(AudioTest, VolumeMuteAndMasterChangesReachTheDevice) {
    source->clip = audio->clip("Music");
    source->volume = 0.5f;
    source->play();
    source->mute = true;
    EXPECT_TRUE(source->isPlaying()) << "muted sources keep playing";
    source->mute = false;
    // The result is dropped on purpose. The call stands between unmuting and the master change, so
    // that the return to 0.5 is reported as an event of its own before 0.25 replaces it.
    source->isPlaying();
    audio->setMasterVolume(0.5f);
    frames(1);
    source->volume = 0.5f;  // unchanged: nothing to report
    frames(1);

    ASSERT_EQ(kinds(), (std::vector<K>{K::Play, K::Volume, K::Volume, K::Volume}));
    EXPECT_FLOAT_EQ(device->history()[1].volume, 0.0f);
    EXPECT_FLOAT_EQ(device->history()[2].volume, 0.5f);
    // The source's 0.5 times the master's 0.5.
    EXPECT_FLOAT_EQ(device->history()[3].volume, 0.25f);
}

TEST_F(AudioTest, DeactivatingTheObjectStopsItAndPlayOnAwakePlaysOnActivation) {
    source->clip = audio->clip("Music");
    // Set after the component was added, so it first matters when the object is activated again;
    // the first Play comes from the explicit call.
    source->playOnAwake = true;
    source->play();
    speaker->setActive(false);
    EXPECT_FALSE(source->isPlaying());
    speaker->setActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(kinds(), (std::vector<K>{K::Play, K::Stop, K::Play}));
}

TEST_F(AudioTest, DestroyingAPlayingSourceStopsItsVoices) {
    source->clip = audio->clip("Music");
    source->play();
    world.destroy(speaker);
    frames(1);
    // 30 frames are 3.75 s, well past the 2 s clip, so a voice that outlived its source would show
    // up as a late End.
    frames(30);
    EXPECT_EQ(kinds(), (std::vector<K>{K::Play, K::Stop}));
}

// Each row makes the same bad call twice, to tell a warning given once from one given every time,
// and lists the events that still reach the device. No frame is stepped in a row, so the clip
// without a length ends with no clock time passing, and a negative scale still starts its
// one-shot.
TEST_F(AudioTest, BadCallsLogOnceAndHaveADefinedResult) {
    struct Case {
        const char* name;
        std::function<void(AudioTest&)> call;  // made twice
        const char* logged;
        int lines;                 // log lines for both calls
        std::vector<K> events;     // device events for both calls
    };
    const std::vector<Case> cases = {
        {"play without a clip", [](AudioTest& t) { t.source->play(); }, "play() without a clip", 1, {}},
        {"play while disabled",
         [](AudioTest& t) {
             t.source->clip = t.audio->clip("Music");
             t.source->setEnabled(false);
             t.source->play();
         },
         "inactive or disabled", 1, {}},
        {"one-shot without a clip", [](AudioTest& t) { t.source->playOneShot(AudioClip{}); }, "playOneShot() without",
         1, {}},
        {"clip without a length",
         [](AudioTest& t) {
             t.source->clip = t.audio->clip("Silent");
             t.source->play();
         },
         "no valid \"length\"", 1, {K::Play, K::End, K::Play, K::End}},
        {"negative one-shot scale", [](AudioTest& t) { t.source->playOneShot(t.audio->clip("Click"), -2.0f); },
         "counts as 0", 1, {K::PlayOneShot, K::PlayOneShot}},
        {"volume above 1",
         [](AudioTest& t) {
             t.source->clip = t.audio->clip("Music");
             t.source->volume = 1.5f;
             t.source->play();
         },
         "outside 0..1", 1, {K::Play, K::Stop, K::Play}},
        // Looking a clip up by name is the caller's choice each time, so each miss is reported.
        {"unknown clip name", [](AudioTest& t) { t.source->playOneShotNamed("Nope", 1.0f); }, "no clip \"Nope\"", 2,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops lines logged earlier, including any from the previous row's clean-up, so only this
        // row's calls are counted.
        world.log().takeNew();
        device->clearHistory();
        c.call(*this);
        c.call(*this);
        source->isPlaying();
        const auto lines = world.log().takeNew();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(c.logged) != std::string::npos; }),
                  c.lines);
        EXPECT_EQ(kinds(), c.events);
        // All rows share one source, so whatever a row may have changed is put back: a source left
        // disabled or at volume 1.5 would spoil the next row.
        source->stop();
        source->setEnabled(true);
        source->clip = AudioClip{};
        source->volume = 1.0f;
    }
}

TEST_F(AudioTest, VolumeAboveOneIsClampedToOne) {
    source->clip = audio->clip("Music");
    source->volume = 3.0f;
    source->play();
    // The limit applies to the volume the device receives: a field value of 3 arrives as 1.
    EXPECT_FLOAT_EQ(device->history().at(0).volume, 1.0f);
}

TEST(AudioWithoutService, SourcesKeepRealTimeButReachNoDevice) {
    registerAudioTypes(TypeRegistry::global());
    World world;
    LoadContext ctx("assets.json");
    world.content().assets().loadManifest(nlohmann::json::parse(R"({"clips": {"Half": {"length": 0.5}}})"), ctx);
    auto* s = world.createObject("Speaker")->addComponent<AudioSource>();
    // Without an Audio service there is no lookup by name, so the clip is bound by hand to the
    // asset held by the world's content.
    s->clip.assign("Half", world.content().assets().acquire("clips", "Half"));
    s->play();
    // Three steps reach 0.375 s of the 0.5 s clip, and the fourth reaches its end.
    for (int i = 0; i < 3; ++i) world.step(0.125f);
    EXPECT_TRUE(s->isPlaying());
    world.step(0.125f);
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
}  // namespace rf
