/*
 * Adds the package's component types to the registry, each under a string name equal to its class
 * name.
 */
#include "platform/render/render.hpp"

namespace rf {

void registerRenderTypes(TypeRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<DirectionalLight>("DirectionalLight");
    registry.add<MuzzleFlash>("MuzzleFlash");
    registry.add<ExplosionBurst>("ExplosionBurst");
    registry.add<WorldPanel>("WorldPanel");
}

}  // namespace rf
