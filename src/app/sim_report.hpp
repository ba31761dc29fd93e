#pragma once
// The balance report of `routefire sim --campaign --seeds N --report FILE.html`: for every level
// of the campaign the bot's win rate, game time, damage taken and cash earned with their spread
// over the seeds, as one self-contained page (inline SVG, nothing fetched) and as CSV beside it
// (FILE.csv: one row per seed and attempt).

#include <cstdint>
#include <string>
#include <vector>

#include "app/sim_runner.hpp"

namespace rf::app {

struct SeedRun {
    std::uint64_t seed = 0;
    std::vector<LevelResult> results;
};

// FILE.html -> FILE.csv (any other name gets ".csv" added).
std::string csvPathFor(const std::string& reportPath);
// Writes both files; false with `error` set when one cannot be written.
bool writeBalanceReport(const std::string& reportPath, const std::vector<SeedRun>& runs, std::string& error);

}  // namespace rf::app
