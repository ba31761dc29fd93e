/*
 * Drives the weapon store from two parallel sources: the display objects give the browsing order,
 * the catalogue gives price, ratings and ownership, and the object's name joins them. Browsing
 * goes through showIndex, which turns an index into a name, and UpdateWeaponUI then fills the
 * labels, the display and the buy button from that name. Purchases and equipping act on
 * CurrentWeaponName alone, so whatever changes the weapon shown has to keep it current. Purchases
 * take the cash first, then hand over the goods, then refresh the labels that read the new state.
 */
#include "ui/weapon_ui_controller.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/world.hpp"
#include "economy/sound_controller.hpp"
#include "economy/store_manager.hpp"
#include "economy/weapons_store_controller.hpp"
#include "ui/generic_pop_up.hpp"
#include "ui/main_ui_controller.hpp"

namespace {

bool percentOk(int v) { return v >= 0 && v <= 100; }
// Keeps a bad rating readable on screen: 130 is shown as 100 and -5 as 0, while the catalogue
// entry stays unchanged.
int percentShown(int v) { return std::clamp(v, 0, 100); }

void setText(const rf::Ref<rf::Text>& label, const std::string& value) {
    if (rf::Text* t = label.get()) t->text = value;
}

}  // namespace

// Resets the selection and hides the displays first, so a screen opened earlier in the frame has
// to be drawn again at the end.
void WeaponUIController::OnBegin() {
    CurrentWeaponName = "Pistol M1911";
    CurrentWeaponIndex = 0;
    WeaponStoreMain();
    if (!ref_MainUIController) ref_MainUIController = world().findObjectOfType<MainUIController>();
    checkContent();
    // Set before the replay below, so that WeaponsScreen sees a started panel and does not record
    // another early opening.
    begun_ = true;
    // The menu may have opened the store in the same frame, before this ran: show it again.
    if (openedBeforeBegin_) WeaponsScreen();
}

// Only reports; nothing is corrected here, and the clamping happens when a rating is shown. The
// name check runs one way: a display object without a catalogue entry is logged, a catalogue
// weapon without a display object is not.
void WeaponUIController::checkContent() {
    WeaponsStoreController* catalogue = WeaponsStoreController::Instance();
    if (catalogue == nullptr) return report_(*this, "no weapon catalogue in the scene");
    for (const auto& w : catalogue->AllWeapons) {
        if (!percentOk(w.Damage) || !percentOk(w.Accuracy) || !percentOk(w.FireRate) || w.Reload < 0)
            report_(*this, "weapon \"" + w.WeaponName +
                               "\" has a rating out of range (percentages 0..100, reload 0 or more); shown clamped");
    }
    for (const auto& display : AlWeapons) {
        const rf::SceneObject* o = display.get();
        if (o == nullptr) continue;
        // Exact, case-sensitive comparison, the same one UpdateWeaponUI uses to find the entry, so
        // a name that passes here will also get its price and ratings.
        const bool known = std::any_of(catalogue->AllWeapons.begin(), catalogue->AllWeapons.end(),
                                       [&](const auto& w) { return w.WeaponName == o->name(); });
        if (!known) report_(*this, "display object \"" + o->name() + "\" is named like no catalogue weapon");
    }
}

void WeaponUIController::WeaponStoreMain() {
    UpdateGrenadeUI();
    // Hiding works by asking for a name no display object carries; an object actually named "Non"
    // would stay visible.
    EnableThisWeapon("Non");
}

void WeaponUIController::WeaponsScreen() {
    if (!begun_) openedBeforeBegin_ = true;
    UpdateWeaponUI(CurrentWeaponName);
}

void WeaponUIController::EnableThisWeapon(const std::string& WeaponName) {
    // One pass both shows the match and hides the rest, so no record of the previously shown
    // object is needed. Empty references are skipped.
    for (const auto& display : AlWeapons)
        if (rf::SceneObject* o = display.get()) o->setActive(o->name() == WeaponName);
}

// The name is stored before the catalogue is consulted, so the selection changes even without a
// catalogue; in that case only the name label follows. With a catalogue, a name it does not list
// leaves the price and rating labels at their last text.
void WeaponUIController::UpdateWeaponUI(const std::string& WeaponName) {
    CurrentWeaponName = WeaponName;
    setText(WeaponNameText, WeaponName);
    WeaponsStoreController* catalogue = WeaponsStoreController::Instance();
    if (catalogue == nullptr) return;
    for (const auto& w : catalogue->AllWeapons) {
        if (w.WeaponName != WeaponName) continue;
        setText(WeaponPriceText, std::to_string(w.Price));
        setText(WeaponDamageText, std::to_string(percentShown(w.Damage)) + "%");
        setText(WeaponAccuracyText, std::to_string(percentShown(w.Accuracy)) + "%");
        // Reload is a time rather than a percentage, so it has only a lower bound: -2 is shown as
        // "0SEC", 120 as "120SEC".
        setText(WeaponReloadText, std::to_string(std::max(w.Reload, 0)) + "SEC");
        setText(WeaponFireRateText, std::to_string(percentShown(w.FireRate)) + "%");
    }
    EnableThisWeapon(WeaponName);
    // The status "Purchase" marks a weapon already bought, so the buy button appears for any other
    // status.
    showPurchaseButton(catalogue->GetWeaponStatus(WeaponName) != "Purchase");
}

void WeaponUIController::showPurchaseButton(bool shown) {
    if (rf::Button* b = WeaponPurchaseButton.get()) b->object().setActive(shown);
}

void WeaponUIController::showIndex(int index) {
    // Must come before the clamp: with an empty list the upper bound would be -1, below the lower
    // bound 0, which std::clamp does not allow.
    if (AlWeapons.empty()) return report_(*this, "AlWeapons is empty; there is nothing to browse");
    // Stored before the missing-object test, so a gap in the list does not trap the player: the
    // next press goes on from the gap.
    CurrentWeaponIndex = std::clamp(index, 0, static_cast<int>(AlWeapons.size()) - 1);
    const rf::SceneObject* o = AlWeapons[static_cast<std::size_t>(CurrentWeaponIndex)].get();
    if (o == nullptr) return report_(*this, "a display object of AlWeapons is missing");
    UpdateWeaponUI(o->name());
}

void WeaponUIController::NextWeopon() {
    clickSound();
    int i = CurrentWeaponIndex + 1;
    // Wraps by hand because showIndex would clamp instead: with 3 displays, going on from index 2
    // gives 3, which becomes 0.
    if (i >= static_cast<int>(AlWeapons.size())) i = 0;
    showIndex(i);
}

void WeaponUIController::PreWeapon() {
    clickSound();
    int i = CurrentWeaponIndex - 1;
    // With 3 displays, going back from index 0 gives -1, which becomes 2. An empty list leaves -1,
    // and showIndex returns before using it.
    if (i < 0) i = static_cast<int>(AlWeapons.size()) - 1;
    showIndex(i);
}

void WeaponUIController::PurchaseWeapon() {
    clickSound();
    WeaponsStoreController* catalogue = WeaponsStoreController::Instance();
    StoreManager* wallet = StoreManager::Instance();
    if (catalogue == nullptr || wallet == nullptr) return report_(*this, "no wallet or weapon catalogue in the scene");
    const int price = catalogue->GetWeaponPrice(CurrentWeaponName);
    // The test is strict, so a balance equal to the price is enough: at price 500, 500 coins buy
    // and 499 bring the pop-up. Leaving here keeps both wallet and catalogue untouched.
    if (wallet->GetTotalCoins() < price) return NotEnoughCoinsPopUp();
    wallet->consumeCoins(price);
    catalogue->PurchaseWeapon(CurrentWeaponName);
    catalogue->EquipWeapon(CurrentWeaponName);
    refreshCash();
    showPurchaseButton(false);
}

void WeaponUIController::EquipWeapon() {
    clickSound();
    if (WeaponsStoreController* catalogue = WeaponsStoreController::Instance()) catalogue->EquipWeapon(CurrentWeaponName);
    showPurchaseButton(false);
}

void WeaponUIController::PurchaseGrenade() {
    clickSound();
    WeaponsStoreController* catalogue = WeaponsStoreController::Instance();
    StoreManager* wallet = StoreManager::Instance();
    if (catalogue == nullptr || wallet == nullptr) return report_(*this, "no wallet or weapon catalogue in the scene");
    if (wallet->GetTotalCoins() < catalogue->GrenadePrice) return NotEnoughCoinsPopUp();
    // The price covers the whole pack and is charged once, whatever GrenadeCount is. GrenadeCount
    // is the pack size; the stock comes from GetGrenadeCount, so the texts are rebuilt after the
    // grenades are given.
    wallet->consumeCoins(catalogue->GrenadePrice);
    catalogue->GiveGrenade(catalogue->GrenadeCount);
    refreshCash();
    UpdateGrenadeUI();
}

void WeaponUIController::UpdateGrenadeUI() {
    WeaponsStoreController* catalogue = WeaponsStoreController::Instance();
    if (catalogue == nullptr) return;
    setText(GrenadePriceText, "PRICE " + std::to_string(catalogue->GrenadePrice));
    setText(GrenadeCountText, "QUANTITY " + std::to_string(catalogue->GrenadeCount));
    setText(TotalGrenadeText, "TOTAL GRENADE " + std::to_string(catalogue->GetGrenadeCount()));
}

void WeaponUIController::NotEnoughCoinsPopUp() {
    // The leading :: is needed because the member GenericPopUp, the spawn template, hides the
    // class of the same name inside this scope.
    if (::GenericPopUp* p = ::GenericPopUp::spawn(world(), GenericPopUp, Canvas.get()))
        p->SetPopUp("NOT ENOUGH CASH", "WATCH VIDEO AD TO GET 200 FREE CASH", "WATCH ADS", "FreeCash", true);
}

void WeaponUIController::SetWeaponToMP5ForTutorial() {
    CurrentWeaponName = "Rifle MP5";
    CurrentWeaponIndex = 0;
    UpdateWeaponUI("Rifle MP5");
}

void WeaponUIController::refreshCash() {
    // Looks again when OnBegin found no menu or the reference has since become empty.
    if (!ref_MainUIController) ref_MainUIController = world().findObjectOfType<MainUIController>();
    if (MainUIController* menu = ref_MainUIController.get()) menu->updateTotalCoinsText();
}

void WeaponUIController::describe(rf::TypeBuilder<WeaponUIController>& t) {
    t.field("GenericPopUp", &WeaponUIController::GenericPopUp);
    t.field("Canvas", &WeaponUIController::Canvas);
    t.field("WeaponNameText", &WeaponUIController::WeaponNameText);
    t.field("WeaponPriceText", &WeaponUIController::WeaponPriceText);
    t.field("WeaponDamageText", &WeaponUIController::WeaponDamageText);
    t.field("WeaponAccuracyText", &WeaponUIController::WeaponAccuracyText);
    t.field("WeaponReloadText", &WeaponUIController::WeaponReloadText);
    t.field("WeaponFireRateText", &WeaponUIController::WeaponFireRateText);
    t.field("WeaponPurchaseButton", &WeaponUIController::WeaponPurchaseButton);
    t.field("GrenadePriceText", &WeaponUIController::GrenadePriceText);
    t.field("GrenadeCountText", &WeaponUIController::GrenadeCountText);
    t.field("TotalGrenadeText", &WeaponUIController::TotalGrenadeText);
    t.field("AlWeapons", &WeaponUIController::AlWeapons);
    t.field("ref_MainUIController", &WeaponUIController::ref_MainUIController);
    t.field("CurrentWeaponName", &WeaponUIController::CurrentWeaponName);
    t.field("CurrentWeaponIndex", &WeaponUIController::CurrentWeaponIndex);
    t.method("PurchaseWeapon", &WeaponUIController::PurchaseWeapon);
    t.method("EquipWeapon", &WeaponUIController::EquipWeapon);
    t.method("NextWeopon", &WeaponUIController::NextWeopon);
    t.method("PreWeapon", &WeaponUIController::PreWeapon);
    t.method("PurchaseGrenade", &WeaponUIController::PurchaseGrenade);
    t.method("WeaponsScreen", &WeaponUIController::WeaponsScreen);
    t.method("WeaponStoreMain", &WeaponUIController::WeaponStoreMain);
    t.method("SetWeaponToMP5ForTutorial", &WeaponUIController::SetWeaponToMP5ForTutorial);
    t.method("UpdateWeaponUI", &WeaponUIController::UpdateWeaponUI);
    t.method("EnableThisWeapon", &WeaponUIController::EnableThisWeapon);
    t.method("UpdateGrenadeUI", &WeaponUIController::UpdateGrenadeUI);
    t.method("NotEnoughCoinsPopUp", &WeaponUIController::NotEnoughCoinsPopUp);
}
