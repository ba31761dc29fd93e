#pragma once
// DemoScore (demo): a PersistentSingleton that keeps its numbers in the PrefsStore.
// The first instance counts the run ("DemoRuns") and survives scene loads; a copy made by
// loading the scene again destroys itself. Points raise the best score ("DemoBest").

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"

namespace rf::demo {

class DemoScore : public PersistentSingleton<DemoScore> {
public:
    static constexpr const char* kRunsKey = "DemoRuns";  // int: runs counted
    static constexpr const char* kBestKey = "DemoBest";  // int: the best score

    int score = 0;  // points of this run
    int runs = 0;   // runs counted so far, this one included
    int best = 0;   // best score of any run

    // Claims the singleton; the survivor counts this run in the prefs.
    void OnCreate() override;
    // Adds points; a new best is stored at once.
    void AddPoints(int points);
    // The score of this run.
    int Score() const { return score; }

    static void describe(TypeBuilder<DemoScore>& t);
};

}  // namespace rf::demo
