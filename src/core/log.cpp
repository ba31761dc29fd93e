#include "core/log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rf {

Log::Log(bool echoToStderr) : echo_(echoToStderr) {}

Log::~Log() {
    if (fd_ >= 0) ::close(fd_);
}

void Log::write(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    keep(line);
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (fd_ >= 0) appendToFile(line);
}

void Log::keep(std::string_view line) {
    lines_.emplace_back(line);
    keptBytes_ += line.size();
    while (lines_.size() > kKeepLines || (keptBytes_ > kKeepBytes && lines_.size() > 1)) {
        keptBytes_ -= lines_.front().size();
        lines_.pop_front();
        ++first_;
    }
}

bool Log::openFile(const std::string& path, std::string& why, std::uintmax_t rotateBytes) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_ = path;
    rotateBytes_ = rotateBytes;
    if (!openFd(why)) return false;
    if (fileBytes_ > rotateBytes_) rotate();
    // Lines written before the file opened go first.
    for (const auto& l : lines_) appendToFile(l);
    return fd_ >= 0;
}

// Opens path_ for appending: never through a link, only a regular file, always 0600.
bool Log::openFd(std::string& why) {
    // O_NONBLOCK: opening a FIFO must not wait for a reader; it is refused below anyway.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        // ENXIO: a FIFO with no reader (the non-blocking open refuses it before anything waits).
        why = errno == ELOOP ? "it is a symbolic link"
              : errno == ENXIO ? "it is not a regular file"
                               : std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "it is not a regular file";
        return false;
    }
    ::fchmod(fd, 0600);  // an older file may be 0644, and the create mode is masked by umask
    ::fcntl(fd, F_SETFL, O_APPEND);
    fd_ = fd;
    fileBytes_ = static_cast<std::uintmax_t>(st.st_size);
    return true;
}

void Log::appendToFile(std::string_view line) {
    std::string text(line);
    text += '\n';
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // disk full or the like: the line stays in memory and on stderr
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    fileBytes_ += text.size();
    if (fileBytes_ > rotateBytes_) rotate();
}

// PATH becomes PATH.1 (a rename moves a link itself, never what it points at) and a fresh
// PATH is started. When the fresh file cannot be opened the log goes on in memory only.
void Log::rotate() {
    ::close(fd_);
    fd_ = -1;
    const std::string old = path_ + ".1";
    if (std::rename(path_.c_str(), old.c_str()) != 0) {
        keep("log: cannot rotate \"" + path_ + "\" (" + std::strerror(errno) + "); lines stay in memory only");
        return;
    }
    std::string why;
    if (!openFd(why)) keep("log: cannot start a new \"" + path_ + "\" (" + why + "); lines stay in memory only");
}

std::vector<std::string> Log::takeNew(std::size_t* dropped) {
    const std::uint64_t from = readMark_ < first_ ? first_ : readMark_;
    if (dropped != nullptr) *dropped = static_cast<std::size_t>(from - readMark_);
    std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(from - first_), lines_.end());
    readMark_ = written();
    return out;
}

bool Log::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace rf
