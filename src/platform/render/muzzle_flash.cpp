/*
 * Blinks the object's MeshRenderer by enabling it and scheduling Hide. The renderer is looked up
 * on every call and no flash state is kept, so showing() reports the renderer itself, whoever
 * switched it.
 */
#include "platform/render/muzzle_flash.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace rf {

MeshRenderer* MuzzleFlash::renderer() const { return object().getComponent<MeshRenderer>(); }

void MuzzleFlash::OnCreate() {
    if (MeshRenderer* r = renderer()) r->setEnabled(false);
    else world().log().write("render: " + object().path() + " (MuzzleFlash): no MeshRenderer on the object; nothing flashes");
}

void MuzzleFlash::Flash() {
    MeshRenderer* r = renderer();
    if (r == nullptr) return;
    r->setEnabled(true);
    // Drops the Hide still pending from an earlier flash: with duration 0.05, flashes at 0 and
    // 0.03 would otherwise go dark at 0.05 instead of 0.08.
    cancelInvoke("Hide");
    invoke("Hide", duration);
}

void MuzzleFlash::Hide() {
    if (MeshRenderer* r = renderer()) r->setEnabled(false);
}

bool MuzzleFlash::showing() const {
    const MeshRenderer* r = renderer();
    return r != nullptr && r->isActiveAndEnabled();
}

void MuzzleFlash::describe(TypeBuilder<MuzzleFlash>& t) {
    t.field("duration", &MuzzleFlash::duration);
    t.method("Flash", &MuzzleFlash::Flash);
    t.method("Hide", &MuzzleFlash::Hide);
    t.method("IsShowing", &MuzzleFlash::showing);
}

}  // namespace rf
