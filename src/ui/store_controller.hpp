#pragma once
// StoreController: the supplies panel of the menu's store. Sells medikit packs for cash, at
// the prices and pack sizes of the wallet's tables (offer i is entry i of both), and shows the
// cash and medikit stock. Short of cash, the main menu shows its free-cash pop-up.

#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/widgets/widgets.hpp"
#include "ui/report_once.hpp"

class MainUIController;

class StoreController : public rf::Component {
public:
    rf::Ref<rf::Text> mediKitTotal;                    // medikits in stock
    rf::Ref<rf::Text> totalCash;                       // cash balance
    std::vector<rf::Ref<rf::Text>> mediKitPackCount;   // label of offer i: its pack size
    std::vector<rf::Ref<rf::Text>> mediKitPackPrice;   // label of offer i: its price
    rf::Ref<MainUIController> ref_MainUIController;    // shows the pop-up; looked up when empty

    // Finds the main menu when unset and fills every label.
    void OnActivate() override;

    // Buys offer `id` (0 .. offers - 1) when cash allows, else the free-cash pop-up; the
    // labels are refreshed in both cases. An id outside the tables changes nothing.
    void MediKitClicked(int id);
    // The panel's back button: click, the panel closes.
    void BackPressed();
    // Refreshes the medikit and cash labels.
    void UpdateUI();
    // "TOTAL CASH " + balance.
    void UpdateCashText();
    // "TOTAL PACK: " + medikits.
    void updateTotalMediKitsText();
    // Every label: stock, cash, and each offer's pack size and price.
    void SetInitialReference();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<StoreController>& t);

private:
    ReportOnce report_;
};
