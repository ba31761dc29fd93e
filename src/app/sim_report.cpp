/*
 * Writes the balance report from the results of one or more seeded runs. writeBalanceReport first
 * folds the runs into one LevelStats per mission and level, then writes the CSV straight from the
 * runs and the page from the folded figures, with chart drawing the SVG. The CSV therefore shows
 * the retries, while the page counts one result per seed and level. The CSV is written first and
 * stays on disk if the page then fails.
 */
#include "app/sim_report.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <functional>
#include <sstream>

namespace rf::app {

namespace {

// One level over every seed: its figures per seed (the last attempt counts).
struct LevelStats {
    std::string mission;
    int level = 0;
    int seedsPlayed = 0;
    int seedsWon = 0;
    // These grow together, one entry per seed that reached the level, so their size equals
    // seedsPlayed.
    std::vector<double> seconds, damage, cash;
};

// Single quotes pass through unchanged, so attributes filled with this text must be delimited by
// double quotes, as they are in chart.
std::string esc(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Quotes a field only when it holds a comma, a quote or a newline, and doubles the quotes inside:
// a"b becomes "a""b".
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string num(double v, int decimals = 1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// No values give 0 instead of a division by zero.
double mean(const std::vector<double>& v) {
    if (v.empty()) return 0.0;
    double s = 0.0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}

// A bar chart with the spread over seeds (min to max) as a whisker on each bar.
std::string chart(const std::string& title, const std::string& unit, const std::vector<LevelStats>& levels,
                  const std::function<std::vector<double>(const LevelStats&)>& values) {
    const int barW = 36, gap = 12, left = 60, top = 30, height = 180;
    // A bar and its gap take 48 pixels, so three levels give 60 + 3 * 48 + 20 = 224.
    const int width = left + static_cast<int>(levels.size()) * (barW + gap) + 20;
    // The scale comes from the single values, not the means, so that the top of the highest
    // whisker still fits.
    double top_value = 0.0;
    for (const LevelStats& l : levels)
        for (double v : values(l)) top_value = std::max(top_value, v);
    // With no levels, or nothing above 0, the scale becomes 1 so that y() does not divide by zero.
    if (top_value <= 0.0) top_value = 1.0;
    // SVG y grows downwards. With top_value 200, a value of 200 lands at 30, 50 at 30 + 180 - 45 =
    // 165, and 0 on the axis at 210.
    auto y = [&](double v) { return top + height - static_cast<int>(v / top_value * height); };
    std::ostringstream s;
    s << "<h2>" << esc(title) << "</h2>\n<svg width=\"" << width
      << "\" height=\"" << (top + height + 60) << "\" role=\"img\" aria-label=\"" << esc(title) << "\">\n";
    s << "<line x1=\"" << left << "\" y1=\"" << top + height << "\" x2=\"" << width - 10 << "\" y2=\"" << top + height
      << "\" stroke=\"#444\"/>\n";
    s << "<text x=\"4\" y=\"" << top + 4 << "\" font-size=\"11\">" << esc(num(top_value, 1)) << " " << esc(unit)
      << "</text>\n<text x=\"4\" y=\"" << top + height << "\" font-size=\"11\">0</text>\n";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::vector<double> v = values(levels[i]);
        const int x = left + static_cast<int>(i) * (barW + gap);
        if (!v.empty()) {
            const double m = mean(v);
            const double lo = *std::min_element(v.begin(), v.end());
            const double hi = *std::max_element(v.begin(), v.end());
            s << "<rect x=\"" << x << "\" y=\"" << y(m) << "\" width=\"" << barW << "\" height=\"" << (top + height - y(m))
              << "\" fill=\"#4a7ab5\"><title>" << esc(levels[i].mission) << " " << levels[i].level << ": mean "
              << num(m) << ", " << num(lo) << " to " << num(hi) << "</title></rect>\n";
            // With a single value the lowest and highest coincide and the whisker has no length,
            // as in the win rate chart.
            const int cx = x + barW / 2;
            s << "<line x1=\"" << cx << "\" y1=\"" << y(lo) << "\" x2=\"" << cx << "\" y2=\"" << y(hi)
              << "\" stroke=\"#111\" stroke-width=\"2\"/>\n";
        }
        // The number under the bar is the # of the level's row in the table, which spares the
        // chart the long mission names.
        s << "<text x=\"" << x + barW / 2 << "\" y=\"" << top + height + 14
          << "\" font-size=\"10\" text-anchor=\"middle\">" << i + 1 << "</text>\n";
    }
    s << "</svg>\n";
    return s.str();
}

}  // namespace

std::string csvPathFor(const std::string& reportPath) {
    const std::string ext = ".html";
    // The name must be longer than the extension: "a.html" gives "a.csv", but ".html" alone gives
    // ".html.csv". The comparison is case-sensitive.
    if (reportPath.size() > ext.size() && reportPath.compare(reportPath.size() - ext.size(), ext.size(), ext) == 0)
        return reportPath.substr(0, reportPath.size() - ext.size()) + ".csv";
    return reportPath + ".csv";
}

bool writeBalanceReport(const std::string& reportPath, const std::vector<SeedRun>& runs, std::string& error) {
    // Levels in the order the campaign first reached them.
    std::vector<LevelStats> levels;
    // Maps a mission and level to its place in levels. The map sorts by name, so the vector is
    // what keeps the order of play.
    std::map<std::pair<std::string, int>, std::size_t> index;
    for (const SeedRun& run : runs) {
        // Within one seed a later attempt replaces the earlier one: lost, then won, counts as one
        // seed played and one won. The pointers stay valid because runs is not changed here.
        std::map<std::size_t, const LevelResult*> last;
        for (const LevelResult& r : run.results) {
            const auto key = std::make_pair(r.mission, r.level);
            if (!index.count(key)) {
                index[key] = levels.size();
                levels.push_back({r.mission, r.level, 0, 0, {}, {}, {}});
            }
            last[index[key]] = &r;
        }
        for (const auto& [i, r] : last) {
            LevelStats& l = levels[i];
            ++l.seedsPlayed;
            if (r->outcome == "won") ++l.seedsWon;
            l.seconds.push_back(r->gameSeconds);
            l.damage.push_back(r->damageTaken);
            l.cash.push_back(static_cast<double>(r->cash - r->cashBefore));
        }
    }
    // The win rate is taken over all seeds, so one that did not reach a level counts as not having
    // won it: 10 seeds, 8 reaching and 6 winning, give 60%. The minimum of 1 avoids dividing by
    // zero.
    const double seedCount = static_cast<double>(std::max<std::size_t>(runs.size(), 1));

    std::ofstream csv(csvPathFor(reportPath));
    if (!csv) {
        error = "cannot write \"" + csvPathFor(reportPath) + "\"";
        return false;
    }
    csv << "seed,mission,level,attempt,outcome,seconds,kills,shots,hits,damage,cash,xp,cash_earned\n";
    for (const SeedRun& run : runs)
        for (const LevelResult& r : run.results)
            csv << run.seed << ',' << csvField(r.mission) << ',' << r.level << ',' << r.attempt << ',' << r.outcome << ','
                << num(r.gameSeconds, 2) << ',' << r.kills << ',' << r.shots << ',' << r.hits << ','
                << num(r.damageTaken, 0) << ',' << r.cash << ',' << r.xp << ',' << (r.cash - r.cashBefore) << '\n';
    if (!csv) {
        error = "cannot write \"" + csvPathFor(reportPath) + "\"";
        return false;
    }

    std::ofstream html(reportPath);
    if (!html) {
        error = "cannot write \"" + reportPath + "\"";
        return false;
    }
    html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>routefire balance report</title>\n"
            "<style>body{font-family:sans-serif;margin:24px}table{border-collapse:collapse}td,th{border:1px solid #bbb;"
            "padding:3px 8px;text-align:right}td:nth-child(2){text-align:left}</style></head><body>\n"
         << "<h1>Balance report</h1>\n<p>" << runs.size() << " campaign(s) by the bot, seeds ";
    // Takes the first and last entries as the range, which relies on runs being in ascending seed
    // order, as runSim builds them.
    if (!runs.empty()) html << runs.front().seed << " to " << runs.back().seed;
    html << ". Bars show the mean over the seeds that reached the level, whiskers the lowest and highest.</p>\n";
    html << "<table><tr><th>#</th><th>level</th><th>reached</th><th>win rate</th><th>seconds</th><th>damage</th>"
            "<th>cash earned</th></tr>\n";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelStats& l = levels[i];
        html << "<tr><td>" << i + 1 << "</td><td>" << esc(l.mission) << " " << l.level << "</td><td>" << l.seedsPlayed
             << "</td><td>" << num(100.0 * l.seedsWon / seedCount, 0) << "%</td><td>" << num(mean(l.seconds))
             << "</td><td>" << num(mean(l.damage)) << "</td><td>" << num(mean(l.cash), 0) << "</td></tr>\n";
    }
    html << "</table>\n";
    html << chart("Win rate", "%", levels, [&](const LevelStats& l) {
        return std::vector<double>{100.0 * l.seedsWon / seedCount};
    });
    html << chart("Game time", "s", levels, [](const LevelStats& l) { return l.seconds; });
    html << chart("Damage taken", "hp", levels, [](const LevelStats& l) { return l.damage; });
    html << chart("Cash earned", "cash", levels, [](const LevelStats& l) { return l.cash; });
    html << "</body></html>\n";
    if (!html) {
        error = "cannot write \"" + reportPath + "\"";
        return false;
    }
    return true;
}

}  // namespace rf::app
