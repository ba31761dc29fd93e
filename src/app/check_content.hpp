#pragma once
// check-content: validates every file of a content directory, the way loading would.
// Scenes, prefabs, the asset manifest and settings get the strict content checks (each error
// names the file and the JSON path); console scripts (scripts/**/*.rfc) get their lines
// checked for syntax, command names and argument counts.

#include <string>
#include <vector>

namespace rf::app {

// One message per error, in file order; empty when the content is sound.
// Builds its own World: call it while no other World exists.
std::vector<std::string> checkContent(const std::string& contentDir);

}  // namespace rf::app
