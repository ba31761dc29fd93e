#include "platform/render/render.hpp"

namespace rf {

void registerRenderTypes(TypeRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<DirectionalLight>("DirectionalLight");
}

}  // namespace rf
