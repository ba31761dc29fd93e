// The campaign's performance budgets, measured on the gameplay scene of a content folder:
//   ratio sim-speed VALUE        heaviest level's game seconds per wall second, over 500
//   ratio frame-heaviest VALUE   heaviest level's mean frame cost headless, over 1 ms
//   ratio campaign-memory VALUE  peak resident memory of a whole campaign, over 150 MiB
//   ratio load-gameplay VALUE    median time to load "GamePlay_Final_2", over 250 ms
// The heaviest level is the one with the highest mean frame cost. Resident memory after each
// level goes to stderr, so growth from level to level shows.
//   sim_ratios --content DIR [--seed N]

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "app/sim_runner.hpp"
#include "core/world.hpp"

namespace {

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMiB() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
    rf::app::SimOptions options;
    options.campaign = true;
    options.progress = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--content") == 0) options.contentDir = argv[i + 1];
        else if (std::strcmp(argv[i], "--seed") == 0) options.seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    for (const std::string& problem : rf::app::checkSimInput(options)) {
        std::cerr << "sim_ratios: " << problem << "\n";
        return 1;
    }

    std::vector<double> residentAfter;
    const rf::app::SimRun run = rf::app::playSim(options, options.seed, nullptr, [&](const rf::app::LevelResult&) {
        residentAfter.push_back(residentMiB());
    });
    if (!run.error.empty() || run.results.empty()) {
        std::cerr << "sim_ratios: " << (run.error.empty() ? "no level was played" : run.error) << "\n";
        return 1;
    }
    const double peak = peakMiB();

    const rf::app::LevelResult* heaviest = nullptr;
    auto frameCost = [](const rf::app::LevelResult& r) { return r.frames > 0 ? r.wallSeconds / r.frames : 0.0; };
    for (const auto& r : run.results)
        if (heaviest == nullptr || frameCost(r) > frameCost(*heaviest)) heaviest = &r;
    std::cerr << "sim_ratios: " << run.results.size() << " levels, heaviest " << heaviest->mission << " "
              << heaviest->level << " (" << heaviest->frames << " frames, " << heaviest->gameSeconds
              << " game s); resident MiB after each level:";
    for (double m : residentAfter) std::cerr << " " << static_cast<int>(m + 0.5);
    std::cerr << "; us per frame:";
    for (const auto& r : run.results) std::cerr << " " << static_cast<int>(frameCost(r) * 1e6 + 0.5);
    std::cerr << "\n";

    // Loading the gameplay scene: parse and instantiate, five times, the median.
    std::vector<double> loads;
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "routefire-bench-XXXXXX").string();
        const char* dir = ::mkdtemp(tmpl.data());
        if (dir == nullptr) {
            std::cerr << "sim_ratios: no scratch folder\n";
            return 1;
        }
        rf::app::RunOptions ro;
        ro.contentDir = options.contentDir;
        ro.prefsPath = std::string(dir) + "/prefs.sqlite3";
        {
            rf::app::Runtime rt(ro);
            for (int i = 0; i < 5; ++i) {
                const auto start = std::chrono::steady_clock::now();
                std::vector<std::string> errors;
                auto scene = rt.world().content().parseScene("GamePlay_Final_2", errors);
                if (!scene) {
                    std::cerr << "sim_ratios: GamePlay_Final_2 does not load\n";
                    return 1;
                }
                rt.world().switchToScene(*scene);
                rt.world().step(1.0f / 60.0f);
                loads.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::sort(loads.begin(), loads.end());

    const double speed = heaviest->wallSeconds > 0.0 ? heaviest->gameSeconds / heaviest->wallSeconds : 0.0;
    std::printf("ratio sim-speed %.3f\n", speed / 500.0);
    std::printf("ratio frame-heaviest %.3f\n", frameCost(*heaviest) / 1e-3);
    std::printf("ratio campaign-memory %.3f\n", peak / 150.0);
    std::printf("ratio load-gameplay %.3f\n", loads[loads.size() / 2] / 0.25);
    return 0;
}
