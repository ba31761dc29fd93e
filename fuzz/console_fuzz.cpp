// Fuzz target: console lines. Each input is a console script (one command per line) run against
// the shipped content and its sample scenes, with an in-memory preferences store and a low
// frame bound per line so every input stays quick. Failing lines are expected; crashes, leaks,
// hangs and UB are findings.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "app/runtime.hpp"
#include "core/log.hpp"
#include "core/prefs_store.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "fuzz_support.hpp"

namespace {

// Lines past this are ignored: an input is a short session, not a long replay.
constexpr int kMaxLines = 64;
// Frames one line may step.
constexpr long long kMaxFramesPerLine = 120;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rf;
    static const bool registered = [] {
        app::registerAppTypes(TypeRegistry::global());
        return true;
    }();
    (void)registered;

    Log log;
    MemoryPrefsStore prefs;
    WorldOptions options;
    options.contentDir = ROUTEFIRE_CONTENT_DIR;
    options.log = &log;
    options.prefs = &prefs;
    World world(options);
    app::addContentCheckers(world.content());
    app::installServices(world, app::RunOptions{});
    app::Console console(world);
    app::installConsoleCommands(console);
    console.setMaxFrames(kMaxFramesPerLine);

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out, err;
    std::string line;
    for (int lineNo = 1; lineNo <= kMaxLines && !console.quitRequested() && std::getline(in, line); ++lineNo)
        console.execute(line, lineNo, out, err);
    if (fuzz::verbose()) std::fprintf(stderr, "%s%s", out.str().c_str(), err.str().c_str());
    return 0;
}
