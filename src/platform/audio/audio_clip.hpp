#pragma once
// Sound clips: assets of the "clips" section of content/assets.json, whose metadata gives the
// clip's length in seconds: {"clips": {"Click": {"length": 0.25}}}.

#include <optional>

#include "core/assets.hpp"

namespace rf {

// Asset kind of sound clips (section "clips").
struct AudioClipKind {
    static constexpr const char* section = "clips";
};

// A field naming a sound clip.
using AudioClip = AssetRef<AudioClipKind>;

// The clip's "length" in seconds; empty when the clip is unset or its length is missing,
// not a number, negative or not finite.
std::optional<double> clipLength(const AudioClip& clip);

}  // namespace rf
