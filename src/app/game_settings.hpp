#pragma once
// The "game" section of content/settings.json: what the program starts with.
//
//   "game": {"firstScene": "FpsRange"}   // the scene `routefire play` opens first

#include <nlohmann/json.hpp>
#include <string>

#include "core/field_codec.hpp"

namespace rf {
class Settings;
}

namespace rf::app {

// Checks a "game" section for check-content: an object whose firstScene is a scene name.
void checkGameSettings(const nlohmann::json& section, LoadContext& ctx);

// The first scene the settings name; "" when they name none.
std::string firstSceneOf(const Settings& settings);

}  // namespace rf::app
