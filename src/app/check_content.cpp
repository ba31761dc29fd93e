/*
 * Checks a content directory in two passes that add to one error list: first the content library's
 * own check, then the .rfc scripts, line by line, against a console with the commands installed.
 * An exception from the first pass becomes one more message, so the scripts are still checked.
 */
#include "app/check_content.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "app/runtime.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"

namespace rf::app {

namespace fs = std::filesystem;

namespace {

void checkScripts(const std::string& contentDir, const Console& console, std::vector<std::string>& errors) {
    const fs::path dir = fs::path(contentDir) / "scripts";
    std::error_code ec;
    // A content directory without a scripts folder is accepted and adds no error.
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".rfc") files.push_back(it->path());
    // Directory iteration has no set order; sorting keeps the messages in the same order from run
    // to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string rel = fs::relative(file, contentDir).generic_string();
        std::ifstream in(file);
        if (!in) {
            errors.push_back(rel + ": cannot be read");
            continue;
        }
        std::string line;
        for (int lineNo = 1; std::getline(in, line); ++lineNo)
            if (auto error = console.check(line)) errors.push_back(rel + ": line " + std::to_string(lineNo) + ": " + *error);
    }
}

}  // namespace

std::vector<std::string> checkContent(const std::string& contentDir) {
    registerAppTypes(TypeRegistry::global());
    // Declared before the World that is given its address, so it is destroyed after the World.
    Log log;
    WorldOptions options;
    options.contentDir = contentDir;
    options.log = &log;
    World world(options);
    addContentCheckers(world.content());
    std::vector<std::string> errors;
    try {
        errors = world.content().checkAll();
    } catch (const std::exception& e) {
        // The directory walk throws on unreadable directories; report it as content trouble.
        errors.push_back(contentDir + ": cannot be read: " + e.what());
    }
    Console console(world);
    installConsoleCommands(console);
    checkScripts(contentDir, console, errors);
    return errors;
}

}  // namespace rf::app
