#pragma once
// Audio: the service behind every AudioSource. It owns the audio clock (real seconds since it
// was installed, not counting time spent paused), hands out voice ids, forwards what sources
// do to its AudioDevice and ends voices whose clip has run out, once per frame at frame start.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/ref.hpp"
#include "core/service.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_device.hpp"

namespace rf {

class AudioSource;
class World;

class Audio final : public Service {
public:
    // A null `device` is replaced by a NullAudioDevice.
    Audio(World& world, std::unique_ptr<AudioDevice> device);

    // The device events go to.
    AudioDevice& device() { return *device_; }
    // Seconds on the audio clock.
    double clock() const { return clock_; }

    // Pauses every voice: the clock stops, so nothing ends, and isPlaying stays as it was.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Scales every voice's volume (0..1; outside values are clamped with a log line).
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }

    // The clip of assets.json named `name`; empty with one log line when there is none.
    AudioClip clip(std::string_view name);

    // Advances the clock by the frame's real time and ends voices that ran out.
    void onFrameStart(World& world) override;

    // --- used by AudioSource ---
    // A fresh voice id (never 0).
    std::uint64_t nextVoiceId() { return ++lastVoice_; }
    // Hands one event to the device.
    void submit(const AudioEvent& event) { device_->submit(event); }
    // Keeps `source` up to date every frame while it has voices.
    void track(AudioSource& source);

private:
    World& world_;
    std::unique_ptr<AudioDevice> device_;
    double clock_ = 0.0;
    bool paused_ = false;
    float master_ = 1.0f;
    std::uint64_t lastVoice_ = 0;
    std::vector<Ref<AudioSource>> tracked_;
};

}  // namespace rf
