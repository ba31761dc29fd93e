#pragma once
// Analytics: the analytics package stand-in. Standard screen-visit, level-complete and
// level-fail events and custom events with parameters, each appended as one JSON object per
// line to a file (analytics.jsonl beside the preferences file):
//
//   {"seq":1,"time":0.5,"event":"screenVisit","screen":"MainMenu"}
//   {"seq":2,"time":61.2,"event":"levelComplete","level":0}
//   {"seq":3,"time":90.0,"event":"custom","name":"Shop","params":{"item":"MediKit"}}
//
// "seq" numbers the events of the file, going on from the complete lines earlier runs left;
// "time" is real seconds of the run, to the millisecond. The file is opened with O_APPEND | O_NOFOLLOW and mode
// 0600, and each line goes out in one write(), so a crash never leaves half a line; a short
// write (disk full) is cut back off. While the file cannot be written, events wait in memory
// (up to kMaxWaiting) and go out with the next event that can be written; the failure is
// logged once until writing works again.

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/service.hpp"

namespace rf {

class World;

class Analytics final : public Service {
public:
    static constexpr std::size_t kMaxWaiting = 1000;
    using Params = std::vector<std::pair<std::string, std::string>>;

    // `path` "" records in memory only.
    Analytics(World& world, std::string path);
    ~Analytics() override;
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    void screenVisit(const std::string& screen);
    void levelComplete(int levelIndex);
    void levelFail(int levelIndex);
    void customEvent(const std::string& name, const Params& params = {});

    const std::string& path() const { return path_; }
    // Every event line of this run, written or waiting, oldest first.
    const std::vector<std::string>& sent() const { return sent_; }
    // Events not yet in the file.
    std::size_t waiting() const { return waiting_.size(); }
    // The file's complete lines (a torn last line is left out), the last `last` of them (0: all).
    std::vector<std::string> readLines(std::size_t last = 0) const;

    // "PATH/analytics.jsonl" beside the preferences file `prefsPath`.
    static std::string pathBeside(const std::string& prefsPath);

private:
    void record(nlohmann::ordered_json event);
    bool open();
    bool writeLine(const std::string& line);
    void flushWaiting();

    World& world_;
    std::string path_;
    int fd_ = -1;
    bool reported_ = false;
    std::uint64_t seq_ = 0;
    std::vector<std::string> sent_;
    std::deque<std::string> waiting_;
};

// Adds the Analytics service to `world`, writing to `path`.
Analytics& installAnalytics(World& world, std::string path);

}  // namespace rf
