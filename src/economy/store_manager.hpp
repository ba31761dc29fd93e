#pragma once
// StoreManager: the wallet. A stateless front over the PrefsStore for cash, experience,
// medikits and grenades, plus the medikit offers of the supplies store. Every read goes to
// the store and every change is written at once, so all scenes see the same balances.
// Balances are 32-bit two's-complement integers: additions past the int range wrap.

#include <string>
#include <vector>

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"

class StoreManager : public rf::PersistentSingleton<StoreManager> {
public:
    // Cash price of medikit offer i (indexed together with mediKitItemCount).
    std::vector<int> mediKitItemPrice{500, 1000, 1500};
    // Medikits delivered by medikit offer i.
    std::vector<int> mediKitItemCount{1, 3, 5};

    // First-run values, then the singleton claim (a duplicate destroys its own object).
    void OnCreate() override;

    // Writes the first-run balances unless "SetInitialCurrency" exists.
    void defualtCoins();
    // "TotalCoins" (0 when missing).
    int GetTotalCoins();
    // "TotalCoins" += quantity (not tested; a negative quantity lowers the balance).
    void addCoins(int quantity);
    // "TotalCoins" = max(current, 0) - quantity.
    void consumeCoins(int quantity);
    // "TotalXP".
    int GetTotalXP();
    // "TotalXP" += Xp.
    void AddXP(int Xp);
    // "mediKitPack".
    int GetMediKit();
    // "mediKitPack" += quantity.
    void GiveMediKit(int quantity);
    // "mediKitPack" = max(current, 0) - quantity.
    void consumeMediKit(int quantity);
    // "InitialGrenade".
    int GetGrenadeCount();
    // "InitialGrenade" += quantity.
    void GiveGrenade(int quantity);
    // "InitialGrenade" = current - quantity when current >= 1, else 0.
    void consumeGrenade(int quantity = 1);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<StoreManager>& t);
};
