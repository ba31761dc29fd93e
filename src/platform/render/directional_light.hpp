#pragma once
// DirectionalLight: the scene's one sun, with the ambient term and the distance fog. The first
// active one in the scene is used; without one the window uses a default light.

#include "core/component.hpp"
#include "core/math.hpp"
#include "core/reflection.hpp"

namespace rf {

// Light shining along the object's forward axis (+Z), plus ambient and fog.
class DirectionalLight : public Component {
public:
    Vec3 color{1.0f, 0.96f, 0.9f};        // RGB 0..1
    float intensity = 1.0f;
    Vec3 ambient{0.35f, 0.37f, 0.42f};    // added to every lit surface
    Vec3 fogColor{0.62f, 0.68f, 0.74f};   // also the sky (clear) colour
    float fogStart = 40.0f;               // metres from the camera; fog is off when end <= start
    float fogEnd = 160.0f;

    // Fields, for content and the console.
    static void describe(TypeBuilder<DirectionalLight>& t);
};

}  // namespace rf
