#pragma once
// The headless runner behind `routefire sim`: the whole game from the consent gate through the
// menus to a level and its result screen, played by the bot (src/bot) as fast as the machine
// allows. Frames are fixed at 1/60 s and every random draw comes from the World's seed, so a
// seed gives the same run, line for line.
//
// A campaign plays every level of every mission in catalogue order, buying and equipping a
// better weapon with the cash it wins; a lost level is tried again up to three times in all,
// after which the campaign stops (the next level stays locked, as for a player).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/runtime.hpp"

namespace CLI {
class App;
}

namespace rf::app {

struct SimOptions {
    std::string contentDir;       // "": the default content
    std::string prefsPath;        // "": a fresh store in a temporary folder, removed afterwards
    std::uint64_t seed = 1;
    std::string mission;          // "": the first mission of the catalogue
    int level = 0;                // 0-based level of the mission (single runs)
    float skill = 1.0f;           // the bot's skill, 0..1
    bool campaign = false;
    int levels = 0;               // a campaign stops after this many levels (0: all of them)
    bool json = false;            // JSON lines instead of the table
    int seeds = 1;                // campaigns for seeds seed .. seed+seeds-1 (with a report)
    std::string report;           // "": none; else the HTML balance report (CSV beside it)
    double levelTimeLimit = 900.0;  // game seconds before a level counts as timed out
    bool progress = true;         // progress lines on standard error during campaigns
};

// One attempt at one level.
struct LevelResult {
    std::string mission;
    int level = 0;                // 0-based
    int attempt = 1;
    std::string outcome;          // "won", "lost" or "timeout"
    double gameSeconds = 0.0;     // from the tap to play to the outcome
    int kills = 0;
    int shots = 0;
    int hits = 0;
    float damageTaken = 0.0f;
    int cash = 0;                 // wallet after the result screen
    int xp = 0;
    int cashBefore = 0;           // wallet when the level started
    double wallSeconds = 0.0;     // real seconds the level took to simulate
    long long frames = 0;         // frames of the level, tap to outcome
};

struct SimRun {
    std::vector<LevelResult> results;
    std::string error;            // not empty: the run could not go on (the reason)
    long long frames = 0;         // every frame of the run
    double wallSeconds = 0.0;
};

// Problems with the options, the content or the preferences, before anything is played; one
// line each ("" when all is well).
std::vector<std::string> checkSimInput(const SimOptions& options);
// Plays one run (single level or campaign) for `seed`. Each finished level is handed to
// `onLevel` at once (may be empty); progress lines go to `progress` when it is not null.
SimRun playSim(const SimOptions& options, std::uint64_t seed, std::ostream* progress,
               const std::function<void(const LevelResult&)>& onLevel = {});
// The summary line of a level: a table row, or a JSON object.
std::string formatLevel(const LevelResult& result, bool json);
// The table's heading.
std::string levelTableHeader();
// Adds the `sim` subcommand and its flags to the command line.
CLI::App* addSimCommand(CLI::App& app, SimOptions& options);
// `routefire sim`: checks, plays, prints; exit 0, or 1 with a message on standard error.
int runSim(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace rf::app
