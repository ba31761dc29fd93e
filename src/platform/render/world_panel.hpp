#pragma once
// WorldPanel: a widget that stands over a point of the world, such as an enemy's health bar.
// Put it on a widget object (with a RectTransform, under a Canvas); each frame, after the late
// updates, the renderer moves the widget's pivot to where `target` (plus `offset`, in world
// units) shows through the current camera. Behind the camera, or with no camera or target,
// the panel is moved off screen. The bar itself is an ordinary Image whose fill the game sets.
// Headless runs (no renderer) leave the widget where its layout puts it.

#include "core/component.hpp"
#include "core/math.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"

namespace rf {

class SceneObject;

class WorldPanel : public Component {
public:
    Ref<SceneObject> target;          // what the panel follows (empty: the panel hides)
    Vec3 offset{0.0f, 2.2f, 0.0f};    // added to the target's position (above a soldier's head)

    // Moves the widget over the target now; false when it was hidden instead.
    bool place();
    // Whether the last placement showed the panel.
    bool onScreen() const { return onScreen_; }

    // Joins the renderer's list of panels, when a renderer runs.
    void OnActivate() override;
    // Fields target and offset.
    static void describe(TypeBuilder<WorldPanel>& t);

private:
    bool onScreen_ = false;
    bool warned_ = false;
};

}  // namespace rf
