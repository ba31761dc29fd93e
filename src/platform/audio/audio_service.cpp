/*
 * Runs the audio clock and the per-frame upkeep of sounding sources. onFrameStart moves the clock
 * first, then has the tracked sources sync against the new time, and finally drops those left
 * without voices. Sources enter the list through track when a voice starts; their tracked_ flag
 * mirrors that membership, so the two must change together.
 */
#include "platform/audio/audio_service.hpp"

#include <algorithm>
#include <cmath>

#include "core/reflection.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/audio/audio.hpp"

namespace rf {

Audio::Audio(World& world, std::unique_ptr<AudioDevice> device) : world_(world), device_(std::move(device)) {
    if (!device_) device_ = std::make_unique<NullAudioDevice>();
}

void Audio::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    device_->setPaused(paused);
}

void Audio::setMasterVolume(float volume) {
    if (std::isnan(volume) || volume < 0.0f || volume > 1.0f) {
        // Clamping NaN would give NaN, so the current volume is kept for it; 1.5 becomes 1.
        // Sounding voices pick up the change at their next sync.
        const float kept = std::isnan(volume) ? master_ : std::clamp(volume, 0.0f, 1.0f);
        world_.log().write("audio: master volume " + formatFloat(volume) + " is outside 0..1; using " + formatFloat(kept));
        volume = kept;
    }
    master_ = volume;
}

AudioClip Audio::clip(std::string_view name) {
    AudioClip c;
    if (auto data = world_.content().assets().acquire(AudioClipKind::section, name)) {
        c.assign(std::string(name), std::move(data));
    } else {
        world_.log().write("audio: no clip \"" + std::string(name) + "\" in assets.json");
    }
    return c;
}

void Audio::track(AudioSource& source) { tracked_.emplace_back(&source); }

void Audio::onFrameStart(World& world) {
    if (!paused_) clock_ += world.time().realDeltaTime;
    // Sources may be destroyed or stop during sync; walk a snapshot and prune afterwards.
    const std::size_t n = tracked_.size();
    // Indexing up to the fixed count stays valid if track appends during a sync and the vector
    // reallocates.
    for (std::size_t i = 0; i < n; ++i)
        if (AudioSource* s = tracked_[i].get()) s->sync();
    std::erase_if(tracked_, [](const Ref<AudioSource>& r) {
        AudioSource* s = r.get();
        if (s == nullptr) return true;
        if (s->hasVoices()) return false;
        // Without this reset startVoice would not register the source again, and its later voices
        // would get no per-frame sync.
        s->tracked_ = false;
        return true;
    });
}

void registerAudioTypes(TypeRegistry& registry) { registry.add<AudioSource>("AudioSource"); }

Audio& installAudio(World& world, std::unique_ptr<AudioDevice> device) {
    if (Audio* existing = world.service<Audio>()) {
        world.log().write("audio: installAudio called twice; the first Audio service stays");
        return *existing;
    }
    return world.addService(std::make_unique<Audio>(world, std::move(device)));
}

}  // namespace rf
