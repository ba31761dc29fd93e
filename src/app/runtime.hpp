#pragma once
// Runtime: what one run of the program needs, built in order and torn down in reverse:
// the Log, the PrefsStore, the World with every type registered and every service installed.
//
// Log: the newest lines are kept in memory (the console's `log` command reads them), echoed on
// stderr only when asked (so a console's standard output stays clean), and appended to
// routefire.log beside the preferences file (mode 0600, never through a link; rotated to
// routefire.log.1 past 1 MiB, at start-up and while running).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/log.hpp"
#include "core/prefs_store.hpp"

namespace rf {
class AudioDevice;
class World;
class TypeRegistry;
class ContentLibrary;
}  // namespace rf

namespace rf::app {

struct RunOptions {
    std::string contentDir;            // "": defaultContentDir()
    std::string prefsPath;             // "": the default preferences file
    std::uint64_t seed = 0;
    float frameTime = 1.0f / 60.0f;    // real seconds per frame of headless runs
    bool echoLog = false;              // also print log lines on stderr
    // The window's run: addresses really open and sound comes from audioDevice (headless runs
    // leave both unset: addresses logged, a recording audio device).
    bool windowed = false;
    std::function<std::unique_ptr<AudioDevice>(World&)> audioDevice;  // empty: NullAudioDevice
};

// $ROUTEFIRE_CONTENT when set and not empty, else the content found beside the program, in
// the install prefix or in the source tree (see content_location.hpp).
std::string defaultContentDir();
// The log file kept beside a preferences file ("" for "": nowhere).
std::string logFileFor(const std::string& prefsPath);

// Registers every component type of the program: the one place all register calls go.
void registerAppTypes(TypeRegistry& registry);
// Installs every service into a new World: the one place all services get installed.
void installServices(World& world, const RunOptions& options);
// Adds the content checks of files other than scenes and prefabs (settings and the like).
void addContentCheckers(ContentLibrary& content);

class Runtime {
public:
    // Builds everything; problems (an unreadable prefs file, a broken user settings file) become
    // log lines. Throws std::runtime_error naming the file and JSON path when the built-in
    // settings file is broken.
    explicit Runtime(RunOptions options);
    // Destroys the World before the store and log it writes to.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The options with their defaults filled in (content directory, prefs path).
    const RunOptions& options() const { return options_; }
    // The run's log; the World writes to it.
    Log& log() { return log_; }
    // The preferences store on disk (memory only when the file cannot be opened).
    PrefsStore& prefs() { return *prefs_; }
    // The World, with types registered and services installed.
    World& world() { return *world_; }

private:
    void openLogFile();

    RunOptions options_;
    Log log_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<World> world_;
};

}  // namespace rf::app
