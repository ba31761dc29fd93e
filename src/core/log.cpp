#include "core/log.hpp"

#include <cstdio>

namespace rf {

Log::Log(bool echoToStderr) : echo_(echoToStderr) {}

void Log::write(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    lines_.emplace_back(line);
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (file_.is_open()) {
        file_ << line << '\n';
        file_.flush();
    }
}

bool Log::openFile(const std::string& path) {
    file_.open(path, std::ios::app);
    return file_.is_open();
}

std::vector<std::string> Log::takeNew() {
    std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(readMark_), lines_.end());
    readMark_ = lines_.size();
    return out;
}

bool Log::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace rf
