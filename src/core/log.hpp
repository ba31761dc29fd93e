#pragma once
// Log: plain text diagnostic lines. Each line goes to every sink (stderr and a log file
// when asked for) and is kept in a bounded in-memory buffer so the console's `log` command
// and tests can read what was written since they last looked.
//
// Memory: only the newest kKeepLines lines (and at most kKeepBytes of text) are kept; older
// ones are dropped from memory, never from the file. takeNew() says how many lines it missed.
//
// File: opened without following a symbolic link, only when it is a regular file, created and
// kept at mode 0600. When it grows past its rotation size it is renamed to PATH.1 (replacing
// an older one) and a fresh PATH is started, at open and while running.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

class Log {
public:
    // Lines kept in memory at most; older ones are dropped.
    static constexpr std::size_t kKeepLines = 10000;
    // Bytes of line text kept in memory at most (a few very long lines drop older ones too).
    static constexpr std::size_t kKeepBytes = 4u << 20;
    // Size past which the log file is rotated, unless openFile is given another.
    static constexpr std::uintmax_t kRotateBytes = 1u << 20;

    // echoToStderr: also print each line on standard error as it is written.
    explicit Log(bool echoToStderr = false);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Writes one line (a trailing newline is not needed and is stripped).
    void write(std::string_view line);

    // Appends the kept lines and every later line to `path`, rotating it past `rotateBytes`.
    // Returns false (with `why` set) when it is a link, not a regular file, or cannot be opened.
    bool openFile(const std::string& path, std::string& why, std::uintmax_t rotateBytes = kRotateBytes);

    void setEchoToStderr(bool echo) { echo_ = echo; }

    // The kept lines, oldest first.
    const std::deque<std::string>& lines() const { return lines_; }
    // Lines written since this Log was made, dropped ones included.
    std::uint64_t written() const { return first_ + lines_.size(); }

    // The lines written since the previous call (all kept ones on the first call). `dropped`
    // (when given) gets the number of those lines no longer in memory.
    std::vector<std::string> takeNew(std::size_t* dropped = nullptr);

    // True when some kept line contains `text`.
    bool contains(std::string_view text) const;

private:
    void keep(std::string_view line);
    void appendToFile(std::string_view line);
    bool openFd(std::string& why);
    void rotate();

    std::deque<std::string> lines_;
    std::size_t keptBytes_ = 0;
    std::uint64_t first_ = 0;     // number of the oldest kept line since the Log was made
    std::uint64_t readMark_ = 0;  // number of the first line takeNew has not returned
    bool echo_;

    std::string path_;            // the log file ("" when there is none)
    int fd_ = -1;
    std::uintmax_t fileBytes_ = 0;
    std::uintmax_t rotateBytes_ = kRotateBytes;
};

}  // namespace rf
