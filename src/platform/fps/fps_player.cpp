/*
 * Keeps the player's hit points and carries them through damage, wounding and death, calling the
 * game's reactions on the way and mirroring the points to the health slider and text.
 * applyDamage() is the path that leads to Die(), which latches dead_; from then on damage and
 * SetHitPoints() change nothing. Two screen images are driven from OnTick: the start fade, which
 * waits for FadeIn(), and the hurt flash, which damage brightens.
 */
#include "platform/fps/fps_player.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/object.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/fps/fps_look.hpp"
#include "platform/fps/fps_walker.hpp"
#include "platform/fps/weapon_holder.hpp"
#include "platform/widgets/image.hpp"
#include "platform/widgets/slider.hpp"
#include "platform/widgets/text.hpp"

namespace rf {

namespace {

constexpr float kHurtFade = 2.0f;     // hurt flash opacity lost per second
constexpr float kHurtPerDamage = 0.03f;  // flash opacity per point of damage
// Reached by 20 points of damage at once (20 * 0.03), which then takes 0.3 s to fade.
constexpr float kHurtMax = 0.6f;

}  // namespace

// Asked for by the other components many times a frame: kept until the layout changes.
FpsWalker* FpsPlayer::walker() const {
    return walker_.get(world().layoutVersion(), [this] { return object().getComponent<FpsWalker>(); });
}
FpsLook* FpsPlayer::look() const {
    return look_.get(world().layoutVersion(), [this] { return object().getComponent<FpsLook>(); });
}
WeaponHolder* FpsPlayer::weapons() const {
    return weapons_.get(world().layoutVersion(), [this] { return object().getComponent<WeaponHolder>(); });
}

// Falls back to the body's own transform when no head is assigned, so callers always get a valid
// reference.
Transform& FpsPlayer::headTransform() const {
    SceneObject* h = head.get();
    return h != nullptr ? h->transform() : transform();
}

void FpsPlayer::applyDamage(float amount, Ref<SceneObject> attacker, bool melee) {
    (void)attacker;
    (void)melee;
    // A negative amount would heal and a NaN would stick in hitPoints, so both are refused before
    // any hook is asked.
    if (!std::isfinite(amount) || amount < 0.0f) {
        world().log().write("FpsPlayer " + object().path() + ": damage " + formatFloat(amount) +
                            " refused (it must be a finite amount of 0 or more)");
        return;
    }
    const FpsHooks* hooks = fpsHooks(world());
    PlayerDamageReactions* reactions = hooks != nullptr ? hooks->playerReactions.get() : nullptr;
    if (reactions != nullptr && reactions->ignoresDamage(*this)) return;
    if (dead_) return;

    // A negative damageScale counts as 0. Zero damage still runs the steps below, so onWounded can
    // be called for a hit that took nothing.
    const float taken = invulnerable ? 0.0f : amount * std::max(0.0f, damageScale);
    hitPoints -= taken;
    if (taken > 0.0f) hurtAlpha_ = std::min(kHurtMax, hurtAlpha_ + taken * kHurtPerDamage);

    // Less than one whole point counts as dead: 10 points minus 9.5 leaves 0.5, which becomes 0.
    if (hitPoints < 1.0f) {
        hitPoints = 0.0f;
    } else if (hitPoints < woundedThreshold && reactions != nullptr) {
        reactions->onWounded(*this, hitPoints);
    }
    refreshHealthUi();
    // Tested again rather than joined to the branch above, because onWounded receives the player
    // and may itself have lowered the points.
    if (hitPoints < 1.0f) {
        // Runs before Die(), so dead_ is still false inside the hook. The hook cannot prevent the
        // death by restoring points.
        if (reactions != nullptr) reactions->onLethalDamage(*this);
        Die();
    }
}

void FpsPlayer::Die() {
    if (dead_) return;
    // Set before anything else is called, so a nested Die() returns at once.
    dead_ = true;
    restarting = true;
    hitPoints = 0.0f;
    refreshHealthUi();
    // Drops held controls such as the trigger; this also puts deadzone back to its default. An
    // input source that keeps ticking will fill the record again, so readers have to check for
    // death themselves.
    input = FpsInput{};
    if (WeaponHolder* h = weapons()) h->putAway();
    world().log().write("FpsPlayer " + object().path() + ": died");
}

void FpsPlayer::FadeIn() {
    fading_ = true;
    if (fadeInTime <= 0.0f) fadeAlpha_ = 0.0f;
}

void FpsPlayer::SetHitPoints(float points) {
    if (!std::isfinite(points)) {
        world().log().write("FpsPlayer " + object().path() + ": hit points " + formatFloat(points) +
                            " refused (not a finite number)");
        return;
    }
    if (dead_) return;
    // Only the display follows: no reaction is called and reaching 0 here does not kill, since the
    // death test sits in applyDamage().
    hitPoints = std::clamp(points, 0.0f, std::max(0.0f, maxHitPoints));
    refreshHealthUi();
}

void FpsPlayer::refreshHealthUi() {
    if (Slider* s = healthSlider.get()) {
        s->setRange(0.0f, maxHitPoints);
        s->setValue(hitPoints);
    }
    // Rounded down, so 37.8 shows as 37. After damage a survivor has at least 1 point and never
    // reads 0.
    if (Text* t = healthText.get()) t->text = std::to_string(static_cast<long long>(std::floor(hitPoints)));
}

void FpsPlayer::setImageAlpha(Image* image, float alpha) const {
    if (image == nullptr) return;
    image->color.a = alpha;
    if (image->object().activeSelf() != (alpha > 0.0f)) image->object().setActive(alpha > 0.0f);
}

void FpsPlayer::OnBegin() {
    refreshHealthUi();
    // With a fade image the scene starts fully covered and stays so until FadeIn() is called.
    fadeAlpha_ = fadeImage ? 1.0f : 0.0f;
    setImageAlpha(fadeImage.get(), fadeAlpha_);
    setImageAlpha(hurtFlash.get(), 0.0f);
}

void FpsPlayer::OnTick() {
    const float real = world().time().realDeltaTime;
    if (fading_ && fadeAlpha_ > 0.0f) {
        // Uses real time, so the fade also runs at time scale 0: with fadeInTime 2, half a second
        // takes off 0.25.
        fadeAlpha_ = fadeInTime > 0.0f ? std::max(0.0f, fadeAlpha_ - real / fadeInTime) : 0.0f;
        setImageAlpha(fadeImage.get(), fadeAlpha_);
        if (fadeAlpha_ <= 0.0f) fading_ = false;
    }
    // The second test also catches a flash image made visible by something else and sets it back
    // to the tracked opacity. Unlike the fade, the flash uses scaled time and holds still while
    // the game is paused.
    if (hurtAlpha_ > 0.0f || (hurtFlash && hurtFlash->color.a > 0.0f)) {
        hurtAlpha_ = std::max(0.0f, hurtAlpha_ - world().time().deltaTime * kHurtFade);
        setImageAlpha(hurtFlash.get(), hurtAlpha_);
    }
}

// The whole input record is bound as one field, next to the operations that content and the
// console can call by name.
void FpsPlayer::describe(TypeBuilder<FpsPlayer>& t) {
    t.field("hitPoints", &FpsPlayer::hitPoints);
    t.field("maxHitPoints", &FpsPlayer::maxHitPoints);
    t.field("woundedThreshold", &FpsPlayer::woundedThreshold);
    t.field("damageScale", &FpsPlayer::damageScale);
    t.field("invulnerable", &FpsPlayer::invulnerable);
    t.field("healthSlider", &FpsPlayer::healthSlider);
    t.field("healthText", &FpsPlayer::healthText);
    t.field("fadeImage", &FpsPlayer::fadeImage);
    t.field("fadeInTime", &FpsPlayer::fadeInTime);
    t.field("hurtFlash", &FpsPlayer::hurtFlash);
    t.field("head", &FpsPlayer::head);
    t.field("restarting", &FpsPlayer::restarting);
    t.field("input", &FpsPlayer::input);
    t.method("ApplyDamage", &FpsPlayer::ApplyDamage);
    t.method("Die", &FpsPlayer::Die);
    t.method("FadeIn", &FpsPlayer::FadeIn);
    t.method("SetHitPoints", &FpsPlayer::SetHitPoints);
    t.method("IsDead", &FpsPlayer::isDead);
}

}  // namespace rf
