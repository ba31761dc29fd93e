/*
 * Checks the weapon catalogue, whose records hold fixed figures while ownership, the equipped
 * weapon and grenades live in the preference store. A weapon's status is stored under the weapon's
 * own name, which is why new names are added on later creations and why a name equal to another
 * game key is reported. Tests fill AllWeapons while the object is inactive, activate it to run
 * OnCreate, and then compare method results with stored values or log lines. The grenade key is
 * the one the wallet uses, so both components see one stock.
 */
#include "economy/weapons_store_controller.hpp"
#include "economy_fixture.hpp"

using economy_test::EconomyTest;

namespace {

using Rec = WeaponsStoreController::Weapons;

class CatalogueTest : public EconomyTest {
protected:
    // A catalogue object whose fields are set before its OnCreate, as content does.
    WeaponsStoreController* makeCatalogue(std::vector<Rec> weapons) {
        // The object is inactive while AllWeapons is filled, because activating it runs OnCreate,
        // which reads the list to write missing statuses and to report bad names.
        rf::SceneObject* o = world().createObject("WeaponsStore");
        o->setActive(false);
        auto* c = o->addComponent<WeaponsStoreController>();
        c->AllWeapons = std::move(weapons);
        o->setActive(true);
        return c;
    }
    // The figures after the name are price, damage, accuracy, reload and fire rate, in that order.
    // The lookup table below relies on it: 90 is the shotgun's damage and 65 the MP5's accuracy.
    static std::vector<Rec> five() {
        return {{"Pistol M1911", 0, 30, 40, 1, 20},
                {"Rifle M4", 2500, 60, 70, 2, 80},
                {"Rifle AK47", 3000, 70, 60, 3, 75},
                {"SHOTGUN", 4000, 90, 30, 4, 25},
                {"Rifle MP5", 1200, 45, 65, 2, 90}};
    }
};

TEST_F(CatalogueTest, FirstRunMarksEveryWeaponNotOwnedAndNothingEquipped) {
    WeaponsStoreController* c = makeCatalogue(five());
    for (const Rec& w : five()) EXPECT_EQ(c->GetWeaponStatus(w.WeaponName), "NON") << w.WeaponName;
    EXPECT_EQ(c->GetEquipedWeapon(), "NON");
    EXPECT_EQ(c->GetGrenadeCount(), 2);
    EXPECT_EQ(prefs.getString("SetWeaponsRef"), "Set");
    // Status keys are written before these, so the comparison takes the last three writes and does
    // not depend on how many weapons are listed.
    const std::vector<std::string> firstRunTail(prefs.writes.end() - 3, prefs.writes.end());
    EXPECT_EQ(firstRunTail, (std::vector<std::string>{"InitialGrenade", "_Equiped", "SetWeaponsRef"}))
        << "the marker goes last";
}

TEST_F(CatalogueTest, LaterCreationsAddOnlyNewWeaponsAndKeepOwnership) {
    // Records given by name alone are enough here, since the test looks at stored statuses and not
    // at the figures.
    WeaponsStoreController* c = makeCatalogue({{"Rifle M4"}, {"SHOTGUN"}});
    c->PurchaseWeapon("Rifle M4");
    c->EquipWeapon("Rifle M4");
    // This empties the first run's stock of 2, so a second gift of grenades would show up as a
    // count other than 0.
    c->consumeGrenade(2);
    prefs.writes.clear();

    // The menu scene entered again, with a catalogue that gained a weapon.
    rf::Ref<WeaponsStoreController> dup(makeCatalogue({{"Rifle M4"}, {"SHOTGUN"}, {"Rifle MP5"}}));
    EXPECT_EQ(prefs.writes, std::vector<std::string>{"Rifle MP5"}) << "only the new weapon's key is written";
    world().step(1.0f / 60);
    EXPECT_FALSE(dup);
    EXPECT_EQ(WeaponsStoreController::Instance(), c);
    EXPECT_EQ(c->GetWeaponStatus("Rifle M4"), "Purchase");
    EXPECT_EQ(c->GetWeaponStatus("Rifle MP5"), "NON");
    EXPECT_EQ(c->GetEquipedWeapon(), "Rifle M4");
    EXPECT_EQ(c->GetGrenadeCount(), 0) << "first-run grenades are not given again";
}

TEST_F(CatalogueTest, PurchaseAndEquipWriteWithoutChecks) {
    WeaponsStoreController* c = makeCatalogue(five());
    prefs.setInt("TotalCoins", 10);
    call(*c, "EquipWeapon", {std::string("SHOTGUN")});
    EXPECT_EQ(std::get<std::string>(call(*c, "GetEquipedWeapon")), "SHOTGUN") << "not owned, still equipped";
    EXPECT_EQ(c->GetWeaponStatus("SHOTGUN"), "NON");
    call(*c, "PurchaseWeapon", {std::string("Laser")});
    EXPECT_EQ(c->GetWeaponStatus("Laser"), "Purchase") << "no catalogue lookup is made";
    EXPECT_EQ(prefs.getInt("TotalCoins"), 10) << "no cash is taken";
    // A name with no stored status reads as an empty string, which differs from the "NON" written
    // for a listed weapon.
    EXPECT_EQ(c->GetWeaponStatus("Unknown"), "");
}

// One record lookup: method, weapon name, expected value.
struct LookupCase {
    const char* method;
    const char* name;
    int expected;
};

class CatalogueLookups : public CatalogueTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(CatalogueLookups, ScanTheWholeCatalogueAndTheLastMatchWins) {
    const LookupCase& lc = GetParam();
    std::vector<Rec> weapons = five();
    // Each figure differs from the first Rifle M4 record (2500, 60, 70, 2, 80), so a scan that
    // stopped at the first match would fail all five M4 rows.
    weapons.push_back({"Rifle M4", 2600, 61, 71, 3, 81});  // a duplicate name: the last one counts
    WeaponsStoreController* c = makeCatalogue(weapons);
    EXPECT_EQ(std::get<int>(call(*c, lc.method, {std::string(lc.name)})), lc.expected)
        << lc.method << "(" << lc.name << ")";
}

// A name that matches no record, the empty name included, gives 0, the same result as a real price
// of 0 such as the pistol's.
INSTANTIATE_TEST_SUITE_P(Table, CatalogueLookups,
                         ::testing::Values(LookupCase{"GetWeaponPrice", "Rifle AK47", 3000},
                                           LookupCase{"GetWeaponDamage", "SHOTGUN", 90},
                                           LookupCase{"GetWeaponAccuracy", "Rifle MP5", 65},
                                           LookupCase{"GetWeaponReload", "Rifle AK47", 3},
                                           LookupCase{"GetWeaponFireRate", "Pistol M1911", 20},
                                           LookupCase{"GetWeaponPrice", "Rifle M4", 2600},
                                           LookupCase{"GetWeaponDamage", "Rifle M4", 61},
                                           LookupCase{"GetWeaponAccuracy", "Rifle M4", 71},
                                           LookupCase{"GetWeaponReload", "Rifle M4", 3},
                                           LookupCase{"GetWeaponFireRate", "Rifle M4", 81},
                                           LookupCase{"GetWeaponPrice", "rifle m4", 0},  // case-sensitive
                                           LookupCase{"GetWeaponPrice", "Laser", 0},
                                           LookupCase{"GetWeaponFireRate", "", 0}));

TEST_F(CatalogueTest, DuplicateNamesAreReportedOnceByTheSurvivor) {
    makeCatalogue({{"SHOTGUN"}, {"Rifle M4"}, {"SHOTGUN"}, {"SHOTGUN"}});
    // If this component also reported, a second line would say that the name is listed 2 times and
    // the count below would be 2.
    makeCatalogue({{"SHOTGUN"}, {"SHOTGUN"}});  // a duplicate component says nothing
    int lines = 0;
    for (const std::string& l : world().log().lines())
        if (l.find("weapon \"SHOTGUN\" is listed") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(world().log().contains("weapon \"SHOTGUN\" is listed 3 times"));
}

TEST_F(CatalogueTest, WeaponNamesThatAreGameKeysAreReported) {
    // The name appears twice to show that this report comes once per name and not once per record.
    makeCatalogue({{"music"}, {"Rifle M4"}, {"music"}});
    int lines = 0;
    for (const std::string& l : world().log().lines())
        lines += l.find("is named like one of the game's own stored keys") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(world().log().contains("weapon \"music\" is named like"));
}

// Grenade stock through the catalogue: start, quantity, stock after consumeGrenade.
struct GrenadeCase {
    int start;
    int quantity;
    int expected;
};

class CatalogueGrenades : public CatalogueTest, public ::testing::WithParamInterface<GrenadeCase> {};

TEST_P(CatalogueGrenades, FollowTheWalletsRule) {
    const GrenadeCase& g = GetParam();
    WeaponsStoreController* c = makeCatalogue({});
    // Creation has already stored 2 grenades, even with an empty catalogue, so the starting stock
    // is set afterwards.
    prefs.setInt("InitialGrenade", g.start);
    c->consumeGrenade(g.quantity);
    EXPECT_EQ(c->GetGrenadeCount(), g.expected);
}

// A stock of 0 or below ends at 0, while a positive one is simply reduced and may go negative: 2
// less 3 gives -1.
INSTANTIATE_TEST_SUITE_P(Table, CatalogueGrenades,
                         ::testing::Values(GrenadeCase{0, 1, 0}, GrenadeCase{-3, 1, 0}, GrenadeCase{1, 1, 0},
                                           GrenadeCase{2, 3, -1}, GrenadeCase{4, 1, 3}));

TEST_F(CatalogueTest, GrenadesGivenHereAreTheWalletsGrenades) {
    WeaponsStoreController* c = makeCatalogue({});
    call(*c, "GiveGrenade", {3});
    // The first run's 2 plus 3 given makes 5 under the wallet's key.
    EXPECT_EQ(prefs.getInt("InitialGrenade"), 5);
    EXPECT_EQ(std::get<int>(call(*c, "GetGrenadeCount")), 5);
}

}  // namespace
