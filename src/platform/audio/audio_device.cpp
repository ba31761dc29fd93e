/*
 * Names event kinds as text and records events for the silent device, stripping the asset from the
 * stored copy while the caller's event stays untouched.
 */
#include "platform/audio/audio_device.hpp"

namespace rf {

const char* audioEventKindName(AudioEventKind kind) {
    switch (kind) {
        case AudioEventKind::Play: return "Play";
        case AudioEventKind::PlayOneShot: return "PlayOneShot";
        case AudioEventKind::Stop: return "Stop";
        case AudioEventKind::End: return "End";
        case AudioEventKind::Volume: return "Volume";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

void NullAudioDevice::submit(const AudioEvent& event) {
    history_.push_back(event);
    history_.back().asset.reset();  // the history must not keep clips loaded
}

}  // namespace rf
