#pragma once
// WeaponHolder: the player's ordered weapon list. A weapon's index is its place in `weapons`;
// each weapon object is named like the game's catalogue weapon and usually carries a Firearm.
// Exactly the weapon in hand is active; the others are inactive objects.
//
// Switching (selectWeapon) puts the weapon in hand away over `holsterTime`, deactivates it,
// activates the new one and draws it over `drawTime`; only a drawn weapon (state Ready) fires.
// The two off-hand flags lower the weapon in hand for a throw (offHandThrow) and raise weapon
// `index` again afterwards (endOffHandThrow). A later selection wins over one still running,
// whoever owns the sequence, and StopAllSequences drops any switch under way.
// With switchFromInput the record's next/previous/slot presses and mouse wheel switch too.

#include <array>
#include <string_view>
#include <vector>

#include "core/component.hpp"
#include "core/kept_lookup.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"

namespace rf {

class Firearm;
class FpsPlayer;
class Text;

// Where the weapon in hand is in its switch.
enum class WeaponState { Empty, Holstering, Drawing, Ready, Lowered };

template <>
struct EnumNames<WeaponState> {
    static constexpr std::array names{std::string_view("Empty"), std::string_view("Holstering"),
                                      std::string_view("Drawing"), std::string_view("Ready"),
                                      std::string_view("Lowered")};
};

class WeaponHolder : public Component {
public:
    // ---- content fields ----
    std::vector<Ref<SceneObject>> weapons;  // weapon objects in weapon-index order
    int firstWeapon = 0;                    // index drawn when play starts (-1: none)
    float holsterTime = 0.35f;              // game seconds to put a weapon away
    float drawTime = 0.45f;                 // game seconds to bring one up
    bool switchFromInput = true;            // the record's select presses switch weapons
    Ref<Text> ammoText;                     // optional: "magazine / reserve" of the weapon in hand

    // ---- operations ----
    // Switches to weapon `index` (see the header comment); run it as a sequence of the caller
    // (bound as "SelectWeapon", which runs it as a sequence of the holder).
    // An index outside the list, or of a lost object, logs a line and changes nothing.
    Sequence selectWeapon(int index, bool offHandThrow, bool endOffHandThrow);
    // Stops this holder's own sequences and any switch under way (the weapon stays where it is).
    void StopAllSequences();
    // Lowers and hides the weapon in hand for good (the player died).
    void putAway();

    // ---- state ----
    // Index of the weapon in hand (also while it is being drawn or lowered), -1 for none.
    int currentIndex() const { return current_; }
    WeaponState state() const { return state_; }
    // The weapon in hand is drawn and may fire.
    bool ready() const { return state_ == WeaponState::Ready; }
    // The weapon object at `index`, or nullptr.
    SceneObject* weaponObject(int index) const;
    // The Firearm of the weapon in hand, or nullptr.
    Firearm* currentFirearm() const;
    // The first weapon index whose object is named `name`, -1 when none.
    int indexOf(std::string_view name) const;
    // Shows the ammunition of the weapon in hand on ammoText.
    void refreshAmmoText() const;

    // Draws firstWeapon at once and hides the others.
    void OnBegin() override;
    // Switches on the record's select presses (with switchFromInput).
    void OnLateTick() override;
    // Fields and bound methods for content and the console.
    static void describe(TypeBuilder<WeaponHolder>& t);

private:
    void switchFromRecord();
    const FpsPlayer* player() const;
    KeptLookup<FpsPlayer> player_;
    KeptLookup<Firearm> firearm_;
    int nextIndex(int from, int step) const;
    // Makes weapon `index` the only active one (-1: none).
    void showOnly(int index);
    void notifyHolster();
    void notifyDrawn();
    int current_ = -1;
    WeaponState state_ = WeaponState::Empty;
    unsigned serial_ = 0;  // bumped by every selection and stop; older ones end at their next wait
};

}  // namespace rf
