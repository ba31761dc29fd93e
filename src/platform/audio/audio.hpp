#pragma once
// The audio package: what game code includes. AudioSource components play clips named in
// assets.json; the Audio service runs the audio clock and drives a device (NullAudioDevice
// for tests and headless runs, a real one in the window).

#include <memory>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/audio/audio_source.hpp"

namespace rf {

class TypeRegistry;
class World;

// Registers AudioSource.
void registerAudioTypes(TypeRegistry& registry);

// Adds the Audio service to `world`, rendering through `device` (null: a NullAudioDevice).
// Install before loading scenes so sources that play on awake are heard.
Audio& installAudio(World& world, std::unique_ptr<AudioDevice> device);

}  // namespace rf
