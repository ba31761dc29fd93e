#pragma once
// WeaponUIController: the weapon store panel. The player browses the weapons one at a time
// (in the order of the display objects, each named like its weapon), reads price and ratings,
// buys the weapon shown with cash (a bought weapon is equipped at once), equips it, and buys
// grenades. Short of cash, a "NOT ENOUGH CASH" pop-up offers a free-cash video. It keeps only
// the weapon shown; ownership, cash and grenades live in the wallet and the weapon catalogue.
//
// Content checks (one log line each, the store stays usable): a display object named like no
// catalogue weapon, and a rating outside 0..100 (reload: below 0), shown clamped.

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/spawn_template.hpp"
#include "platform/widgets/widgets.hpp"
#include "ui/report_once.hpp"

class MainUIController;

class WeaponUIController : public rf::Component {
public:
    rf::SpawnTemplate GenericPopUp;             // pop-up spawned when cash is short
    rf::Ref<rf::SceneObject> Canvas;            // parent of the spawned pop-up
    rf::Ref<rf::Text> WeaponNameText;           // name of the weapon shown
    rf::Ref<rf::Text> WeaponPriceText;          // its price
    rf::Ref<rf::Text> WeaponDamageText;         // damage rating, percent
    rf::Ref<rf::Text> WeaponAccuracyText;       // accuracy rating, percent
    rf::Ref<rf::Text> WeaponReloadText;         // reload time, seconds
    rf::Ref<rf::Text> WeaponFireRateText;       // fire-rate rating, percent
    rf::Ref<rf::Button> WeaponPurchaseButton;   // shown only while the weapon shown is not owned
    rf::Ref<rf::Text> GrenadePriceText;         // price of the grenade offer
    rf::Ref<rf::Text> GrenadeCountText;         // grenades per purchase
    rf::Ref<rf::Text> TotalGrenadeText;         // grenades in stock
    std::vector<rf::Ref<rf::SceneObject>> AlWeapons;  // display objects, browsing order
    rf::Ref<MainUIController> ref_MainUIController;   // refreshes the cash labels; looked up when empty

    // Starts on "Pistol M1911" with every display hidden; checks the catalogue's ratings.
    void OnBegin() override;

    // Buys the weapon shown with cash and equips it, or the not-enough-cash pop-up.
    void PurchaseWeapon();
    // Equips the weapon shown (ownership is not tested) and hides the buy button.
    void EquipWeapon();
    // The next display object (wrapping to the first).
    void NextWeopon();
    // The previous display object (wrapping to the last).
    void PreWeapon();
    // Buys GrenadeCount grenades for GrenadePrice, or the not-enough-cash pop-up.
    void PurchaseGrenade();
    // The menu opened this screen: shows the current weapon again.
    void WeaponsScreen();
    // Grenade texts, and every display object hidden.
    void WeaponStoreMain();
    // The tutorial's step: shows "Rifle MP5" (browsing goes on from index 0).
    void SetWeaponToMP5ForTutorial();
    // Shows `WeaponName`: name, price, ratings, its display object and the buy button.
    void UpdateWeaponUI(const std::string& WeaponName);
    // Activates exactly the display object named `WeaponName`.
    void EnableThisWeapon(const std::string& WeaponName);
    // "PRICE ", "QUANTITY " and "TOTAL GRENADE " texts.
    void UpdateGrenadeUI();
    // Spawns the "NOT ENOUGH CASH" pop-up under Canvas.
    void NotEnoughCoinsPopUp();

    // Name of the weapon shown.
    const std::string& currentWeapon() const { return CurrentWeaponName; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<WeaponUIController>& t);

private:
    // Shows the weapon of display object `index` after clamping it into the list.
    void showIndex(int index);
    // Refreshes the main menu's cash labels.
    void refreshCash();
    // One log line per display name outside the catalogue and per rating out of range.
    void checkContent();
    void showPurchaseButton(bool shown);

    std::string CurrentWeaponName = "Pistol M1911";
    int CurrentWeaponIndex = 0;
    bool begun_ = false;              // OnBegin has run
    bool openedBeforeBegin_ = false;  // WeaponsScreen ran before OnBegin
    ReportOnce report_;
};
