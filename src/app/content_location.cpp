/*
 * Builds an ordered list of directories and takes the first with a settings.json, so the order
 * decides which copy wins. Without an executable path only the two compiled-in directories remain.
 */
#include "app/content_location.hpp"

#include <system_error>

namespace rf::app {

namespace fs = std::filesystem;

std::vector<fs::path> contentCandidates(const fs::path& executable) {
    std::vector<fs::path> out;
    if (!executable.empty()) {
        const fs::path dir = executable.parent_path();
        out.push_back(dir / "content");
        // Resolved as text, without touching the disk: /opt/rf/bin gives
        // /opt/rf/share/routefire/content.
        out.push_back((dir / ".." / "share" / "routefire" / "content").lexically_normal());
    }
    out.emplace_back(ROUTEFIRE_INSTALLED_CONTENT);
    out.emplace_back(ROUTEFIRE_SHIPPED_CONTENT);
    return out;
}

std::string locateContent(const fs::path& executable) {
    for (const fs::path& dir : contentCandidates(executable)) {
        std::error_code ec;
        // With an error_code, a directory that cannot be examined is skipped instead of throwing.
        if (fs::is_regular_file(dir / "settings.json", ec)) return dir.string();
    }
    return ROUTEFIRE_SHIPPED_CONTENT;
}

fs::path currentExecutable() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

}  // namespace rf::app
