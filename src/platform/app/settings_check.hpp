#pragma once
// Checks of content/settings.json for check-content. The "app" and "audio" sections are
// checked here; other packages add checks of their own sections with registerSettingsSection.
// Sections nobody registered are accepted as they are.
//
//   "app": {
//     "privacyPolicy": "https://...",      // privacy-policy page
//     "moreGames": "https://...",          // the store's page listing the maker's apps
//     "storePage": "https://...?id=",      // details page; the package identifier is appended
//     "packageId": "com.example.game",     // the application's package identifier
//     "allowedAddresses": ["https://..."]  // further addresses that may be opened (house ads)
//   },
//   "audio": {"masterVolume": 1.0, "device": "sdl"}   // device: "sdl" or "null"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "core/field_codec.hpp"

namespace rf {

class ContentLibrary;

// Reports every problem of the settings JSON to ctx (one error per problem, with its path).
void checkSettings(const nlohmann::json& settings, LoadContext& ctx);

// Adds the check of one top-level section (called with the section's value, ctx scoped to it).
// Register at start-up, before any check runs.
void registerSettingsSection(std::string section, std::function<void(const nlohmann::json&, LoadContext&)> check);

// Makes `library.checkAll()` check settings.json with checkSettings.
void registerAppContentChecks(ContentLibrary& library);

// True for a reverse-domain package identifier ("com.example.game").
bool isPackageIdentifier(const std::string& id);

}  // namespace rf
