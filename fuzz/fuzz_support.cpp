/*
 * Keeps one temporary directory per process for the files that inputs become, with a copy of the
 * content made inside it on first use, and deletes it all at exit.
 */
#include "fuzz_support.hpp"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace rf::fuzz {

namespace fs = std::filesystem;

namespace {

void removeScratch() {
    std::error_code ec;
    fs::remove_all(scratchDir(), ec);
}

}  // namespace

const fs::path& scratchDir() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "routefire-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so afterwards tmpl holds the name of the directory it
        // made.
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        return fs::path(tmpl);
    }();
    // Registered once dir is constructed, so at exit the handler runs before dir is destroyed and
    // can still read the path.
    static const bool registered = [] { return std::atexit(removeScratch) == 0; }();
    (void)registered;
    return dir;
}

void writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const fs::path& contentCopy() {
    static const fs::path dir = [] {
        const fs::path to = scratchDir() / "content";
        fs::create_directories(to);
        fs::copy(ROUTEFIRE_CONTENT_DIR, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return to;
    }();
    return dir;
}

bool verbose() {
    static const bool on = std::getenv("ROUTEFIRE_FUZZ_VERBOSE") != nullptr;
    return on;
}

}  // namespace rf::fuzz
