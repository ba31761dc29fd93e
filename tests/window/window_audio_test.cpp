// The window's SDL audio device on SDL's dummy driver: clips read from WAV files under the
// content directory, voices mixed over each other, looping, volume and stopping. The device is
// paused so the test, not the audio thread, does the mixing.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/window_audio.hpp"
#include "core/assets.hpp"
#include "core/log.hpp"
#include "support/temp_dir.hpp"

namespace {

using rf::AudioEvent;
using rf::AudioEventKind;
using rf::app::SdlAudioDevice;

// A mono 16-bit WAV at the device's rate holding `frames` samples of `level`.
std::string wav(int frames, float level) {
    // Builds the value byte by byte, lowest first, as RIFF requires, so the result does not depend
    // on the host's byte order.
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The cast truncates: level 0.25 gives 8191.75, stored as 8191.
    const auto sample = std::int16_t(level * 32767.0f);
    std::string data;
    for (int i = 0; i < frames; ++i) data += u16(std::uint16_t(sample));
    // The RIFF size counts everything after its own field: 4 bytes for "WAVE", 24 for the fmt
    // chunk, 8 for the data header, then the samples. For 100 frames that is 36 + 200 = 236.
    return "RIFF" + u32(36 + std::uint32_t(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
           u32(SdlAudioDevice::kRate) + u32(SdlAudioDevice::kRate * 2) + u16(2) + u16(16) + "data" +
           u32(std::uint32_t(data.size())) + data;
}

class SdlAudioTest : public ::testing::Test {
protected:
    // The driver variable has to be set before open(), or SDL would pick a real audio driver.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir.write("audio/quarter.wav", wav(100, 0.25f));
        dir.write("audio/broken.wav", "not a sound\n");
        device = std::make_unique<SdlAudioDevice>(log, dir.path().string());
        ASSERT_TRUE(device->open()) << (log.lines().empty() ? "" : log.lines().back());
        device->setPaused(true);
    }
    AudioEvent play(std::uint64_t voice, const std::string& file, float volume, bool loop) {
        AudioEvent e;
        e.kind = loop ? AudioEventKind::Play : AudioEventKind::PlayOneShot;
        e.voice = voice;
        e.clip = "Clip" + file;
        e.volume = volume;
        e.loop = loop;
        auto asset = std::make_shared<rf::AssetData>();
        asset->section = "clips";
        asset->name = e.clip;
        // An empty file name leaves the metadata without a "file" entry, which is how a clip that
        // names no WAV is made.
        if (!file.empty()) asset->meta = {{"length", 0.1}, {"file", file}};
        e.asset = asset;
        return e;
    }
    // Left channel of `frames` mixed frames.
    std::vector<float> mix(int frames) {
        // Samples are interleaved, so frame i has its left value at 2i and its right value at 2i +
        // 1.
        std::vector<float> out(std::size_t(frames) * SdlAudioDevice::kChannels);
        device->mix(out.data(), frames);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) {
            EXPECT_FLOAT_EQ(out[std::size_t(i) * 2], out[std::size_t(i) * 2 + 1]) << "mono clips play on both sides";
            left.push_back(out[std::size_t(i) * 2]);
        }
        return left;
    }

    rf::test::TempDir dir;
    rf::Log log;
    // Declared last so that it is destroyed first, while the log and directory it was built with
    // still exist.
    std::unique_ptr<SdlAudioDevice> device;
};

TEST_F(SdlAudioTest, VoicesMixOverEachOtherAndALoopWrapsRound) {
    device->submit(play(1, "audio/quarter.wav", 1.0f, false));
    device->submit(play(2, "audio/quarter.wav", 0.5f, true));
    EXPECT_EQ(device->voiceCount(), 2u);
    // 150 frames run past the 100-frame clip: index 99 is the one-shot's last sample, and index
    // 100 is where the loop starts again.
    const std::vector<float> out = mix(150);
    // Full scale is 32768, so q is just under 0.25 and both voices together give about 0.375. The
    // 1e-3 tolerance absorbs the truncated sample.
    const float q = 0.25f * 32767.0f / 32768.0f;
    EXPECT_NEAR(out[0], q * 1.5f, 1e-3f) << "both voices";
    EXPECT_NEAR(out[99], q * 1.5f, 1e-3f);
    EXPECT_NEAR(out[100], q * 0.5f, 1e-3f) << "the one-shot has ended, the loop goes on";
    EXPECT_NEAR(out[149], q * 0.5f, 1e-3f);
    EXPECT_EQ(device->voiceCount(), 1u) << "the finished one-shot is dropped";
}

TEST_F(SdlAudioTest, VolumeAndStopReachThePlayingVoice) {
    device->submit(play(7, "audio/quarter.wav", 1.0f, true));
    AudioEvent quiet;
    quiet.kind = AudioEventKind::Volume;
    quiet.voice = 7;
    quiet.volume = 0.0f;
    device->submit(quiet);
    // 50 frames end well inside the clip, so the silence comes from the volume and not from the
    // clip running out.
    for (float v : mix(50)) EXPECT_EQ(v, 0.0f);
    AudioEvent stop;
    stop.kind = AudioEventKind::Stop;
    stop.voice = 7;
    device->submit(stop);
    EXPECT_EQ(device->voiceCount(), 0u);
}

TEST_F(SdlAudioTest, ClipsWithoutAReadableWavStaySilentAndAreReportedOnce) {
    struct Case {
        const char* file;
        const char* inLog;
    };
    // The first three are refused by name: none given, a path climbing out of the content
    // directory, an absolute path. The last two are acceptable names whose file is not a WAV or
    // does not exist.
    const std::vector<Case> cases{
        {"", "names no WAV file"},
        {"../outside.wav", "names no WAV file"},
        {"/etc/hostname", "names no WAV file"},
        {"audio/broken.wav", "cannot read"},
        {"audio/nowhere.wav", "cannot read"},
    };
    // Each play gets a fresh voice number, so the single log line is owed to the repeated clip,
    // not to a reused voice.
    std::uint64_t voice = 10;
    for (const Case& c : cases) {
        const std::size_t before = log.lines().size();
        device->submit(play(voice++, c.file, 1.0f, false));
        device->submit(play(voice++, c.file, 1.0f, false));
        EXPECT_EQ(device->voiceCount(), 0u) << c.file;
        ASSERT_EQ(log.lines().size(), before + 1) << c.file << ": one line for two plays";
        EXPECT_NE(log.lines().back().find(c.inLog), std::string::npos) << log.lines().back();
    }
}

}  // namespace
