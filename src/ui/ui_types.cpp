#include "ui/ui_types.hpp"

#include "ui/base_ui.hpp"
#include "ui/in_game_tutorial.hpp"
#include "ui/in_game_ui_controller.hpp"

void registerUiTypes(rf::TypeRegistry& registry) {
    registry.add<InGameUIController>("InGameUIController");
    registry.add<InGameTutorial>("InGameTutorial");
    registry.add<BaseUI>("BaseUI");
}
