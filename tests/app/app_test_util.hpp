#pragma once
// Helpers the app tests share: scratch directories and a console over a fixture World.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "core/world.hpp"

namespace rf::test {

// A fresh directory under the system temp dir, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "routefire-app-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Writes `text` to `name` (creating directories) and returns its path.
    std::string write(const std::string& name, const std::string& text) const {
        const auto p = path_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p.string();
    }

private:
    std::filesystem::path path_;
};

inline std::string fixtureDir(const std::string& name) { return std::string(ROUTEFIRE_TEST_DIR) + "/app/fixtures/" + name; }

// What one console line printed.
struct LineResult {
    bool ok;
    std::string out;
    std::string err;
};

// A World over the console fixture content with every console command installed.
class ConsoleFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Runs one line as line `lineNo`.
    LineResult run(const std::string& line, int lineNo = 1) {
        std::ostringstream out, err;
        const bool ok = console->execute(line, lineNo, out, err);
        return {ok, out.str(), err.str()};
    }
    // Runs a line that must succeed and returns what it printed.
    std::string query(const std::string& line) {
        LineResult r = run(line);
        EXPECT_TRUE(r.ok) << line << " -> " << r.err;
        return r.out;
    }

    Log log;
    MemoryPrefsStore prefs;
    std::unique_ptr<World> world;
    std::unique_ptr<app::Console> console;
};

}  // namespace rf::test
