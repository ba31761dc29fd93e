#pragma once
// MeshRenderer: draws a mesh at its object's world pose, scaled by the transform. Switching it
// off (enabled = false) hides it, which is how effects such as a muzzle flash blink.

#include <string>

#include "core/component.hpp"
#include "core/math.hpp"
#include "core/reflection.hpp"

namespace rf {

// A built-in primitive or a mesh named in the asset manifest, drawn in one colour.
class MeshRenderer : public Component {
public:
    // "box", "sphere", "capsule", "cylinder", "plane" (unit sized, centred on the object; the
    // plane faces +Y), or the name of a mesh in the asset manifest.
    std::string mesh = "box";
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // RGBA 0..1, multiplied with the texture
    std::string texture;                 // PNG under content/, empty: plain colour
    bool unlit = false;                  // effects (flashes, tracers) ignore the light

    // Fields, for content and the console.
    static void describe(TypeBuilder<MeshRenderer>& t);

    // True for the five built-in primitive names.
    static bool isPrimitive(const std::string& name);
};

}  // namespace rf
