/*
 * Reads a clip's length from its asset metadata, checking each step so that malformed metadata
 * gives an empty result instead of an exception.
 */
#include "platform/audio/audio_clip.hpp"

#include <cmath>

namespace rf {

std::optional<double> clipLength(const AudioClip& clip) {
    const AssetData* data = clip.data();
    if (data == nullptr || !data->meta.is_object()) return std::nullopt;
    auto it = data->meta.find("length");
    if (it == data->meta.end() || !it->is_number()) return std::nullopt;
    const double length = it->get<double>();
    if (!std::isfinite(length) || length < 0.0) return std::nullopt;
    return length;
}

}  // namespace rf
