/*
 * Turns audio events into sound: submit edits a list of voices on the game's side, and SDL's audio
 * thread calls mix through callback to add those voices into the output buffer. The two sides
 * share voices_, which is touched only under mutex_. Decoded clips are shared pointers, so several
 * voices can play one clip without copying it, each with its own position. With no open device,
 * submit and setPaused do nothing.
 */
#include "app/window_audio.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/log.hpp"

namespace rf::app {

SdlAudioDevice::SdlAudioDevice(Log& log, std::string contentDir) : log_(log), contentDir_(std::move(contentDir)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.write(std::string("audio: no audio device (") + SDL_GetError() + "); the game runs without sound");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Passing 0 as the allowed changes makes SDL convert for the hardware itself, so the callback
    // can count on 48 kHz stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log_.write(std::string("audio: no audio device (") + SDL_GetError() + "); the game runs without sound");
        // Undone here because the destructor shuts the subsystem down only when device_ is not 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens a device paused; without this call the callback would never run.
    SDL_PauseAudioDevice(device_, 0);
}

// Closing the device first ends the callbacks, which use voices_ and mutex_, before those members
// are destroyed.
SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::size_t SdlAudioDevice::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

// Returns the clip as 48 kHz stereo floats, or null when it cannot be played.
SdlAudioDevice::Samples SdlAudioDevice::load(const AudioEvent& event) {
    if (auto it = clips_.find(event.clip); it != clips_.end()) return it->second;
    Samples result;
    std::string file;
    if (event.asset && event.asset->meta.is_object() && event.asset->meta.contains("file") &&
        event.asset->meta["file"].is_string())
        file = event.asset->meta["file"].get<std::string>();
    const std::filesystem::path rel(file);
    bool inside = !file.empty() && !rel.is_absolute();
    // One ".." part anywhere rejects the path: "audio/click.wav" passes, "audio/../x.wav" does
    // not.
    for (const auto& part : rel) inside = inside && part != "..";
    if (!inside) {
        if (warned_.insert(event.clip).second)
            log_.write("audio: clip \"" + event.clip + "\" names no WAV file under the content directory; it stays silent");
    } else {
        const std::string path = contentDir_ + "/" + file;
        SDL_AudioSpec spec{};
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &length) == nullptr) {
            if (warned_.insert(event.clip).second)
                log_.write("audio: clip \"" + event.clip + "\": cannot read \"" + file + "\" (" + SDL_GetError() +
                           "); it stays silent");
        } else {
            SDL_AudioCVT cvt;
            SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, kChannels, kRate);
            // SDL converts in place and the data may grow on the way, so the buffer is len_mult
            // times the file's length.
            std::vector<Uint8> work(std::size_t(length) * std::size_t(std::max(1, cvt.len_mult)));
            std::memcpy(work.data(), buffer, length);
            SDL_FreeWAV(buffer);
            cvt.buf = work.data();
            cvt.len = int(length);
            if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
                // len_cvt is the size after conversion; when none was needed, the bytes are
                // already in the output format.
                const int bytes = cvt.needed ? cvt.len_cvt : int(length);
                auto samples = std::make_shared<std::vector<float>>(std::size_t(bytes) / sizeof(float));
                std::memcpy(samples->data(), work.data(), samples->size() * sizeof(float));
                result = samples;
            } else if (warned_.insert(event.clip).second) {
                log_.write("audio: clip \"" + event.clip + "\" cannot be converted (" + SDL_GetError() + ")");
            }
        }
    }
    // Failures are stored too, as null, so a bad clip is not read from disk again on each play.
    clips_[event.clip] = result;
    return result;
}

void SdlAudioDevice::submit(const AudioEvent& event) {
    if (device_ == 0) return;
    switch (event.kind) {
        case AudioEventKind::Play:
        case AudioEventKind::PlayOneShot: {
            // Loading comes before the lock, so reading a file does not hold up the audio thread.
            Samples samples = load(event);
            // Empty clips must not become voices: a looping one would make mix read s[0] of an
            // empty vector.
            if (!samples || samples->empty()) return;
            std::lock_guard lock(mutex_);
            voices_.push_back(Voice{event.voice, std::move(samples), 0, event.volume, event.loop});
            break;
        }
        case AudioEventKind::Stop:
        case AudioEventKind::End: {
            std::lock_guard lock(mutex_);
            std::erase_if(voices_, [&](const Voice& v) { return v.id == event.voice; });
            break;
        }
        case AudioEventKind::Volume: {
            std::lock_guard lock(mutex_);
            for (Voice& v : voices_)
                if (v.id == event.voice) v.volume = event.volume;
            break;
        }
    }
}

void SdlAudioDevice::setPaused(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioDevice::mix(float* out, int frames) {
    const std::size_t count = std::size_t(frames) * kChannels;
    std::fill(out, out + count, 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const std::vector<float>& s = *v.samples;
        for (std::size_t i = 0; i < count; ++i) {
            // The end is tested before each read. A looping clip of 6 floats asked for 8 plays all
            // 6, wraps, plays 2 more and stops at position 2, where the next call resumes.
            if (v.position >= s.size()) {
                if (!v.loop) break;
                v.position = 0;
            }
            out[i] += s[v.position++] * v.volume;
        }
    }
    // Looping voices stay until a Stop or End event names them.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
    // Clamped after summing, since voices overlap: 0.7 + 0.6 gives 1.3 and is cut to 1.0.
    for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SdlAudioDevice::callback(void* self, Uint8* stream, int bytes) {
    // SDL counts bytes and mix counts frames of two 4-byte floats, so 8192 bytes are 1024 frames.
    static_cast<SdlAudioDevice*>(self)->mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float) * kChannels));
}

}  // namespace rf::app
