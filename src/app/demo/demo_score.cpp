/*
 * Loads the run count and best score from the prefs on creation and writes each back when it
 * changes.
 */
#include "app/demo/demo_score.hpp"

namespace rf::demo {

void DemoScore::OnCreate() {
    // A duplicate leaves before touching the prefs, so the run is not counted twice.
    if (!claimSingleton()) return;
    PrefsStore& prefs = world().prefs();
    runs = prefs.getInt(kRunsKey) + 1;
    prefs.setInt(kRunsKey, runs);
    best = prefs.getInt(kBestKey);
}

void DemoScore::AddPoints(int points) {
    score += points;
    // Equalling the best score writes nothing.
    if (score <= best) return;
    best = score;
    world().prefs().setInt(kBestKey, best);
}

void DemoScore::describe(TypeBuilder<DemoScore>& t) {
    t.field("score", &DemoScore::score).field("runs", &DemoScore::runs).field("best", &DemoScore::best);
    t.method("AddPoints", &DemoScore::AddPoints).method("Score", &DemoScore::Score);
}

}  // namespace rf::demo
