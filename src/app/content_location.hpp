#pragma once
// Where the program finds its content when no --content is given. An installed program
// carries its content with it, so the lookup starts beside the executable and ends in the
// source tree the program was built from (a developer's build runs with no install step).

#include <filesystem>
#include <string>
#include <vector>

namespace rf::app {

// The places looked at, in order: <exe dir>/content, <exe dir>/../share/routefire/content
// (an install moved to another prefix), the configured install prefix, the source tree.
std::vector<std::filesystem::path> contentCandidates(const std::filesystem::path& executable);
// The first candidate holding a settings.json; the source tree's when none does, so the error
// a caller reports names a real place.
std::string locateContent(const std::filesystem::path& executable);
// This process's executable ("" when /proc cannot tell).
std::filesystem::path currentExecutable();

}  // namespace rf::app
