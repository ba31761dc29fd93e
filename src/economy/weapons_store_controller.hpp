#pragma once
// WeaponsStoreController: the weapon catalogue. Lists the weapons with price and ratings and
// keeps, in the PrefsStore, which weapons are owned ("Purchase"), which is equipped
// ("_Equiped") and the grenade stock it shares with the wallet. A weapon's name is its
// identity: catalogue key, ownership key and the name of its objects in the scenes.

#include <string>
#include <vector>

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"

class WeaponsStoreController : public rf::PersistentSingleton<WeaponsStoreController> {
public:
    // One catalogue record (scene content).
    struct Weapons {
        std::string WeaponName;  // display name and identity
        int Price = 0;           // price in cash
        int Damage = 0;          // damage rating, percent
        int Accuracy = 0;        // accuracy rating, percent
        int Reload = 0;          // reload time, seconds
        int FireRate = 0;        // fire-rate rating, percent
        // Record fields for content.
        static void describe(rf::TypeBuilder<Weapons>& t);
    };

    // The catalogue, in store order.
    std::vector<Weapons> AllWeapons;
    // Cash price of one grenade purchase.
    int GrenadePrice = 0;
    // Grenades delivered by one grenade purchase.
    int GrenadeCount = 0;

    // Singleton claim (a duplicate destroys its own object), then SetInitialReference in both cases.
    void OnCreate() override;

    // "NON" for every catalogue weapon without a key; the first-run values once.
    void SetInitialReference();
    // The stored status: "Purchase", "NON", or "" for a name outside the catalogue.
    std::string GetWeaponStatus(const std::string& WeaponName);
    // Marks the weapon owned; takes no cash and checks nothing.
    void PurchaseWeapon(const std::string& WeaponName);
    // Stores the weapon as equipped; ownership is not tested.
    void EquipWeapon(const std::string& WeaponName);
    // The equipped weapon's name, or "NON".
    std::string GetEquipedWeapon();
    // Price of the last record with that name; 0 when none matches (as for the ratings below).
    int GetWeaponPrice(const std::string& WeaponName);
    // Damage rating of the last record with that name.
    int GetWeaponDamage(const std::string& WeaponName);
    // Accuracy rating of the last record with that name.
    int GetWeaponAccuracy(const std::string& WeaponName);
    // Reload time of the last record with that name.
    int GetWeaponReload(const std::string& WeaponName);
    // Fire-rate rating of the last record with that name.
    int GetWeaponFireRate(const std::string& WeaponName);
    // "InitialGrenade" += quantity.
    void GiveGrenade(int quantity);
    // "InitialGrenade".
    int GetGrenadeCount();
    // "InitialGrenade" = current - quantity when current >= 1, else 0.
    void consumeGrenade(int quantity = 1);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<WeaponsStoreController>& t);

private:
    // The last record named `name` (the scan runs to the end), or nullptr.
    const Weapons* findWeapon(const std::string& name) const;
    // One log line per name that more than one record carries or that is a key of the game.
    void reportDuplicateNames();
};
