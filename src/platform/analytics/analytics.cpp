/*
 * Turns game events into numbered JSON lines and appends them to a file. The event methods build a
 * JSON object for record(), which adds number and time, keeps the text in sent_ and queues it in
 * waiting_. flushWaiting() then writes the queue from the front through writeLine(), which opens
 * the file when needed. A line leaves the queue only once it is written whole, so order is kept
 * across failures. Writing is tried only when an event is recorded.
 */
#include "platform/analytics/analytics.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "core/log.hpp"
#include "core/world.hpp"

namespace rf {

// Three complete lines in the file make seq_ 3, and record() increments first, so the next event
// gets 4. With an empty path the first is 1.
Analytics::Analytics(World& world, std::string path) : world_(world), path_(std::move(path)) {
    // Numbering goes on from the events earlier runs left in the file.
    seq_ = readLines().size();
}

Analytics::~Analytics() {
    if (fd_ >= 0) ::close(fd_);
}

std::string Analytics::pathBeside(const std::string& prefsPath) {
    const std::filesystem::path dir = std::filesystem::path(prefsPath).parent_path();
    return (dir.empty() ? std::filesystem::path("analytics.jsonl") : dir / "analytics.jsonl").string();
}

bool Analytics::open() {
    if (fd_ >= 0) return true;
    // O_NOFOLLOW refuses a symbolic link as the last part of the path; the check below also turns
    // away anything that is not a regular file, such as a pipe or device.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // flushWaiting() prints errno, so it must hold a meaningful value on this path.
        errno = EINVAL;
        return false;
    }
    // A file left with wider permissions is narrowed; it holds the player's play history.
    if ((st.st_mode & 0777) != 0600) (void)::fchmod(fd, 0600);
    fd_ = fd;
    return true;
}

bool Analytics::writeLine(const std::string& line) {
    if (!open()) return false;
    struct stat st {};
    // A size of -1 means unknown, and then nothing is cut back after a short write.
    const off_t before = ::fstat(fd_, &st) == 0 ? st.st_size : -1;
    ssize_t n;
    do {
        n = ::write(fd_, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(line.size())) return true;
    // A short write sets no errno, so it is reported as a full disk. The value is saved because
    // ftruncate() and close() may change errno.
    const int err = n < 0 ? errno : ENOSPC;
    // Half a line must not stay: cut the file back to where this line began.
    if (n > 0 && before >= 0) (void)::ftruncate(fd_, before);
    ::close(fd_);
    // Makes the next attempt open the file afresh.
    fd_ = -1;
    errno = err;
    return false;
}

void Analytics::flushWaiting() {
    while (!waiting_.empty()) {
        if (!writeLine(waiting_.front())) {
            if (!reported_) {
                world_.log().write("analytics: cannot write \"" + path_ + "\" (" + std::strerror(errno) +
                                   "); events wait in memory");
                reported_ = true;
            }
            return;
        }
        waiting_.pop_front();
        // A success re-arms the message, so the next failure is logged again.
        reported_ = false;
    }
}

void Analytics::record(nlohmann::ordered_json event) {
    // Milliseconds are plenty and keep the lines short.
    const double time = std::round(world_.time().realTime * 1000.0) / 1000.0;
    nlohmann::ordered_json line = {{"seq", ++seq_}, {"time", time}};
    // Copied in after seq and time, which ordered_json keeps at the front of the line.
    for (auto it = event.begin(); it != event.end(); ++it) line[it.key()] = it.value();
    // Names from content may hold invalid UTF-8: replaced rather than thrown on.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    sent_.push_back(text);
    if (path_.empty()) return;
    // Makes room for one more, so the queue holds at most kMaxWaiting events. A dropped event is
    // still in sent_.
    if (waiting_.size() >= kMaxWaiting) {
        waiting_.pop_front();
        world_.log().write("analytics: too many events waiting; the oldest is dropped");
    }
    waiting_.push_back(text + "\n");
    flushWaiting();
}

void Analytics::screenVisit(const std::string& screen) { record({{"event", "screenVisit"}, {"screen", screen}}); }

void Analytics::levelComplete(int levelIndex) { record({{"event", "levelComplete"}, {"level", levelIndex}}); }

void Analytics::levelFail(int levelIndex) { record({{"event", "levelFail"}, {"level", levelIndex}}); }

void Analytics::customEvent(const std::string& name, const Params& params) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    // If a parameter name occurs twice, the last value wins.
    for (const auto& [k, v] : params) p[k] = v;
    record({{"event", "custom"}, {"name", name}, {"params", p}});
}

std::vector<std::string> Analytics::readLines(std::size_t last) const {
    std::vector<std::string> lines;
    if (path_.empty()) return lines;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return lines;
    std::string data;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) data.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    std::size_t start = 0;
    // Only text ended by a newline becomes a line, which is how a torn tail is left out. JSON
    // escapes newlines inside strings, so one line is one event.
    for (std::size_t nl; (nl = data.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(data.substr(start, nl - start));
    // With five lines and last 2, the first three are erased.
    if (last != 0 && lines.size() > last) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(last));
    return lines;
}

Analytics& installAnalytics(World& world, std::string path) {
    // A world keeps its first Analytics; `path` is ignored on later calls.
    if (Analytics* existing = world.service<Analytics>()) return *existing;
    return world.addService(std::make_unique<Analytics>(world, std::move(path)));
}

}  // namespace rf
