/*
 * Sells medikit packs for cash and keeps the store's labels in step with the wallet. Activation
 * fills in all labels, and a click on an offer checks the wallet's tables, then either buys or
 * offers a video, and refreshes the totals. The offer index ties everything together: label i,
 * price i and count i describe the same pack.
 */
#include "ui/store_controller.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/world.hpp"
#include "economy/sound_controller.hpp"
#include "economy/store_manager.hpp"
#include "ui/main_ui_controller.hpp"

// Runs on activation rather than once, because BackPressed only deactivates the object; reopening
// the store then shows the current balances.
void StoreController::OnActivate() {
    if (!ref_MainUIController) ref_MainUIController = world().findObjectOfType<MainUIController>();
    SetInitialReference();
}

void StoreController::SetInitialReference() {
    updateTotalMediKitsText();
    UpdateCashText();
    StoreManager* wallet = StoreManager::Instance();
    if (wallet == nullptr) return;
    // The shorter list sets the limit, so neither is read past its end: four labels with three
    // amounts fill three and leave the fourth as it was.
    const std::size_t counts = std::min(mediKitPackCount.size(), wallet->mediKitItemCount.size());
    for (std::size_t i = 0; i < counts; ++i)
        if (rf::Text* t = mediKitPackCount[i].get()) t->text = "PACK OF " + std::to_string(wallet->mediKitItemCount[i]);
    const std::size_t prices = std::min(mediKitPackPrice.size(), wallet->mediKitItemPrice.size());
    for (std::size_t i = 0; i < prices; ++i)
        if (rf::Text* t = mediKitPackPrice[i].get()) t->text = "PRICE " + std::to_string(wallet->mediKitItemPrice[i]);
}

void StoreController::updateTotalMediKitsText() {
    StoreManager* wallet = StoreManager::Instance();
    if (rf::Text* t = mediKitTotal.get(); t != nullptr && wallet != nullptr)
        t->text = "TOTAL PACK: " + std::to_string(wallet->GetMediKit());
}

void StoreController::UpdateCashText() {
    StoreManager* wallet = StoreManager::Instance();
    if (rf::Text* t = totalCash.get(); t != nullptr && wallet != nullptr)
        t->text = "TOTAL CASH " + std::to_string(wallet->GetTotalCoins());
}

void StoreController::UpdateUI() {
    updateTotalMediKitsText();
    UpdateCashText();
}

void StoreController::MediKitClicked(int id) {
    clickSound();
    StoreManager* wallet = StoreManager::Instance();
    if (wallet == nullptr) return report_(*this, "no wallet in the scene; the store sells nothing");
    // An offer needs both a price and a count, so only indices present in both tables can be sold.
    // With 3 prices and 2 counts, the valid ids are 0 and 1.
    const auto n = static_cast<int>(std::min(wallet->mediKitItemPrice.size(), wallet->mediKitItemCount.size()));
    // The negative test has to come before the casts below, where -1 would turn into a huge index.
    if (id < 0 || id >= n) {
        report_(*this, "medikit offer " + std::to_string(id) + " is not in the wallet's tables");
        return;
    }
    const int price = wallet->mediKitItemPrice[static_cast<std::size_t>(id)];
    const int count = wallet->mediKitItemCount[static_cast<std::size_t>(id)];
    // Only a balance below the price is refused: 500 cash buys a pack priced at 500 and leaves
    // nothing. A refusal takes no cash and gives no kits.
    if (wallet->GetTotalCoins() < price) {
        if (!ref_MainUIController) ref_MainUIController = world().findObjectOfType<MainUIController>();
        if (MainUIController* menu = ref_MainUIController.get())
            menu->SetCustomPopUp("NOT ENOUGH CASH", "WATCH VIDEO AD TO EARN 200 CASH", "WATCH ADS", "FreeCash");
    } else {
        wallet->consumeCoins(price);
        wallet->GiveMediKit(count);
    }
    // Runs after the cash and kits have changed, so the labels show the new totals; the pack
    // labels do not change and are not rewritten.
    UpdateUI();
}

void StoreController::BackPressed() {
    clickSound();
    object().setActive(false);
}

void StoreController::describe(rf::TypeBuilder<StoreController>& t) {
    t.field("mediKitTotal", &StoreController::mediKitTotal);
    t.field("totalCash", &StoreController::totalCash);
    t.field("mediKitPackCount", &StoreController::mediKitPackCount);
    t.field("mediKitPackPrice", &StoreController::mediKitPackPrice);
    t.field("ref_MainUIController", &StoreController::ref_MainUIController);
    t.method("MediKitClicked", &StoreController::MediKitClicked);
    t.method("BackPressed", &StoreController::BackPressed);
    t.method("UpdateUI", &StoreController::UpdateUI);
    t.method("UpdateCashText", &StoreController::UpdateCashText);
    t.method("updateTotalMediKitsText", &StoreController::updateTotalMediKitsText);
    t.method("SetInitialReference", &StoreController::SetInitialReference);
}
