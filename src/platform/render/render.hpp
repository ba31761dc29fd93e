#pragma once
// The render package: what game code includes. MeshRenderer draws a primitive or a manifest
// mesh; DirectionalLight lights the scene. Without a window nothing is drawn and these
// components are plain data.

#include "platform/render/directional_light.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace rf {

class TypeRegistry;

// Registers MeshRenderer and DirectionalLight.
void registerRenderTypes(TypeRegistry& registry);

}  // namespace rf
