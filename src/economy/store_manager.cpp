/*
 * Changes a balance by reading it from the PrefsStore, computing the new value and writing it
 * straight back, so no total is held in the object. First-run values go in on creation, guarded by
 * a marker key, before the object tries to become the single instance. Gifts add to the raw stored
 * value, while spending cash or medikits first lifts a negative balance to zero. The grenade key
 * is not among the first-run values written here.
 */
#include "economy/store_manager.hpp"

#include <algorithm>
#include <string>

#include "economy/prefs_math.hpp"

namespace {
constexpr const char* kCoins = "TotalCoins";
constexpr const char* kXp = "TotalXP";
constexpr const char* kMediKits = "mediKitPack";
// The weapon catalogue's controller uses this same key and writes its first-run stock, so a change
// here must be made there too.
constexpr const char* kGrenades = "InitialGrenade";
constexpr const char* kMarker = "SetInitialCurrency";
}  // namespace

void StoreManager::OnCreate() {
    // Every instance, a duplicate included, makes sure the first-run values exist.
    defualtCoins();
    // A duplicate stops here, so only the surviving instance compares the two offer lists.
    if (!claimSingleton()) return;
    if (mediKitItemPrice.size() != mediKitItemCount.size())
        world().log().write("StoreManager: mediKitItemPrice has " + std::to_string(mediKitItemPrice.size()) +
                            " offers but mediKitItemCount has " + std::to_string(mediKitItemCount.size()) +
                            "; the supplies store shows only offers present in both");
}

void StoreManager::defualtCoins() {
    rf::PrefsStore& p = world().prefs();
    if (p.hasKey(kMarker)) return;
    p.setInt(kCoins, 1500);
    p.setInt(kMediKits, 2);
    p.setInt(kXp, 0);
    // Written last, so the three balances are set before the marker is; later calls then leave
    // earned balances alone.
    p.setString(kMarker, "Set");
}

int StoreManager::GetTotalCoins() { return world().prefs().getInt(kCoins); }

void StoreManager::addCoins(int quantity) {
    world().prefs().setInt(kCoins, economy::wrapAdd(GetTotalCoins(), quantity));
}

void StoreManager::consumeCoins(int quantity) {
    // The floor applies to the old balance, not to the result: from -50, spending 200 leaves -200
    // rather than -250.
    world().prefs().setInt(kCoins, economy::wrapSub(std::max(GetTotalCoins(), 0), quantity));
}

int StoreManager::GetTotalXP() { return world().prefs().getInt(kXp); }

void StoreManager::AddXP(int Xp) { world().prefs().setInt(kXp, economy::wrapAdd(GetTotalXP(), Xp)); }

int StoreManager::GetMediKit() { return world().prefs().getInt(kMediKits); }

void StoreManager::GiveMediKit(int quantity) {
    world().prefs().setInt(kMediKits, economy::wrapAdd(GetMediKit(), quantity));
}

void StoreManager::consumeMediKit(int quantity) {
    world().prefs().setInt(kMediKits, economy::wrapSub(std::max(GetMediKit(), 0), quantity));
}

int StoreManager::GetGrenadeCount() { return world().prefs().getInt(kGrenades); }

void StoreManager::GiveGrenade(int quantity) {
    world().prefs().setInt(kGrenades, economy::wrapAdd(GetGrenadeCount(), quantity));
}

void StoreManager::consumeGrenade(int quantity) {
    world().prefs().setInt(kGrenades, economy::consumedGrenades(GetGrenadeCount(), quantity));
}

void StoreManager::describe(rf::TypeBuilder<StoreManager>& t) {
    t.field("mediKitItemPrice", &StoreManager::mediKitItemPrice);
    t.field("mediKitItemCount", &StoreManager::mediKitItemCount);
    t.method("defualtCoins", &StoreManager::defualtCoins);
    t.method("GetTotalCoins", &StoreManager::GetTotalCoins);
    t.method("addCoins", &StoreManager::addCoins);
    t.method("consumeCoins", &StoreManager::consumeCoins);
    t.method("GetTotalXP", &StoreManager::GetTotalXP);
    t.method("AddXP", &StoreManager::AddXP);
    t.method("GetMediKit", &StoreManager::GetMediKit);
    t.method("GiveMediKit", &StoreManager::GiveMediKit);
    t.method("consumeMediKit", &StoreManager::consumeMediKit);
    t.method("GetGrenadeCount", &StoreManager::GetGrenadeCount);
    t.method("GiveGrenade", &StoreManager::GiveGrenade);
    t.method("consumeGrenade", &StoreManager::consumeGrenade);
}
