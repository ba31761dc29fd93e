/*
 * Gives a world one FpsService, created at the first install and returned again by later ones;
 * before that the hooks pointer is null.
 */
#include <memory>

#include "core/world.hpp"
#include "platform/fps/fps_hooks.hpp"

namespace rf {

FpsService& installFps(World& world) {
    if (FpsService* existing = world.service<FpsService>()) return *existing;
    return world.addService(std::make_unique<FpsService>());
}

const FpsHooks* fpsHooks(const World& world) {
    const FpsService* s = world.service<FpsService>();
    return s != nullptr ? &s->hooks : nullptr;
}

}  // namespace rf
