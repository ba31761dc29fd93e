/*
 * Pins a widget to a world point: OnActivate hands the panel to the RenderEffects service if there
 * is one, and each place() call projects the target afresh and moves the RectTransform there or
 * far off screen.
 */
#include "platform/render/world_panel.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/render/render_effects.hpp"
#include "platform/widgets/widgets.hpp"

namespace rf {

namespace {
// Far enough outside any screen that nothing of the panel shows.
constexpr float kOffScreen = -100000.0f;
}  // namespace

bool WorldPanel::place() {
    RectTransform* rect = object().getComponent<RectTransform>();
    if (rect == nullptr) {
        if (!warned_) world().log().write("render: " + object().path() + " (WorldPanel): no RectTransform; the panel cannot move");
        warned_ = true;
        return false;
    }
    const Camera* camera = Camera::current(world());
    const SceneObject* t = target.get();
    // Starts as hidden, so whichever condition below fails, the panel is moved away.
    onScreen_ = false;
    if (camera != nullptr && t != nullptr && t->activeInHierarchy()) {
        const Vec3 p = camera->worldToScreenPoint(t->transform().position() + offset);
        // A point behind the camera can still yield x and y values, so depth decides whether they
        // are used.
        if (p.z > camera->nearClipPlane) {
            rect->setScreenPosition(Vec2(p.x, p.y));
            onScreen_ = true;
        }
    }
    if (!onScreen_) rect->setScreenPosition(Vec2(kOffScreen));
    return onScreen_;
}

void WorldPanel::OnActivate() {
    if (RenderEffects* fx = world().service<RenderEffects>()) fx->addPanel(*this);
}

void WorldPanel::describe(TypeBuilder<WorldPanel>& t) {
    t.field("target", &WorldPanel::target);
    t.field("offset", &WorldPanel::offset);
    t.method("Place", &WorldPanel::place);
}

}  // namespace rf
