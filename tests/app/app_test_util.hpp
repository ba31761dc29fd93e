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
#include "support/temp_dir.hpp"

namespace rf::test {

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
