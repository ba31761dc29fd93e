/*
 * Runs the weapon list as a small state machine. selectWeapon is a sequence that moves state_
 * through Holstering and Drawing to Ready, waiting between steps, while OnLateTick starts one from
 * the player's input. current_ names the weapon in hand, and the Firearm on that object is told
 * when it is holstered and drawn. Because a sequence may belong to another component, serial_ is
 * what lets a newer selection or a stop end an older one: each sequence compares its own number
 * after every wait.
 */
#include "platform/fps/weapon_holder.hpp"

#include <string>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/fps/firearm.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/widgets/text.hpp"

namespace rf {

SceneObject* WeaponHolder::weaponObject(int index) const {
    if (index < 0 || index >= static_cast<int>(weapons.size())) return nullptr;
    return weapons[static_cast<std::size_t>(index)].get();
}

Firearm* WeaponHolder::currentFirearm() const {
    SceneObject* w = weaponObject(current_);
    // The lookup is keyed on the weapon object as well as the layout version, so a change of
    // current_ is not answered with the previous weapon's Firearm.
    return firearm_.get(world().layoutVersion(), w, [w] { return w != nullptr ? w->getComponent<Firearm>() : nullptr; });
}

const FpsPlayer* WeaponHolder::player() const {
    return player_.get(world().layoutVersion(), [this] { return object().getComponent<FpsPlayer>(); });
}

int WeaponHolder::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < weapons.size(); ++i)
        if (weapons[i] && weapons[i]->name() == name) return static_cast<int>(i);
    return -1;
}

void WeaponHolder::showOnly(int index) {
    for (std::size_t i = 0; i < weapons.size(); ++i)
        if (SceneObject* w = weapons[i].get()) w->setActive(static_cast<int>(i) == index);
}

// Reaches the Firearm through current_, so it must run before current_ moves to the new weapon.
void WeaponHolder::notifyHolster() {
    if (Firearm* f = currentFirearm()) f->onHolstered();
}

void WeaponHolder::notifyDrawn() {
    if (Firearm* f = currentFirearm()) f->onDrawn();
    refreshAmmoText();
}

void WeaponHolder::refreshAmmoText() const {
    Text* t = ammoText.get();
    if (t == nullptr) return;
    const Firearm* f = currentFirearm();
    t->text = f != nullptr ? std::to_string(f->ammoInMagazine) + " / " + std::to_string(f->reserveAmmo) : "";
}

void WeaponHolder::OnBegin() {
    // A firstWeapon of -1 is a valid way to start empty-handed and logs nothing; an index past the
    // end or of a lost object is reported.
    if (firstWeapon >= 0 && weaponObject(firstWeapon) == nullptr) {
        world().log().write("WeaponHolder " + object().path() + ": firstWeapon " + std::to_string(firstWeapon) +
                            " is not a weapon of the list (" + std::to_string(weapons.size()) +
                            " weapons); no weapon is drawn");
        current_ = -1;
    } else {
        current_ = firstWeapon;
    }
    showOnly(current_);
    state_ = current_ >= 0 ? WeaponState::Ready : WeaponState::Empty;
    if (current_ >= 0) notifyDrawn();
}

Sequence WeaponHolder::selectWeapon(int index, bool offHandThrow, bool endOffHandThrow) {
    if (weaponObject(index) == nullptr) {
        world().log().write("WeaponHolder " + object().path() + ": cannot select weapon " + std::to_string(index) +
                            " (" + std::to_string(weapons.size()) + " weapons, or its object is gone)");
        co_return;
    }
    if (const FpsPlayer* p = player(); p != nullptr && p->isDead()) co_return;
    // Taken only after the index and death checks, so a refused selection leaves a running switch
    // alone.
    const unsigned serial = ++serial_;
    const auto superseded = [this, serial] { return serial_ != serial; };

    if (offHandThrow) {
        // Lower the weapon in hand for a throw with the other hand; it stays the current one.
        if (state_ == WeaponState::Ready || state_ == WeaponState::Drawing) {
            notifyHolster();
            state_ = WeaponState::Holstering;
            co_await WaitSeconds{holsterTime};
            if (superseded()) co_return;
        }
        state_ = WeaponState::Lowered;
        co_return;
    }
    if (endOffHandThrow) {
        // The hand is free again: bring weapon `index` up without putting anything away.
        current_ = index;
        showOnly(current_);
        state_ = WeaponState::Drawing;
        co_await WaitSeconds{drawTime};
        if (superseded()) co_return;
        state_ = WeaponState::Ready;
        notifyDrawn();
        co_return;
    }
    // The weapon is already up, so selecting it again must not replay the draw.
    if (index == current_ && state_ == WeaponState::Ready && weaponObject(index)->activeSelf()) co_return;

    // Only a visible weapon other than the target needs putting away; a Lowered one was holstered
    // for the throw already. With the default times, going from weapon 0 to 1 takes about 0.35 +
    // 0.45 = 0.8 seconds, but about 0.45 from Lowered.
    if (current_ >= 0 && current_ != index && weaponObject(current_) != nullptr &&
        weaponObject(current_)->activeSelf() && state_ != WeaponState::Lowered) {
        notifyHolster();
        state_ = WeaponState::Holstering;
        co_await WaitSeconds{holsterTime};
        if (superseded()) co_return;
    }
    current_ = index;
    showOnly(current_);
    state_ = WeaponState::Drawing;
    co_await WaitSeconds{drawTime};
    if (superseded()) co_return;
    state_ = WeaponState::Ready;
    notifyDrawn();
}

void WeaponHolder::StopAllSequences() {
    stopAllSequences();
    // stopAllSequences covers the holder's own sequences; the new serial ends those run by other
    // components when their wait is over.
    ++serial_;
    // A switch cut short leaves the weapon that is showing in hand, drawn.
    if (state_ == WeaponState::Holstering || state_ == WeaponState::Drawing) {
        // During Holstering the old weapon's object is still active, so it returns to Ready and
        // its Firearm hears onDrawn to undo the earlier onHolstered. Lowered is left as it is.
        const bool shown = weaponObject(current_) != nullptr && weaponObject(current_)->activeSelf();
        state_ = shown ? WeaponState::Ready : WeaponState::Empty;
        if (shown) notifyDrawn();
    }
}

void WeaponHolder::putAway() {
    stopAllSequences();
    ++serial_;
    // The Firearm is told before its object is deactivated. current_ keeps its index afterwards;
    // state_ Empty is what marks the hand as empty.
    notifyHolster();
    showOnly(-1);
    state_ = WeaponState::Empty;
}

int WeaponHolder::nextIndex(int from, int step) const {
    const int n = static_cast<int>(weapons.size());
    for (int k = 1; k <= n; ++k) {
        // The extra + n is needed because % keeps the sign in C++: with 3 weapons, from 0 and step
        // -1, -1 % 3 is -1, and (-1 + 3) % 3 gives 2. Lost objects are passed over, and the last
        // round comes back to `from` itself, so a lone weapon finds itself.
        const int i = ((from + step * k) % n + n) % n;
        if (weaponObject(i) != nullptr) return i;
    }
    return -1;
}

void WeaponHolder::switchFromRecord() {
    const FpsPlayer* p = player();
    if (p == nullptr || p->isDead() || weapons.empty()) return;
    const FpsInput& in = p->input;
    int target = -1;
    // With nothing in hand, starting from -1 makes "next" begin at weapon 0, and starting from 0
    // makes "previous" begin at the last one.
    if (in.selectNextPress || in.mouseWheel > 0.0f) target = nextIndex(current_ < 0 ? -1 : current_, 1);
    else if (in.selectPrevPress || in.mouseWheel < 0.0f) target = nextIndex(current_ < 0 ? 0 : current_, -1);
    else if (const int slot = in.weaponSlotPressed(); slot >= 0 && weaponObject(slot) != nullptr) target = slot;
    if (target >= 0 && target != current_) startSequence(selectWeapon(target, false, false), "SelectWeapon");
}

void WeaponHolder::OnLateTick() {
    // While game time stands still no switch may start.
    if (world().time().deltaTime <= 0.0f) return;
    // Presses during Holstering, Drawing or Lowered are dropped, so input cannot restart a switch
    // or raise a weapon in the middle of a throw.
    if (switchFromInput && (state_ == WeaponState::Ready || state_ == WeaponState::Empty)) switchFromRecord();
}

void WeaponHolder::describe(TypeBuilder<WeaponHolder>& t) {
    t.field("weapons", &WeaponHolder::weapons);
    t.field("firstWeapon", &WeaponHolder::firstWeapon);
    t.field("holsterTime", &WeaponHolder::holsterTime);
    t.field("drawTime", &WeaponHolder::drawTime);
    t.field("switchFromInput", &WeaponHolder::switchFromInput);
    t.field("ammoText", &WeaponHolder::ammoText);
    t.method("SelectWeapon", &WeaponHolder::selectWeapon);
    t.method("StopAllSequences", &WeaponHolder::StopAllSequences);
    t.method("CurrentIndex", &WeaponHolder::currentIndex);
    t.method("IsReady", &WeaponHolder::ready);
}

}  // namespace rf
