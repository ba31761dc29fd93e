#pragma once
// SdlAudioDevice: the Audio service's device in the window. It mixes every playing voice into
// one 48 kHz stereo float stream on SDL's audio thread: one-shots over each other and over
// the music, looping voices wrapping round, each at the effective volume the service reports.
//
// Clips: a clip's manifest entry names its WAV file under the content directory
// ({"clips": {"Click": {"length": 0.25, "file": "audio/click.wav"}}}); it is read and
// converted on its first play and kept. A clip without a file, or whose file SDL cannot read,
// logs once and stays silent. When no audio device opens (no sound card), the device logs one
// line and plays nothing; the game runs on.
//
// The service decides when voices end (Stop, End); the device also drops a non-looping voice
// that runs out of samples first.

#include <SDL.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"

namespace rf {
class Log;
}

namespace rf::app {

class SdlAudioDevice final : public AudioDevice {
public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    // Opens the default output device (logging one line when there is none).
    SdlAudioDevice(Log& log, std::string contentDir);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Starts, stops and re-levels voices.
    void submit(const AudioEvent& event) override;
    // Pauses the output stream.
    void setPaused(bool paused) override;

    // A device opened: sound is heard.
    bool open() const { return device_ != 0; }
    // Voices mixed now.
    std::size_t voiceCount() const;

    // Mixes `frames` stereo frames of the playing voices into `out` (what the audio thread
    // calls; public so the mixing can be checked without a sound card).
    void mix(float* out, int frames);

private:
    using Samples = std::shared_ptr<const std::vector<float>>;  // interleaved stereo
    struct Voice {
        std::uint64_t id = 0;
        Samples samples;
        std::size_t position = 0;  // in floats
        float volume = 1.0f;
        bool loop = false;
    };

    Samples load(const AudioEvent& event);
    static void callback(void* self, Uint8* stream, int bytes);

    Log& log_;
    std::string contentDir_;
    SDL_AudioDeviceID device_ = 0;
    mutable std::mutex mutex_;  // guards voices_ against the audio thread
    std::vector<Voice> voices_;
    std::map<std::string, Samples> clips_;  // main thread only
    std::set<std::string> warned_;
};

}  // namespace rf::app
