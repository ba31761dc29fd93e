#pragma once
// The widgets package: what game code includes for screens, HUDs, GUI drawing and cameras.
//
//   Canvas, RectTransform, CanvasGroup       layout, fading and gating of widget trees
//   Text, Image, Button, Slider, EventTrigger the widgets
//   Ui, installUi                            the screen: size, layout, hit tests, taps
//   Gui                                      immediate-mode drawing from OnGuiDraw
//   Camera, Ray                              world <-> screen projection
//   uiTapButton, uiReadText, uiMoveSlider    console operations by object path

#include "core/reflection.hpp"
#include "platform/widgets/button.hpp"
#include "platform/widgets/camera.hpp"
#include "platform/widgets/canvas.hpp"
#include "platform/widgets/canvas_group.hpp"
#include "platform/widgets/event_trigger.hpp"
#include "platform/widgets/gui.hpp"
#include "platform/widgets/image.hpp"
#include "platform/widgets/ray.hpp"
#include "platform/widgets/rect.hpp"
#include "platform/widgets/rect_transform.hpp"
#include "platform/widgets/selectable.hpp"
#include "platform/widgets/slider.hpp"
#include "platform/widgets/text.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/widgets/ui_assets.hpp"
#include "platform/widgets/ui_commands.hpp"
#include "platform/widgets/ui_sample_counter.hpp"

namespace rf {

// Registers Canvas, RectTransform, CanvasGroup, Text, Image, Selectable, Button, Slider,
// EventTrigger, Camera and UiSampleCounter.
void registerWidgetsTypes(TypeRegistry& registry);

}  // namespace rf
