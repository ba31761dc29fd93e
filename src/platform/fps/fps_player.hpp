#pragma once
// FpsPlayer: the first-person player's hit points, damage, death and view fades, and the hub
// the package's other components find (input record, head, walker, look, weapons).
//
// Object layout the package expects (the Fps/Player prefab has it):
//   Player   FpsPlayer, FpsWalker, FpsLook, WeaponHolder, GrenadeThrower, CapsuleCollider
//     Head   Camera (tagged MainCamera): eye height and pitch; weapons hang below it
//
// Damage (applyDamage) runs the installed PlayerDamageReactions in their order (fps_hooks.hpp).
// Death (Die, also the message "Die") sets the restarting flag, lowers the weapons, stops the
// walker and drops the view; a dead player ignores further damage.

#include <string>

#include "core/component.hpp"
#include "core/kept_lookup.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/fps/fps_input.hpp"

namespace rf {

class Slider;
class Text;
class Image;
class FpsWalker;
class FpsLook;
class WeaponHolder;

class FpsPlayer : public Component {
public:
    // ---- content fields ----
    float hitPoints = 100.0f;         // current health
    float maxHitPoints = 100.0f;      // full health (healing stops here)
    float woundedThreshold = 70.0f;   // below this (and from 1) the wounded reaction runs
    float damageScale = 1.0f;         // multiplies every hit (difficulty); negative reads as 0
    bool invulnerable = false;        // hits run their reactions but take nothing
    Ref<Slider> healthSlider;         // optional: shows the hit points, range 0..maxHitPoints
    Ref<Text> healthText;             // optional: the hit points rounded down
    Ref<Image> fadeImage;             // optional: full-screen cover, opaque until FadeIn
    float fadeInTime = 1.0f;          // real seconds the cover takes to clear
    Ref<Image> hurtFlash;             // optional: flashes on every hit, then fades
    Ref<SceneObject> head;            // eye point: camera, pitch and weapons
    bool restarting = false;          // set at death: the level is over for this player
    FpsInput input;                   // written by the game's input bridge every frame

    // ---- operations ----
    // Lowers the hit points by `amount` (see the header comment for the order of reactions).
    // `attacker` may be empty; `melee` marks close attacks. Negative or non-finite amounts are
    // refused with a log line.
    void applyDamage(float amount, Ref<SceneObject> attacker = {}, bool melee = false);
    // Bound "ApplyDamage" (the message other components send): applyDamage(amount).
    void ApplyDamage(float amount) { applyDamage(amount); }
    // The player's death; does nothing when already dead.
    void Die();
    // Starts clearing the fade cover (on real time, so it also runs while time is frozen).
    void FadeIn();
    // Sets the hit points (clamped to 0..maxHitPoints) and refreshes the slider and text.
    // Does not revive a dead player.
    void SetHitPoints(float points);
    // Shows the hit points on the slider and the text.
    void refreshHealthUi();

    bool isDead() const { return dead_; }
    // The cover's opacity, 0..1 (1 until FadeIn has run its course).
    float fadeAlpha() const { return fadeAlpha_; }

    // Sibling components, or nullptr.
    FpsWalker* walker() const;
    FpsLook* look() const;
    WeaponHolder* weapons() const;
    // The head's transform, or the player's own without a head.
    Transform& headTransform() const;

    // Shows the starting hit points; covers the view when there is a fade image.
    void OnBegin() override;
    // Runs the fade-in and the hurt flash.
    void OnTick() override;
    // Fields and bound methods for content and the console.
    static void describe(TypeBuilder<FpsPlayer>& t);

private:
    void setImageAlpha(Image* image, float alpha) const;
    KeptLookup<FpsWalker> walker_;
    KeptLookup<FpsLook> look_;
    KeptLookup<WeaponHolder> weapons_;
    bool dead_ = false;
    bool fading_ = false;
    float fadeAlpha_ = 1.0f;
    float hurtAlpha_ = 0.0f;
};

}  // namespace rf
