#include "app/runtime.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/content_location.hpp"
#include "app/demo/demo_types.hpp"
#include "bot/bot_types.hpp"
#include "economy/economy_types.hpp"
#include "enemy/enemy_types.hpp"
#include "mission/mission_types.hpp"
#include "monetisation/monetisation_types.hpp"
#include "ui/ui_types.hpp"
#include "weapons/weapons_types.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/ai/ai.hpp"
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

namespace {

constexpr std::uintmax_t kLogRotateBytes = 1u << 20;

}  // namespace

std::string defaultContentDir() {
    if (const char* env = std::getenv("ROUTEFIRE_CONTENT"); env != nullptr && *env != '\0') return env;
    return locateContent(currentExecutable());
}

std::string logFileFor(const std::string& prefsPath) {
    if (prefsPath.empty()) return "";
    const fs::path dir = fs::path(prefsPath).parent_path();
    return (dir.empty() ? fs::path("routefire.log") : dir / "routefire.log").string();
}

void registerAppTypes(TypeRegistry& registry) {
    registerPhysicsTypes(registry);
    registerWidgetsTypes(registry);
    registerInputTypes(registry);
    registerNavigationTypes(registry);
    registerAudioTypes(registry);
    registerAnimationTypes(registry);
    registerWaypointsTypes(registry);
    registerFpsTypes(registry);
    registerAiTypes(registry);
    registerRenderTypes(registry);
    registerMissionTypes(registry);
    registerEconomyTypes(registry);
    registerEnemyTypes(registry);
    registerUiTypes(registry);
    registerMonetisationTypes(registry);
    registerWeaponsTypes(registry);
    registerBotTypes(registry);
    demo::registerDemoTypes(registry);
}

void installServices(World& world, const RunOptions& options) {
    (void)options;
    installInput(world);
    installPhysics(world);
    installNavigation(world);
    installUi(world);
    installTween(world);
    installFps(world);
    // Console runs are headless: a recording audio device, addresses logged instead of opened.
    installAudio(world, std::make_unique<NullAudioDevice>());
    AppOptions app;
    app.headless = true;
    installApp(world, app);
}

void addContentCheckers(ContentLibrary& content) {
    registerSettingsSection("input", checkInputSettings);
    registerAppContentChecks(content);
}

Runtime::Runtime(RunOptions options) : options_(std::move(options)), log_(options_.echoLog) {
    if (options_.contentDir.empty()) options_.contentDir = defaultContentDir();
    if (options_.prefsPath.empty()) options_.prefsPath = SqlitePrefsStore::defaultPath();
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
}

Runtime::~Runtime() {
    // The World's teardown hooks may still write prefs and log lines.
    world_.reset();
    prefs_.reset();
}

void Runtime::openLogFile() {
    const std::string path = logFileFor(options_.prefsPath);
    if (path.empty()) return;
    std::error_code ec;
    if (fs::file_size(path, ec) > kLogRotateBytes && !ec) fs::rename(path, path + ".1", ec);
    {
        // Lines written before the file opened (the prefs store's) go first.
        std::ofstream early(path, std::ios::app);
        for (const auto& line : log_.lines()) early << line << '\n';
    }
    if (!log_.openFile(path)) log_.write("log: cannot append to \"" + path + "\"; lines stay in memory only");
}

}  // namespace rf::app
