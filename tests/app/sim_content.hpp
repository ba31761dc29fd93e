#pragma once
// The content the bot tests play: a copy of ROUTEFIRE_SIM_CONTENT with ROUTEFIRE_SIM_OVERLAY
// laid over it when that is set, built once per test program.

#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace rf::test {

inline const std::string& simContent() {
    static TempDir dir;
    static const std::string path = [] {
        namespace fs = std::filesystem;
        const fs::path content = dir.path() / "content";
        fs::copy(ROUTEFIRE_SIM_CONTENT, content, fs::copy_options::recursive);
        const std::string overlay = ROUTEFIRE_SIM_OVERLAY;
        if (!overlay.empty())
            fs::copy(overlay, content, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return content.string();
    }();
    return path;
}

}  // namespace rf::test
