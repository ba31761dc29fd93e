/*
 * Adds TouchButton, TouchAxis and CursorLock to the type registry under their names.
 */
#include "platform/input/input.hpp"

namespace rf {

void registerInputTypes(TypeRegistry& registry) {
    registry.add<TouchButton>("TouchButton");
    registry.add<TouchAxis>("TouchAxis");
    registry.add<CursorLock>("CursorLock");
}

}  // namespace rf
