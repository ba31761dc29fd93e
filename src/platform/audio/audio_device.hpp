#pragma once
// AudioDevice: where the Audio service sends what sources do. The service owns the audio
// clock and decides when sounds start and end; a device only renders (or records) them.
// NullAudioDevice records an exact history for tests and headless runs; a device that makes
// sound (SDL) implements the same interface.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/assets.hpp"

namespace rf {

// What happened to one voice (one playing sound of a source).
enum class AudioEventKind {
    Play,         // a source's main clip started (AudioSource::play)
    PlayOneShot,  // a one-shot started over whatever the source plays
    Stop,         // cut short: stop(), a new play(), a clip change, or the source going inactive
    End,          // a non-looping voice reached the end of its clip
    Volume,       // the voice's effective volume changed while it plays
};

// "Play", "PlayOneShot", "Stop", "End", "Volume".
const char* audioEventKindName(AudioEventKind kind);

// One thing a voice did, as the device receives it.
struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Play;  // what happened
    std::uint64_t voice = 0;   // id of the voice, unique for the service's lifetime
    double time = 0.0;         // audio clock seconds; End carries the exact end of the clip
    std::string source;        // path of the source's object ("/SoundController")
    std::string clip;          // clip name
    float volume = 0.0f;       // effective volume 0..1: source volume x one-shot scale x master, 0 when muted
    bool loop = false;         // the voice loops (main clip of a looping source)
    std::shared_ptr<const AssetData> asset;  // the clip's asset on Play/PlayOneShot, for devices that load sound
};

// Renders what the Audio service reports; one per World.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Renders one event; called on the main thread in the order things happen.
    virtual void submit(const AudioEvent& event) = 0;
    // Suspends or resumes every voice (the audio clock stops meanwhile).
    virtual void setPaused(bool paused) { (void)paused; }
};

// Plays nothing and keeps every event (without its asset) in order.
class NullAudioDevice final : public AudioDevice {
public:
    // Appends the event to the history (dropping its asset, so clips can be freed).
    void submit(const AudioEvent& event) override;
    // Remembers the state for paused().
    void setPaused(bool paused) override { paused_ = paused; }

    // Every event so far, oldest first.
    const std::vector<AudioEvent>& history() const { return history_; }
    // Forgets the history.
    void clearHistory() { history_.clear(); }
    // Whether the service has paused the device.
    bool paused() const { return paused_; }

private:
    std::vector<AudioEvent> history_;
    bool paused_ = false;
};

}  // namespace rf
