/*
 * Adds the widget component types to a TypeRegistry by name; Button and Slider also name
 * Selectable, which is added before them.
 */
#include "platform/widgets/widgets.hpp"

namespace rf {

void registerWidgetsTypes(TypeRegistry& registry) {
    registry.add<RectTransform>("RectTransform");
    registry.add<Canvas>("Canvas");
    registry.add<CanvasGroup>("CanvasGroup");
    registry.add<Text>("Text");
    registry.add<Image>("Image");
    registry.add<Selectable>("Selectable");
    registry.add<Button, Selectable>("Button");
    registry.add<Slider, Selectable>("Slider");
    registry.add<EventTrigger>("EventTrigger");
    registry.add<Camera>("Camera");
    registry.add<UiSampleCounter>("UiSampleCounter");
}

}  // namespace rf
