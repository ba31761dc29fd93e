/*
 * Keeps a list of sounding voices per source and turns changes to it into events for the Audio
 * service. Voices carry their own start, length and end, and sync is the one place that compares
 * them with the clock and the public fields. Playing, stopping and isPlaying run sync before they
 * use the list, so they act on a current one even between frames. The list, the warning bits and
 * the tracking flag are mutable because const calls such as isPlaying may end voices and log.
 */
#include "platform/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/object.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/audio/audio_service.hpp"

namespace rf {

namespace {
constexpr double kForever = std::numeric_limits<double>::infinity();

float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

Audio* AudioSource::service() const { return world().service<Audio>(); }

double AudioSource::now() const {
    if (const Audio* a = service()) return a->clock();
    return world().time().realTime;
}

void AudioSource::warnOnce(Warning w, const std::string& message) const {
    if (warned_ & w) return;
    warned_ |= w;
    world().log().write("audio: " + object().path() + " (AudioSource): " + message);
}

float AudioSource::effectiveVolume(float scale) const {
    if (mute) return 0.0f;
    if (std::isnan(volume) || volume < 0.0f || volume > 1.0f)
        warnOnce(kWarnVolume, "volume " + formatFloat(volume) + " is outside 0..1; using " + formatFloat(clamp01(volume)));
    const Audio* a = service();
    const float master = a ? a->masterVolume() : 1.0f;
    // The scale may exceed 1: volume 0.5, scale 2 and master 0.8 give 0.8, while volume 0.8, scale
    // 2 and master 1 give 1.6, cut to 1.
    return clamp01(clamp01(volume) * scale * master);
}

void AudioSource::emit(AudioEventKind kind, const Voice& v, double at) const {
    Audio* a = service();
    if (a == nullptr) return;
    AudioEvent e;
    e.kind = kind;
    e.voice = v.id;
    e.time = at;
    e.source = object().path();
    e.clip = v.clip.name();
    e.volume = v.sent;
    e.loop = v.looping;
    if (kind == AudioEventKind::Play || kind == AudioEventKind::PlayOneShot) {
        // The device gets its own hold on the asset, so it may load the sound later.
        e.asset = world().content().assets().acquire(AudioClipKind::section, v.clip.name());
    }
    a->submit(e);
}

// Takes the voice out of the list before emitting, so the event is built from a local copy. Later
// voices shift down by one, so a loop must look at the same index again after this call.
void AudioSource::endVoice(std::size_t index, AudioEventKind kind, double at) const {
    Voice v = std::move(voices_[index]);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
    emit(kind, v, at);
}

void AudioSource::sync() const {
    const double t = now();
    for (std::size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        if (v.main && v.clip.name() != clip.name()) {
            endVoice(i, AudioEventKind::Stop, t);
            continue;
        }
        if (v.main && v.looping != loop) {
            v.looping = loop;
            if (loop) {
                v.end = kForever;
            } else {
                // Let the pass that sounds now finish.
                const double passes = v.length > 0.0 ? std::floor((t - v.start) / v.length) + 1.0 : 0.0;
                // With start 10, length 2 and t 15, floor(2.5) + 1 is 3 passes, so the voice ends
                // at 16. start is not moved while looping, so passes count from the first one.
                v.end = v.start + passes * v.length;
            }
        }
        if (!v.looping && (t >= v.end || v.length <= 0.0)) {
            // A frame may come late: an end of 3.0 noticed at 3.2 is reported as 3.0.
            endVoice(i, AudioEventKind::End, std::min(v.end, t));
            continue;
        }
        const float vol = effectiveVolume(v.scale);
        if (vol != v.sent) {
            v.sent = vol;
            emit(AudioEventKind::Volume, v, t);
        }
        ++i;
    }
}

bool AudioSource::isPlaying() const {
    sync();
    return !voices_.empty();
}

bool AudioSource::canPlay(const char* operation) const {
    if (isActiveAndEnabled()) return true;
    warnOnce(kWarnInactive, std::string(operation) + " on an inactive or disabled source is ignored");
    return false;
}

void AudioSource::startVoice(const AudioClip& c, bool main, float scale) {
    Audio* a = service();
    Voice v;
    v.id = a ? a->nextVoiceId() : 0;
    v.clip = c;
    v.main = main;
    v.looping = main && loop;
    v.start = now();
    v.scale = scale;
    if (auto length = clipLength(c)) {
        v.length = *length;
    } else {
        warnOnce(kWarnLength, "clip \"" + c.name() + "\" has no valid \"length\" in assets.json; it ends at once");
        v.length = 0.0;
    }
    // A zero-length clip has nothing to loop: it ends at once even when looping.
    if (v.length <= 0.0) v.looping = false;
    v.end = v.looping ? kForever : v.start + v.length;
    // Stored before the event goes out, because emit reports sent, and so that the next sync sends
    // no Volume event for an unchanged volume.
    v.sent = effectiveVolume(scale);
    voices_.push_back(v);
    emit(main ? AudioEventKind::Play : AudioEventKind::PlayOneShot, voices_.back(), v.start);
    // The flag keeps the source from entering the service's list twice; Audio clears it when the
    // source has run out of voices.
    if (a != nullptr && !tracked_) {
        tracked_ = true;
        a->track(*this);
    }
}

void AudioSource::play() {
    if (!canPlay("play()")) return;
    if (clip.empty()) {
        warnOnce(kWarnNoClip, "play() without a clip is ignored");
        return;
    }
    // Voices that have run out get their End event here, and a main voice whose clip was changed
    // its Stop, before the new voice starts.
    sync();
    const double t = now();
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].main) {
            endVoice(i, AudioEventKind::Stop, t);
            break;
        }
    startVoice(clip, true, 1.0f);
}

void AudioSource::playOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!canPlay("playOneShot()")) return;
    if (oneShot.empty()) {
        warnOnce(kWarnOneShotClip, "playOneShot() without a clip is ignored");
        return;
    }
    // Written as a negated >= so that NaN, for which the comparison is false, is caught too.
    if (!(volumeScale >= 0.0f)) {
        warnOnce(kWarnScale, "one-shot volume scale " + formatFloat(volumeScale) + " counts as 0");
        volumeScale = 0.0f;
    }
    sync();
    startVoice(oneShot, false, volumeScale);
}

void AudioSource::playOneShotNamed(const std::string& clipName, float volumeScale) {
    Audio* a = service();
    AudioClip c;
    if (a != nullptr) {
        c = a->clip(clipName);
    } else if (auto data = world().content().assets().acquire(AudioClipKind::section, clipName)) {
        c.assign(clipName, std::move(data));
    } else {
        world().log().write("audio: " + object().path() + " (AudioSource): no clip \"" + clipName + "\" in assets.json");
    }
    if (!c.empty()) playOneShot(c, volumeScale);
}

void AudioSource::stop() {
    // Separates finished voices from cut ones: a non-looping clip of length 1 started at 0 and
    // stopped at 1.5 reports End at 1.0, not Stop at 1.5.
    sync();
    const double t = now();
    while (!voices_.empty()) endVoice(0, AudioEventKind::Stop, t);
}

void AudioSource::OnActivate() {
    if (playOnAwake && !clip.empty()) play();
}

// stop() has no canPlay test, so it still works when the source is already inactive.
void AudioSource::OnDeactivate() { stop(); }

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("mute", &AudioSource::mute);
    t.method("Play", &AudioSource::play);
    t.method("Stop", &AudioSource::stop);
    t.method("IsPlaying", &AudioSource::isPlaying);
    t.method("PlayOneShot", &AudioSource::playOneShotNamed);
}

}  // namespace rf
