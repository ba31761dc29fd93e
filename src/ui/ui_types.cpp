/*
 * Enters the UI component classes in the type registry, each under a string equal to its class
 * name. The add calls are templates on the component types, which is why every registered class
 * has its header included here; a new component needs both its include and its add call.
 */
#include "ui/ui_types.hpp"

#include "ui/base_ui.hpp"
#include "ui/generic_pop_up.hpp"
#include "ui/in_game_tutorial.hpp"
#include "ui/in_game_ui_controller.hpp"
#include "ui/main_menu_tutorial.hpp"
#include "ui/main_ui_controller.hpp"
#include "ui/mission_manager_ui.hpp"
#include "ui/mission_selection.hpp"
#include "ui/starter_script_consent.hpp"
#include "ui/store_controller.hpp"
#include "ui/weapon_ui_controller.hpp"

void registerUiTypes(rf::TypeRegistry& registry) {
    registry.add<InGameUIController>("InGameUIController");
    registry.add<InGameTutorial>("InGameTutorial");
    registry.add<StarterScriptConsent>("StarterScriptConsent");
    registry.add<MainUIController>("MainUIController");
    registry.add<MissionManagerUI>("MissionManagerUI");
    registry.add<MissionSelection>("MissionSelection");
    registry.add<WeaponUIController>("WeaponUIController");
    registry.add<StoreController>("StoreController");
    registry.add<GenericPopUp>("GenericPopUp");
    registry.add<MainMenuTutorial>("MainMenuTutorial");
    registry.add<BaseUI>("BaseUI");
}
