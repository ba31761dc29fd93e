/*
 * Binds the drawing fields by name and tells built-in mesh names from others.
 */
#include "platform/render/mesh_renderer.hpp"

#include <array>
#include <string_view>

namespace rf {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh);
    t.field("color", &MeshRenderer::color);
    t.field("texture", &MeshRenderer::texture);
    t.field("unlit", &MeshRenderer::unlit);
}

// Compares whole names, case included, so "Box" or an empty string gives false; the list has to
// match the names primitiveMesh accepts.
bool MeshRenderer::isPrimitive(const std::string& name) {
    static constexpr std::array<std::string_view, 5> kPrimitives{"box", "sphere", "capsule", "cylinder", "plane"};
    for (std::string_view p : kPrimitives) {
        if (name == p) return true;
    }
    return false;
}

}  // namespace rf
