/*
 * Turns a World into two lists of draw items plus one light and one view. gatherFrame settles the
 * camera before the items because transparent ones measure their depth from the eye it stores.
 * Mesh renderers come first, then tracers and bursts, and the sort runs last, once the transparent
 * depths are known. Items point at name strings instead of copying them, so a frame must be drawn
 * before the components it came from change or die.
 */
#include "platform/render/render_frame.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/render/directional_light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_effects.hpp"
#include "platform/widgets/widgets.hpp"

namespace rf {

namespace {

const std::string kBox = "box";
const std::string kSphere = "sphere";
const std::string kNoTexture;
constexpr float kTracerWidth = 0.025f;

FrameLight lightOf(World& world) {
    FrameLight l;
    DirectionalLight* found = nullptr;
    world.visitActive([&](SceneObject& o) {
        if (auto* d = o.getComponent<DirectionalLight>(); d != nullptr && d->isActiveAndEnabled()) found = d;
        return found == nullptr;
    });
    if (found == nullptr) {
        // The default (0.3, -0.8, 0.5) is about 0.99 long, while the shader needs unit length.
        l.direction = glm::normalize(l.direction);
        return l;
    }
    const Vec3 dir = found->transform().forward();
    l.direction = glm::length(dir) > 0.0f ? glm::normalize(dir) : Vec3(0, -1, 0);
    l.color = found->color * std::max(0.0f, found->intensity);
    l.ambient = found->ambient;
    l.fogColor = found->fogColor;
    l.fogStart = found->fogStart;
    l.fogEnd = found->fogEnd;
    return l;
}

void addTracers(const RenderEffects& fx, double now, RenderFrame& out) {
    for (const TracerEffect& t : fx.tracers()) {
        const float p = RenderEffects::progress(t.start, t.seconds, now);
        const Vec3 span = t.to - t.from;
        const float length = glm::length(span);
        // A tracer of no length would divide by zero in span / length.
        if (p >= 1.0f || length <= 0.0f) continue;
        DrawItem item;
        // Read right to left: stretch the box along Z, turn Z onto the span, move it to the
        // midpoint. From (0,0,0) to (0,0,10) gives a Z scale of 10 centred at (0,0,5).
        item.model = glm::translate(Mat4(1.0f), t.from + span * 0.5f) * glm::mat4_cast(lookRotation(span / length)) *
                     glm::scale(Mat4(1.0f), Vec3(kTracerWidth, kTracerWidth, length));
        item.mesh = &kBox;
        item.texture = &kNoTexture;
        item.color = Vec4(Vec3(t.color), t.color.a * (1.0f - p));
        item.unlit = true;
        out.transparent.push_back(item);
    }
}

void addBursts(const RenderEffects& fx, double now, RenderFrame& out) {
    for (const BurstEffect& b : fx.bursts()) {
        const float p = RenderEffects::progress(b.start, b.seconds, now);
        if (p >= 1.0f) continue;
        // Swells fast, then fades while it grows the last bit.
        const float grow = 1.0f - (1.0f - p) * (1.0f - p);
        // Runs from a quarter of the full diameter to all of it: with radius 2, p = 0 gives 1, p =
        // 0.5 gives 3.25 and p near 1 nearly 4.
        const float diameter = 2.0f * b.radius * (0.25f + 0.75f * grow);
        DrawItem item;
        item.model = glm::translate(Mat4(1.0f), b.centre) * glm::scale(Mat4(1.0f), Vec3(diameter));
        item.mesh = &kSphere;
        item.texture = &kNoTexture;
        item.color = Vec4(Vec3(b.color), b.color.a * (1.0f - p));
        item.unlit = true;
        out.transparent.push_back(item);
    }
}

}  // namespace

void RenderFrame::clear() {
    opaque.clear();
    transparent.clear();
    // view, projection and eye keep their old values, so they count only while hasView is true.
    hasView = false;
}

Mat4 viewMatrix(const Vec3& position, const Quat& rotation) {
    // The mirror below turns a point 5 units ahead from z = 5 into z = -5. It also flips triangle
    // winding, which GlRenderer::draw allows for with GL_CW.
    const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    // Engine eye space looks along +Z; GL's along -Z.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

void gatherFrame(World& world, int width, int height, RenderFrame& out) {
    out.clear();
    out.width = width;
    out.height = height;
    out.light = lightOf(world);
    if (const Camera* cam = Camera::current(world)) {
        const Transform& t = cam->transform();
        out.hasView = true;
        out.eye = t.position();
        out.view = viewMatrix(out.eye, t.rotation());
        const float aspect = height > 0 ? float(width) / float(height) : 16.0f / 9.0f;
        const float nearPlane = cam->nearClipPlane > 0.0f ? cam->nearClipPlane : 0.3f;
        // A far plane not beyond the near one is replaced: near 0.3 and far 0.1 give 1000.3.
        const float farPlane = cam->farClipPlane > nearPlane ? cam->farClipPlane : nearPlane + 1000.0f;
        out.projection = glm::perspective(glm::radians(cam->effectiveFieldOfView()), aspect, nearPlane, farPlane);
    }
    world.visitActive([&](SceneObject& o) {
        for (const auto& c : o.components()) {
            const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
            if (r == nullptr || !r->isActiveAndEnabled()) continue;
            DrawItem item;
            item.model = o.transform().localToWorld();
            item.mesh = &r->mesh;
            item.texture = &r->texture;
            item.color = r->color;
            item.unlit = r->unlit;
            // Only the colour's alpha decides; a texture with see-through pixels and a colour
            // alpha of 1 is drawn without blending.
            if (item.color.a < 1.0f) {
                item.depth = glm::length(Vec3(item.model[3]) - out.eye);
                out.transparent.push_back(item);
            } else {
                out.opaque.push_back(item);
            }
        }
        return true;
    });
    if (const RenderEffects* fx = world.service<RenderEffects>()) {
        const double now = world.time().gameTime;
        const std::size_t first = out.transparent.size();
        addTracers(*fx, now, out);
        addBursts(*fx, now, out);
        for (std::size_t i = first; i < out.transparent.size(); ++i)
            out.transparent[i].depth = glm::length(Vec3(out.transparent[i].model[3]) - out.eye);
    }
    // Stable, so items at equal depth keep their gathering order and do not swap between frames.
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

}  // namespace rf
