#pragma once
// Log: plain text diagnostic lines. Each line goes to every sink (stderr and a log file
// when asked for) and is kept in memory so the console's `log` command and tests can read
// what was written since they last looked.

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

class Log {
public:
    // echoToStderr: also print each line on standard error as it is written.
    explicit Log(bool echoToStderr = false);

    // Writes one line (a trailing newline is not needed and is stripped).
    void write(std::string_view line);

    // Appends every later line to `path` as well. Returns false when it cannot be opened.
    bool openFile(const std::string& path);

    void setEchoToStderr(bool echo) { echo_ = echo; }

    // Every line written so far, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }

    // The lines written since the previous call (all of them on the first call).
    std::vector<std::string> takeNew();

    // True when some line written so far contains `text`.
    bool contains(std::string_view text) const;

private:
    std::vector<std::string> lines_;
    std::size_t readMark_ = 0;
    bool echo_;
    std::ofstream file_;
};

}  // namespace rf
