#pragma once
// A scratch content folder: the shipped content with a test fixture's files laid over it.
// Fixtures hold only their own scenes and scripts; the loader reads nothing outside its
// content folder, so they cannot link to the shipped prefabs and settings instead.

#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace rf::test {

class ContentOverlay {
public:
    // `fixture`: a folder whose files replace or join the shipped content's.
    explicit ContentOverlay(const std::string& fixture, const std::string& shipped = ROUTEFIRE_CONTENT_DIR) {
        namespace fs = std::filesystem;
        const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
        fs::copy(shipped, dir_.path() / "content", options);
        fs::copy(fixture, dir_.path() / "content", options);
    }
    // The folder to give the runtime as its content.
    std::string path() const { return dir_.file("content"); }

private:
    TempDir dir_;
};

}  // namespace rf::test
