#pragma once
// The app package: what game code includes. The App service (settings, addresses, quit,
// package identifier, platform) and the checks of settings.json. The package has no
// component types.

#include "platform/app/address.hpp"
#include "platform/app/app_service.hpp"
#include "platform/app/settings.hpp"
#include "platform/app/settings_check.hpp"

namespace rf {

class World;

// Adds the App service to `world`, loading its settings at once.
App& installApp(World& world, AppOptions options = {});

}  // namespace rf
