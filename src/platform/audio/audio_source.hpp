#pragma once
// AudioSource: plays clips at its object. One main clip (play/stop, optionally looping) and
// any number of one-shots mixed over it.
//
// Clock: sources run on the Audio service's clock, which advances with real time and is not
// slowed or frozen by the time scale (music and clicks go on while a pause screen holds time
// at 0); only Audio::setPaused stops it. Without an installed Audio service sources still
// keep time (on the World's real time) but nothing is heard or recorded.
//
// Playing: isPlaying() is true while the main clip or any one-shot still sounds: until its
// length (assets.json "length") has elapsed on the clock, and for ever for a looping main
// clip. Fields may be changed at any time and apply at once: a new `clip` stops the main clip,
// clearing `loop` lets the current pass finish, volume and mute changes reach the device.

#include <cstdint>
#include <string>
#include <vector>

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_device.hpp"

namespace rf {

class Audio;

class AudioSource : public Component {
public:
    AudioClip clip;            // main clip, played by play(); may be empty
    float volume = 1.0f;       // 0..1; values outside are clamped (one log line per source)
    bool loop = false;         // the main clip starts over at its end
    bool playOnAwake = false;  // play() each time the source becomes active and enabled
    bool mute = false;         // voices keep playing and count as playing, at volume 0

    // Starts `clip` from the beginning, cutting off the main clip if it plays (one-shots go
    // on). Ignored with one log line when the source is inactive or has no clip; a clip
    // without a valid length logs once and ends at once.
    void play();
    // Plays `oneShot` once at volume x volumeScale, over whatever plays, without stopping it.
    // volumeScale below 0 (or NaN) counts as 0 with a log line; empty clips are ignored.
    void playOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    // Stops the main clip and every one-shot.
    void stop();
    // The main clip or a one-shot still sounds.
    bool isPlaying() const;

    // Bound "PlayOneShot": a clip of assets.json by name (unknown names log and play nothing).
    void playOneShotNamed(const std::string& clipName, float volumeScale);

    // Plays on awake when asked to.
    void OnActivate() override;
    // Stops every voice: an inactive source is silent.
    void OnDeactivate() override;
    // Fields clip, volume, loop, playOnAwake, mute; methods Play, Stop, IsPlaying, PlayOneShot.
    static void describe(TypeBuilder<AudioSource>& t);

    // Brings the voices up to date with the clock and the fields: ends finished voices and
    // reports field changes. The Audio service calls it every frame; queries call it too.
    void sync() const;
    // Some voice is live (the service keeps tracking the source while true).
    bool hasVoices() const { return !voices_.empty(); }

private:
    struct Voice {
        std::uint64_t id = 0;
        AudioClip clip;
        bool main = false;
        bool looping = false;
        double start = 0.0;
        double length = 0.0;
        double end = 0.0;    // clock time it ends (infinite while looping)
        float scale = 1.0f;  // one-shot volume scale (1 for the main clip)
        float sent = 0.0f;   // effective volume last reported
    };
    enum Warning : std::uint8_t {
        kWarnInactive = 1,
        kWarnNoClip = 2,
        kWarnVolume = 4,
        kWarnLength = 8,
        kWarnScale = 16,
        kWarnOneShotClip = 32,
    };

    Audio* service() const;
    double now() const;
    float effectiveVolume(float scale) const;
    void warnOnce(Warning w, const std::string& message) const;
    bool canPlay(const char* operation) const;
    void startVoice(const AudioClip& c, bool main, float scale);
    void endVoice(std::size_t index, AudioEventKind kind, double at) const;
    void emit(AudioEventKind kind, const Voice& v, double at) const;

    mutable std::vector<Voice> voices_;
    mutable std::uint8_t warned_ = 0;
    mutable bool tracked_ = false;
    friend class Audio;
};

}  // namespace rf
