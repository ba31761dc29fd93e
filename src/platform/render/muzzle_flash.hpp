#pragma once
// MuzzleFlash: a flash at a gun's muzzle. Its object carries a MeshRenderer (usually an unlit
// yellow sphere or cone) that stays hidden; Flash() shows it for `duration` game seconds.
// Game code may switch the renderer itself instead (MeshRenderer::setEnabled), as enemy
// rifles do; Flash is the shortcut that also hides it again.

#include "core/component.hpp"
#include "core/reflection.hpp"

namespace rf {

class MeshRenderer;

class MuzzleFlash : public Component {
public:
    float duration = 0.05f;  // game seconds a flash shows

    // Shows the renderer now and hides it `duration` seconds later (a new flash restarts it).
    void Flash();
    // Hides the renderer now.
    void Hide();
    // True while the renderer shows.
    bool showing() const;

    // Starts hidden.
    void OnCreate() override;
    // Fields and bound methods Flash, Hide.
    static void describe(TypeBuilder<MuzzleFlash>& t);

private:
    MeshRenderer* renderer() const;
};

}  // namespace rf
