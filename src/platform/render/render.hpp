#pragma once
// The render package: what game code includes.
//
//   MeshRenderer          a primitive or manifest mesh in a colour (optionally textured)
//   DirectionalLight      the scene's sun, ambient and fog
//   MuzzleFlash           a renderer shown for a moment after each shot
//   ExplosionBurst        a fireball on an explosion effect prefab
//   WorldPanel            a widget kept over a point of the world (health bars)
//   showTracer, showBurst effects without scene objects (RenderEffects)
//   RenderFrame           what a frame draws, for the window's backend and tests
//
// Without a window nothing is drawn: no RenderEffects service is installed, the components
// are plain data and the effect calls return at once. The OpenGL backend (renderer_gl.hpp) is
// linked by the window only and never included by game code.

#include "platform/render/directional_light.hpp"
#include "platform/render/explosion_burst.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/muzzle_flash.hpp"
#include "platform/render/render_effects.hpp"
#include "platform/render/render_frame.hpp"
#include "platform/render/world_panel.hpp"

namespace rf {

class TypeRegistry;

// Registers MeshRenderer, DirectionalLight, MuzzleFlash, ExplosionBurst and WorldPanel.
void registerRenderTypes(TypeRegistry& registry);

}  // namespace rf
