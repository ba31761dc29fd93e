/*
 * Checks the wallet that StoreManager keeps as integers in the preference store. The fixture's
 * make puts the component on a scene object, which triggers the first-run writes unless the marker
 * key exists; the tests then change or read balances through its methods and compare them with the
 * stored keys. A second component destroys itself but still performs the marker check, so both act
 * on the same store. Order matters: a balance that the first run writes has to be seeded after
 * creation, or with the marker set beforehand.
 */
#include <climits>

#include "economy/store_manager.hpp"
#include "economy_fixture.hpp"

using economy_test::EconomyTest;

namespace {

using WalletTest = EconomyTest;

TEST_F(WalletTest, FirstRunWritesTheBalancesWithTheMarkerLast) {
    make<StoreManager>("Wallet");
    EXPECT_EQ(prefs.getInt("TotalCoins"), 1500);
    EXPECT_EQ(prefs.getInt("mediKitPack"), 2);
    EXPECT_EQ(prefs.getInt("TotalXP"), 0);
    EXPECT_TRUE(prefs.hasKey("TotalXP")) << "XP 0 is written, not left missing";
    EXPECT_EQ(prefs.getString("SetInitialCurrency"), "Set");
    EXPECT_FALSE(prefs.hasKey("InitialGrenade")) << "the grenades' first run belongs to the weapon catalogue";
    // The marker goes last, so an interrupted first run is written again next time.
    EXPECT_EQ(prefs.writes, (std::vector<std::string>{"TotalCoins", "mediKitPack", "TotalXP", "SetInitialCurrency"}));
}

TEST_F(WalletTest, ADuplicateDestroysItselfAndLeavesBalancesAlone) {
    StoreManager* first = make<StoreManager>("Wallet");
    first->addCoins(250);
    first->GiveMediKit(3);
    // The first run and the two calls above have filled the record of writes; emptying it leaves
    // just the duplicate's own writes for the check below.
    prefs.writes.clear();

    // A Ref turns false when its object is destroyed, which a raw pointer could not show.
    // Destruction is deferred, so a frame has to run before it is tested.
    rf::Ref<rf::SceneObject> duplicate(world().createObject("Wallet"));
    duplicate->addComponent<StoreManager>();
    EXPECT_TRUE(prefs.writes.empty()) << "the marker exists: nothing is written again";
    world().step(1.0f / 60);
    EXPECT_FALSE(duplicate) << "the duplicate's object is gone at the end of the frame";
    EXPECT_EQ(StoreManager::Instance(), first);
    EXPECT_TRUE(first->object().persistent());
    EXPECT_EQ(first->GetTotalCoins(), 1750);
    EXPECT_EQ(first->GetMediKit(), 5);
}

TEST_F(WalletTest, ADuplicateStillRestoresMissingFirstRunValues) {
    StoreManager* first = make<StoreManager>("Wallet");
    first->addCoins(9000);
    first->AddXP(40);
    first->consumeMediKit(2);
    // Without the marker the next creation counts as a first run and replaces 10500 coins, 40 XP
    // and 0 kits with 1500, 0 and 2. The first wallet reads the store, so it sees what the
    // duplicate wrote.
    prefs.deleteKey("SetInitialCurrency");

    make<StoreManager>("Wallet");  // the menu scene entered again
    EXPECT_EQ(first->GetTotalCoins(), 1500);
    EXPECT_EQ(first->GetMediKit(), 2);
    EXPECT_EQ(first->GetTotalXP(), 0);
}

TEST_F(WalletTest, LaterRunsKeepTheStoredBalances) {
    prefs.setString("SetInitialCurrency", "anything");  // only its presence counts
    prefs.setInt("TotalCoins", 3);
    StoreManager* w = make<StoreManager>("Wallet");
    EXPECT_EQ(w->GetTotalCoins(), 3);
    EXPECT_EQ(w->GetMediKit(), 0) << "a missing balance reads 0";
}

// One operation of the wallet on one starting balance.
struct BalanceCase {
    const char* method;
    const char* key;
    int start;
    int quantity;
    int expected;
};

class WalletOperations : public EconomyTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(WalletOperations, ChangeTheStoredBalance) {
    const BalanceCase& c = GetParam();
    StoreManager* w = make<StoreManager>("Wallet");
    // Seeding comes after creation because the first run would overwrite it: 100 coins set earlier
    // would become 1500.
    prefs.setInt(c.key, c.start);
    call(*w, c.method, {c.quantity});
    EXPECT_EQ(prefs.getInt(c.key), c.expected) << c.method << "(" << c.quantity << ") from " << c.start;
}

// Coins and kits count a negative balance as 0 before subtracting, so -50 less 100 gives -100 and
// not -150. Grenades differ: a stock of 0 or below becomes 0 whatever the quantity, while a
// positive stock is reduced without a floor, so 2 less 3 gives -1.
INSTANTIATE_TEST_SUITE_P(
    Table, WalletOperations,
    ::testing::Values(
        BalanceCase{"addCoins", "TotalCoins", 1500, 200, 1700},
        BalanceCase{"addCoins", "TotalCoins", 100, -300, -200},  // the quantity is not tested
        BalanceCase{"addCoins", "TotalCoins", INT_MAX, 1, INT_MIN},  // 32-bit wrap, never undefined
        BalanceCase{"consumeCoins", "TotalCoins", 1500, 500, 1000},
        BalanceCase{"consumeCoins", "TotalCoins", 0, 100, -100},
        BalanceCase{"consumeCoins", "TotalCoins", -50, 100, -100},  // max(current, 0) - quantity
        BalanceCase{"consumeCoins", "TotalCoins", 60, 100, -40},
        BalanceCase{"AddXP", "TotalXP", 1000, 250, 1250},
        BalanceCase{"GiveMediKit", "mediKitPack", 2, 3, 5},
        BalanceCase{"consumeMediKit", "mediKitPack", 2, 1, 1},
        BalanceCase{"consumeMediKit", "mediKitPack", 0, 1, -1},
        BalanceCase{"consumeMediKit", "mediKitPack", -1, 1, -1},
        BalanceCase{"GiveGrenade", "InitialGrenade", 2, 2, 4},
        BalanceCase{"consumeGrenade", "InitialGrenade", 0, 1, 0},  // an empty stock stays 0
        BalanceCase{"consumeGrenade", "InitialGrenade", -4, 1, 0},
        BalanceCase{"consumeGrenade", "InitialGrenade", 1, 1, 0},
        BalanceCase{"consumeGrenade", "InitialGrenade", 2, 3, -1},
        BalanceCase{"consumeGrenade", "InitialGrenade", 5, 2, 3}));

TEST_F(WalletTest, ReadsGoToTheStoreEveryTime) {
    StoreManager* w = make<StoreManager>("Wallet");
    prefs.setInt("TotalCoins", 42);
    prefs.setInt("TotalXP", 7);
    prefs.setInt("mediKitPack", 9);
    prefs.setInt("InitialGrenade", 11);
    EXPECT_EQ(std::get<int>(call(*w, "GetTotalCoins")), 42);
    EXPECT_EQ(std::get<int>(call(*w, "GetTotalXP")), 7);
    EXPECT_EQ(std::get<int>(call(*w, "GetMediKit")), 9);
    EXPECT_EQ(std::get<int>(call(*w, "GetGrenadeCount")), 11);
}

TEST_F(WalletTest, OfferTablesDefaultAndMismatchedLengthsAreReported) {
    StoreManager* w = make<StoreManager>("Wallet");
    EXPECT_EQ(w->mediKitItemPrice, (std::vector<int>{500, 1000, 1500}));
    EXPECT_EQ(w->mediKitItemCount, (std::vector<int>{1, 3, 5}));
    // The first wallet would still be the instance in the old world, so the mismatch is tried in a
    // new one.
    endWorld();

    rf::World& fresh = world();
    rf::SceneObject* o = fresh.createObject("Wallet");
    o->setActive(false);  // content sets the fields before OnCreate
    auto* bad = o->addComponent<StoreManager>();
    bad->mediKitItemCount = {1, 3};
    o->setActive(true);
    EXPECT_TRUE(fresh.log().contains("StoreManager: mediKitItemPrice has 3 offers but mediKitItemCount has 2"));
}

}  // namespace
