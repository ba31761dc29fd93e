/*
 * Publishes the light's colour, ambient and fog members under string names; nothing here checks
 * ranges, so fogEnd may be at or below fogStart.
 */
#include "platform/render/directional_light.hpp"

namespace rf {

void DirectionalLight::describe(TypeBuilder<DirectionalLight>& t) {
    t.field("color", &DirectionalLight::color);
    t.field("intensity", &DirectionalLight::intensity);
    t.field("ambient", &DirectionalLight::ambient);
    t.field("fogColor", &DirectionalLight::fogColor);
    t.field("fogStart", &DirectionalLight::fogStart);
    t.field("fogEnd", &DirectionalLight::fogEnd);
}

}  // namespace rf
