/*
 * Answers questions about weapons from two sources: price and ratings come from the AllWeapons
 * list in memory, while ownership, the equipped weapon and the grenade stock live in the
 * PrefsStore. Creation fills in missing ownership keys, after which purchases and equips simply
 * overwrite stored strings. The rating getters share one lookup by name, and the weapon name
 * itself, without a prefix, is the ownership key, so it must not match another key in the store.
 */
#include "economy/weapons_store_controller.hpp"

#include <map>

#include "economy/prefs_keys.hpp"
#include "economy/prefs_math.hpp"

namespace {
constexpr const char* kEquipped = "_Equiped";
constexpr const char* kGrenades = "InitialGrenade";
constexpr const char* kMarker = "SetWeaponsRef";
constexpr const char* kNotOwned = "NON";
constexpr const char* kOwned = "Purchase";
}  // namespace

void WeaponsStoreController::Weapons::describe(rf::TypeBuilder<Weapons>& t) {
    t.field("WeaponName", &Weapons::WeaponName);
    t.field("Price", &Weapons::Price);
    t.field("Damage", &Weapons::Damage);
    t.field("Accuracy", &Weapons::Accuracy);
    t.field("Reload", &Weapons::Reload);
    t.field("FireRate", &Weapons::FireRate);
}

void WeaponsStoreController::OnCreate() {
    const bool survivor = claimSingleton();
    if (survivor) reportDuplicateNames();
    // A duplicate also adds keys for weapons new to the catalogue before it goes away.
    SetInitialReference();
}

void WeaponsStoreController::SetInitialReference() {
    rf::PrefsStore& p = world().prefs();
    // This pass runs on every call, outside the marker, so a weapon added to the catalogue after
    // the first run still gets its key. The key test keeps an existing "Purchase" from being reset
    // to "NON".
    for (const Weapons& w : AllWeapons)
        if (!p.hasKey(w.WeaponName)) p.setString(w.WeaponName, kNotOwned);
    // The values below are written only while the marker is missing; repeating them would put the
    // grenade stock back to 2 and unequip the weapon.
    if (p.hasKey(kMarker)) return;
    p.setInt(kGrenades, 2);
    p.setString(kEquipped, kNotOwned);
    p.setString(kMarker, "Set");
}

std::string WeaponsStoreController::GetWeaponStatus(const std::string& WeaponName) {
    return world().prefs().getString(WeaponName);
}

void WeaponsStoreController::PurchaseWeapon(const std::string& WeaponName) {
    world().prefs().setString(WeaponName, kOwned);
}

void WeaponsStoreController::EquipWeapon(const std::string& WeaponName) {
    world().prefs().setString(kEquipped, WeaponName);
}

std::string WeaponsStoreController::GetEquipedWeapon() { return world().prefs().getString(kEquipped); }

// Returns a pointer into AllWeapons, valid only until the vector is resized or reassigned; the
// getters below read one field and do not keep it. If two records of one name are priced 100 and
// 250, the second is found and the price is 250.
const WeaponsStoreController::Weapons* WeaponsStoreController::findWeapon(const std::string& name) const {
    const Weapons* found = nullptr;
    for (const Weapons& w : AllWeapons)
        if (w.WeaponName == name) found = &w;  // no break: the last match wins
    return found;
}

int WeaponsStoreController::GetWeaponPrice(const std::string& WeaponName) {
    const Weapons* w = findWeapon(WeaponName);
    // An unknown name gives 0, the same answer as a record priced 0, so the result alone cannot
    // tell the two apart.
    return w ? w->Price : 0;
}

int WeaponsStoreController::GetWeaponDamage(const std::string& WeaponName) {
    const Weapons* w = findWeapon(WeaponName);
    return w ? w->Damage : 0;
}

int WeaponsStoreController::GetWeaponAccuracy(const std::string& WeaponName) {
    const Weapons* w = findWeapon(WeaponName);
    return w ? w->Accuracy : 0;
}

int WeaponsStoreController::GetWeaponReload(const std::string& WeaponName) {
    const Weapons* w = findWeapon(WeaponName);
    return w ? w->Reload : 0;
}

int WeaponsStoreController::GetWeaponFireRate(const std::string& WeaponName) {
    const Weapons* w = findWeapon(WeaponName);
    return w ? w->FireRate : 0;
}

void WeaponsStoreController::GiveGrenade(int quantity) {
    world().prefs().setInt(kGrenades, economy::wrapAdd(GetGrenadeCount(), quantity));
}

int WeaponsStoreController::GetGrenadeCount() { return world().prefs().getInt(kGrenades); }

void WeaponsStoreController::consumeGrenade(int quantity) {
    // From a stock of 5, using 2 stores 3; from a stock of 0 the result is 0 whatever the
    // quantity.
    world().prefs().setInt(kGrenades, economy::consumedGrenades(GetGrenadeCount(), quantity));
}

void WeaponsStoreController::reportDuplicateNames() {
    std::map<std::string, int> counts;
    for (const Weapons& w : AllWeapons) {
        // The count is raised first, so the key test runs only at a name's first record and a
        // clashing name is logged once, however often it is listed.
        if (++counts[w.WeaponName] == 1 && economy::isGameKey(w.WeaponName))
            world().log().write("WeaponsStoreController: weapon \"" + w.WeaponName +
                                "\" is named like one of the game's own stored keys; its ownership overwrites it");
    }
    // Needs the finished counts, hence a second loop. The names "A", "B", "A" give one line, for
    // "A" with 2, and lines come out in name order because the map is sorted.
    for (const auto& [name, n] : counts)
        if (n > 1)
            world().log().write("WeaponsStoreController: weapon \"" + name + "\" is listed " + std::to_string(n) +
                                " times; lookups use the last record and all share one ownership key");
}

void WeaponsStoreController::describe(rf::TypeBuilder<WeaponsStoreController>& t) {
    t.field("AllWeapons", &WeaponsStoreController::AllWeapons);
    t.field("GrenadePrice", &WeaponsStoreController::GrenadePrice);
    t.field("GrenadeCount", &WeaponsStoreController::GrenadeCount);
    t.method("SetInitialReference", &WeaponsStoreController::SetInitialReference);
    t.method("GetWeaponStatus", &WeaponsStoreController::GetWeaponStatus);
    t.method("PurchaseWeapon", &WeaponsStoreController::PurchaseWeapon);
    t.method("EquipWeapon", &WeaponsStoreController::EquipWeapon);
    t.method("GetEquipedWeapon", &WeaponsStoreController::GetEquipedWeapon);
    t.method("GetWeaponPrice", &WeaponsStoreController::GetWeaponPrice);
    t.method("GetWeaponDamage", &WeaponsStoreController::GetWeaponDamage);
    t.method("GetWeaponAccuracy", &WeaponsStoreController::GetWeaponAccuracy);
    t.method("GetWeaponReload", &WeaponsStoreController::GetWeaponReload);
    t.method("GetWeaponFireRate", &WeaponsStoreController::GetWeaponFireRate);
    t.method("GiveGrenade", &WeaponsStoreController::GiveGrenade);
    t.method("GetGrenadeCount", &WeaponsStoreController::GetGrenadeCount);
    t.method("consumeGrenade", &WeaponsStoreController::consumeGrenade);
}
