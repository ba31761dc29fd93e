/*
 * Assembles one run of the program. The Runtime constructor fills in missing paths, registers the
 * component types, opens the preferences store and the log file, then builds the World on top of
 * them and installs its services. The World holds plain pointers to the log and the store, so both
 * are made before it and go after it. The free functions are the steps of that construction.
 */
#include "app/runtime.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/content_location.hpp"
#include "app/demo/demo_types.hpp"
#include "app/game_settings.hpp"
#include "mission/game_types.hpp"
#include "bot/bot_types.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/ads/ads.hpp"
#include "platform/ai/ai.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/animation/animation.hpp"
#include "platform/app/app.hpp"
#include "platform/audio/audio.hpp"
#include "platform/fps/fps.hpp"
#include "platform/input/input.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render.hpp"
#include "platform/tween/tween.hpp"
#include "platform/widgets/widgets.hpp"
#include "platform/storage/sqlite_prefs_store.hpp"
#include "platform/waypoints/waypoints.hpp"

namespace rf::app {

namespace fs = std::filesystem;

std::string defaultContentDir() {
    // An empty ROUTEFIRE_CONTENT counts as unset, so the search beside the executable still runs.
    if (const char* env = std::getenv("ROUTEFIRE_CONTENT"); env != nullptr && *env != '\0') return env;
    return locateContent(currentExecutable());
}

std::string logFileFor(const std::string& prefsPath) {
    if (prefsPath.empty()) return "";
    // "/a/prefs.sqlite3" gives "/a/routefire.log"; a bare "prefs.sqlite3" has no parent and gives
    // "routefire.log" in the current directory.
    const fs::path dir = fs::path(prefsPath).parent_path();
    return (dir.empty() ? fs::path("routefire.log") : dir / "routefire.log").string();
}

void registerAppTypes(TypeRegistry& registry) {
    ::registerGameTypes(registry);
    registerBotTypes(registry);
    demo::registerDemoTypes(registry);
}

void installServices(World& world, const RunOptions& options) {
    installInput(world);
    installPhysics(world);
    installNavigation(world);
    installUi(world);
    installTween(world);
    installFps(world);
    // Console runs are headless: a recording audio device, addresses logged instead of opened.
    // The window brings its own device and opens addresses.
    installAudio(world, options.audioDevice ? options.audioDevice(world) : std::make_unique<NullAudioDevice>());
    AppOptions app;
    app.headless = !options.windowed;
    // The physics and ads settings are read through this App, so it must be installed before they
    // are applied; a missing section becomes an empty object.
    App& installed = installApp(world, app);
    applyPhysicsSettings(*world.service<PhysicsWorld>(), installed.settings().json().value("physics", nlohmann::json::object()));
    // Simulated ad networks from the settings; analytics beside the preferences file.
    installAds(world, installed.settings().json().value("ads", nlohmann::json::object()));
    installAnalytics(world, options.prefsPath.empty() ? "" : Analytics::pathBeside(options.prefsPath));
}

// The section checkers are registered by name without the library being passed; the last call
// alone uses it.
void addContentCheckers(ContentLibrary& content) {
    registerSettingsSection("input", checkInputSettings);
    registerSettingsSection("game", checkGameSettings);
    registerSettingsSection("physics", checkPhysicsSettings);
    registerSettingsSection("ads", checkAdsSettings);
    registerAppContentChecks(content);
}

// log_ reads options_, not the moved-from parameter, so options_ must stay declared before log_.
Runtime::Runtime(RunOptions options) : options_(std::move(options)), log_(options_.echoLog) {
    if (options_.contentDir.empty()) options_.contentDir = defaultContentDir();
    if (options_.prefsPath.empty()) options_.prefsPath = SqlitePrefsStore::defaultPath();
    // The registry is process-wide and a simulation registers the same types before it builds a
    // Runtime, so registration has to bear being repeated.
    registerAppTypes(TypeRegistry::global());
    prefs_ = std::make_unique<SqlitePrefsStore>(options_.prefsPath, log_);
    openLogFile();
    WorldOptions w;
    w.contentDir = options_.contentDir;
    w.seed = options_.seed;
    w.log = &log_;
    w.prefs = prefs_.get();
    world_ = std::make_unique<World>(w);
    addContentCheckers(world_->content());
    installServices(*world_, options_);
    // Broken built-in settings are the shipped product's fault: the program does not start on
    // them (a broken user file has already been ignored with a log line).
    if (const std::string& error = world_->service<App>()->settings().builtInError(); !error.empty())
        throw std::runtime_error(error);
}

Runtime::~Runtime() {
    // The World's teardown hooks may still write prefs and log lines.
    world_.reset();
    // The store was built on log_, so it goes first; log_ is destroyed after this body.
    prefs_.reset();
}

// A log file that cannot be opened does not stop the start.
void Runtime::openLogFile() {
    const std::string path = logFileFor(options_.prefsPath);
    if (path.empty()) return;
    std::string why;
    if (!log_.openFile(path, why))
        log_.write("log: cannot append to \"" + path + "\" (" + why + "); lines stay in memory only");
}

}  // namespace rf::app
