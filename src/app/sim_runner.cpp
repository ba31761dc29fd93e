/*
 * Plays the game headless with a bot and reports how the levels went. runSim validates the options
 * with checkSimInput, then either plays one run and prints a line as each level ends, or plays one
 * campaign per seed and passes the results to writeBalanceReport. playSim holds the main loop: it
 * builds a Runtime, opens the consent scene and steps the World, while BotMenus works the menus
 * and a BotPlayer is put on the player object. Changes of scene name mark where a level begins and
 * ends. The missions and weapons come from a catalogue read out of the menu scene.
 */
#include "app/sim_runner.hpp"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/check_content.hpp"
#include "app/sim_report.hpp"
#include "bot/bot_menus.hpp"
#include "bot/bot_player.hpp"
#include "core/content_library.hpp"
#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "economy/store_manager.hpp"
#include "mission/in_game_controller.hpp"
#include "platform/storage/sqlite_prefs_store.hpp"

namespace rf::app {

namespace fs = std::filesystem;

namespace {

// Scene names without folder or extension: they are compared with World::sceneName() and looked up
// as scenes/NAME.scene.json.
constexpr const char* kGameplayScene = "GamePlay_Final_2";
constexpr const char* kMenuScene = "MainMenuUI";
// The World advances by this fixed step however long a frame takes to compute, so game time and
// wall time are separate figures.
constexpr float kFrameTime = 1.0f / 60.0f;
// Applies to campaigns; a single level is played once.
constexpr int kAttemptsPerLevel = 3;

struct MissionInfo {
    // Also the preferences key under which the mission's progress is stored.
    std::string name;
    int levels = 0;
};

struct WeaponInfo {
    // Also a preferences key: the value "Purchase" there marks the weapon as owned.
    std::string name;
    int price = 0;
    int damage = 0;
    int accuracy = 0;
};

// A mission's position in the list is its identity in playSim and is passed to BotMenus as the
// mission button, so the scene's order must be kept.
struct Catalogue {
    std::vector<MissionInfo> missions;
    std::vector<WeaponInfo> weapons;
};

// Collects depth first, an object before its children. The pointers lead into the scene
// description and are valid only while it lives. Components without a type are skipped.
void findComponents(const ObjectDesc& o, const std::string& type, std::vector<const ComponentDesc*>& out) {
    for (const ComponentDesc& c : o.components)
        if (c.type != nullptr && c.type->name == type) out.push_back(&c);
    for (const auto& child : o.children) findComponents(*child, type, out);
}

// The mission and weapon catalogues as the menu scene declares them.
Catalogue readCatalogue(const std::string& contentDir, std::vector<std::string>& errors) {
    Catalogue cat;
    Log log;
    // Parses through the global TypeRegistry, so the types must be registered first; both callers
    // do so. No World is needed for this.
    ContentLibrary content(contentDir, TypeRegistry::global(), &log);
    auto scene = content.parseScene(kMenuScene, errors);
    if (!scene) return cat;
    std::vector<const ComponentDesc*> found;
    for (const auto& root : scene->roots) findComponents(*root, "MissionManager", found);
    for (const ComponentDesc* c : found) {
        const auto it = c->fields.find("TotalMissions");
        // A component without the list is passed over; the first one that has it supplies the
        // whole catalogue.
        if (it == c->fields.end() || !it->is_array()) continue;
        for (const auto& m : *it) {
            MissionInfo info;
            info.name = m.value("MissionName", std::string());
            const auto msg = m.find("MSG");
            // The level count is the length of MSG. A mission without that array has 0 levels, so
            // a campaign adds no goals for it and no --level fits it.
            info.levels = msg != m.end() && msg->is_array() ? static_cast<int>(msg->size()) : 0;
            cat.missions.push_back(info);
        }
        break;
    }
    found.clear();
    for (const auto& root : scene->roots) findComponents(*root, "WeaponsStoreController", found);
    for (const ComponentDesc* c : found) {
        const auto it = c->fields.find("AllWeapons");
        if (it == c->fields.end() || !it->is_array()) continue;
        for (const auto& w : *it)
            cat.weapons.push_back({w.value("WeaponName", std::string()), w.value("Price", 0), w.value("Damage", 0),
                                   w.value("Accuracy", 0)});
        break;
    }
    // playSim indexes into the missions, so an empty list is an error. An empty weapon list is
    // not: the bot then buys nothing.
    if (cat.missions.empty()) errors.push_back("scenes/MainMenuUI.scene.json: no mission catalogue (MissionManager.TotalMissions)");
    return cat;
}

int missionIndex(const Catalogue& cat, const std::string& name) {
    for (std::size_t i = 0; i < cat.missions.size(); ++i)
        if (cat.missions[i].name == name) return static_cast<int>(i);
    return -1;
}

// What an older run, or a hand-edited file, may hold that the game would never write.
void checkPrefs(const PrefsStore& prefs, const Catalogue& cat, std::vector<std::string>& errors) {
    auto typeName = [](const PrefValue& v) { return std::string(prefTypeName(prefTypeOf(v))); };
    for (const char* key : {"TotalCoins", "TotalXP", "mediKitPack", "InitialGrenade"}) {
        const auto v = prefs.find(key);
        // A missing key is normal, since a new save has not written it yet.
        if (!v) continue;
        // The type is tested before the value because std::get throws when the variant holds
        // another type.
        if (!std::holds_alternative<int>(*v))
            errors.push_back(std::string("preferences: \"") + key + "\" holds " + typeName(*v) + ", the game writes int");
        else if (std::get<int>(*v) < 0)
            errors.push_back(std::string("preferences: \"") + key + "\" is " + std::to_string(std::get<int>(*v)) +
                             ", the game never writes less than 0");
    }
    if (const auto v = prefs.find("Sensitivity")) {
        // The isfinite test is needed besides the comparison: NaN <= 0 is false, so NaN would pass
        // without it.
        if (!std::holds_alternative<float>(*v))
            errors.push_back("preferences: \"Sensitivity\" holds " + typeName(*v) + ", the game writes float");
        else if (!std::isfinite(std::get<float>(*v)) || std::get<float>(*v) <= 0.0f)
            errors.push_back("preferences: \"Sensitivity\" must be a positive number");
    }
    for (const char* key : {"music", "sound"}) {
        const auto v = prefs.find(key);
        if (v && (!std::holds_alternative<int>(*v) || (std::get<int>(*v) != 0 && std::get<int>(*v) != 1)))
            errors.push_back(std::string("preferences: \"") + key + "\" must be the int 0 or 1");
    }
    for (const char* key : {"PrivacyPolicy", "_Equiped", "CurrentUnLockedMission"}) {
        const auto v = prefs.find(key);
        if (v && !std::holds_alternative<std::string>(*v))
            errors.push_back(std::string("preferences: \"") + key + "\" holds " + typeName(*v) + ", the game writes string");
    }
    // Progress is a 0-based level index: a mission with 5 levels accepts 0 to 4.
    for (const MissionInfo& m : cat.missions) {
        const auto v = prefs.find(m.name);
        if (!v) continue;
        if (!std::holds_alternative<int>(*v))
            errors.push_back("preferences: the progress of \"" + m.name + "\" holds " + typeName(*v) +
                             ", the game writes int");
        else if (std::get<int>(*v) < 0 || std::get<int>(*v) >= m.levels)
            errors.push_back("preferences: the progress of \"" + m.name + "\" is level " +
                             std::to_string(std::get<int>(*v)) + ", the mission has levels 0 to " +
                             std::to_string(m.levels - 1));
    }
}

std::string contentDirOf(const SimOptions& o) { return o.contentDir.empty() ? defaultContentDir() : o.contentDir; }

// A scratch folder for a run without --prefs: the bot never plays on the player's own save.
class ScratchDir {
public:
    // mkdtemp replaces the X's in place, which is why it gets the string's own buffer. path_ is
    // set only on success, so an empty path_ means there is no folder.
    ScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "routefire-sim-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // "" when no folder could be made.
    std::string prefs() const { return path_.empty() ? std::string() : (path_ / "prefs.sqlite3").string(); }

private:
    fs::path path_;
};

// The weapon worth buying now: the best-rated one not owned yet that beats everything owned
// and that the wallet covers ("" for none).
std::string weaponToBuy(World& world, const Catalogue& cat) {
    // Rating is damage times accuracy. Owning 20 * 50 = 1000 with 500 in cash, a 30 * 60 = 1800
    // weapon at 400 is picked, while a 40 * 70 = 2800 one at 900 is out of reach.
    auto rating = [](const WeaponInfo& w) { return w.damage * w.accuracy; };
    // Stays 0 when nothing is owned, so a first weapon needs a rating above 0.
    int best = 0;
    for (const WeaponInfo& w : cat.weapons)
        if (world.prefs().getString(w.name) == "Purchase") best = std::max(best, rating(w));
    const int cash = world.prefs().getInt("TotalCoins");
    const WeaponInfo* pick = nullptr;
    for (const WeaponInfo& w : cat.weapons) {
        if (world.prefs().getString(w.name) == "Purchase" || rating(w) <= best || w.price > cash) continue;
        // The strict comparison leaves the earlier weapon in place when ratings tie.
        if (pick == nullptr || rating(w) > rating(*pick)) pick = &w;
    }
    return pick != nullptr ? pick->name : std::string();
}

// steady_clock is monotonic, so changes to the system time do not distort the measured durations.
double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

// Checks in stages and returns after a stage that found problems, because the later ones build on
// it: options first, then the content, then the catalogue, and last what needs the catalogue. An
// empty result means playSim may run with these options.
std::vector<std::string> checkSimInput(const SimOptions& o) {
    std::vector<std::string> errors;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(o.skill >= 0.0f && o.skill <= 1.0f)) errors.push_back("--skill must be from 0 to 1");
    if (o.level < 0) errors.push_back("--level must not be negative");
    if (o.levels < 0) errors.push_back("--levels must not be negative");
    if (o.seeds < 1) errors.push_back("--seeds must be at least 1");
    if (o.seeds > 1 && o.report.empty()) errors.push_back("--seeds needs --report FILE.html");
    if (!o.report.empty() && !o.campaign) errors.push_back("--report needs --campaign");
    if (!o.report.empty() && !o.prefsPath.empty())
        errors.push_back("--report plays every seed on a fresh store; leave out --prefs");
    if (o.campaign && (o.level != 0 || !o.mission.empty()))
        errors.push_back("--campaign plays every level in order; leave out --mission and --level");
    if (!o.prefsPath.empty()) {
        const fs::path parent = fs::path(o.prefsPath).parent_path();
        std::error_code ec;
        // A bare file name has no parent and means the current folder, so there is nothing to look
        // up.
        if (!parent.empty() && !fs::is_directory(parent, ec))
            errors.push_back("--prefs: there is no folder \"" + parent.string() + "\" for the preferences file");
    }
    if (!errors.empty()) return errors;

    const std::string dir = contentDirOf(o);
    // Scene parsing looks component types up in this registry, so it must be filled before the
    // content is read.
    registerAppTypes(TypeRegistry::global());
    errors = checkContent(dir);
    if (!errors.empty()) return errors;
    const Catalogue cat = readCatalogue(dir, errors);
    if (!errors.empty()) return errors;
    // The scenes a run passes through: the consent scene it starts in, the menu and the level
    // itself.
    for (const char* scene : {"Consent", kMenuScene, kGameplayScene})
        if (!fs::exists(fs::path(dir) / "scenes" / (std::string(scene) + ".scene.json")))
            errors.push_back("the content has no scene \"" + std::string(scene) + "\" (scenes/" + scene +
                             ".scene.json) to play");
    if (!o.campaign) {
        // No name means the first mission, which exists because an empty catalogue has already
        // returned above. Levels count from 0, so a mission with 5 levels refuses --level 5.
        const int m = o.mission.empty() ? 0 : missionIndex(cat, o.mission);
        if (m < 0) {
            std::string names;
            for (const MissionInfo& mi : cat.missions) names += (names.empty() ? "\"" : ", \"") + mi.name + "\"";
            errors.push_back("no mission \"" + o.mission + "\"; the catalogue has " + names);
        } else if (o.level >= cat.missions[static_cast<std::size_t>(m)].levels) {
            errors.push_back("mission \"" + cat.missions[static_cast<std::size_t>(m)].name + "\" has levels 0 to " +
                             std::to_string(cat.missions[static_cast<std::size_t>(m)].levels - 1) + ", not " +
                             std::to_string(o.level));
        }
    }
    // A file that does not exist yet is accepted as a new save. The store opened here is closed at
    // the end of the block, before playSim opens the same path.
    if (!o.prefsPath.empty() && fs::exists(o.prefsPath)) {
        Log log;
        SqlitePrefsStore prefs(o.prefsPath, log);
        checkPrefs(prefs, cat, errors);
    }
    return errors;
}

// Plays the goals in order and returns the results with wall time and frame count. It expects
// options that passed checkSimInput: an unknown mission would give index -1 here. The seed
// argument is used instead of o.seed so that a caller can vary it. When something stops the run,
// error is set and the levels finished before it stay in results.
SimRun playSim(const SimOptions& o, std::uint64_t seed, std::ostream* progress,
               const std::function<void(const LevelResult&)>& onLevel) {
    SimRun run;
    const auto runStart = std::chrono::steady_clock::now();
    std::vector<std::string> errors;
    const std::string dir = contentDirOf(o);
    registerAppTypes(TypeRegistry::global());
    const Catalogue cat = readCatalogue(dir, errors);
    if (!errors.empty()) {
        run.error = errors.front();
        return run;
    }

    // Declared before the Runtime so that it is destroyed after it: the preferences store is
    // closed before its folder is removed.
    std::unique_ptr<ScratchDir> scratch;
    RunOptions ro;
    ro.contentDir = dir;
    ro.seed = seed;
    ro.frameTime = kFrameTime;
    if (o.prefsPath.empty()) {
        scratch = std::make_unique<ScratchDir>();
        ro.prefsPath = scratch->prefs();
        if (ro.prefsPath.empty()) {
            run.error = "cannot make a scratch folder for the preferences";
            return run;
        }
    } else {
        ro.prefsPath = o.prefsPath;
    }
    Runtime rt(ro);
    World& world = rt.world();

    // The levels to play, in order.
    struct Goal {
        int mission;
        int level;
    };
    std::vector<Goal> goals;
    if (o.campaign) {
        // Two missions with 3 and 2 levels give (0,0), (0,1), (0,2), (1,0), (1,1); --levels 4
        // drops the last. A --levels of 0 sets no limit.
        for (std::size_t m = 0; m < cat.missions.size(); ++m)
            for (int l = 0; l < cat.missions[m].levels; ++l) goals.push_back({static_cast<int>(m), l});
        if (o.levels > 0 && static_cast<int>(goals.size()) > o.levels) goals.resize(static_cast<std::size_t>(o.levels));
    } else {
        const int m = o.mission.empty() ? 0 : missionIndex(cat, o.mission);
        goals.push_back({m, o.level});
        // A player reaches a later level by winning the earlier ones; a single run unlocks it.
        const std::string& name = cat.missions[static_cast<std::size_t>(m)].name;
        // Progress is only ever raised: for --level 3 a stored 1 becomes 3, while a stored 5
        // stays.
        if (rt.prefs().getInt(name) < o.level) rt.prefs().setInt(name, o.level);
    }

    {
        auto consent = world.content().parseScene("Consent", errors);
        if (!consent) {
            run.error = errors.empty() ? "the consent scene does not load" : errors.front();
            return run;
        }
        world.switchToScene(*consent);
    }

    BotMenus menus(world, o.skill);
    std::size_t goalIndex = 0;
    int attempt = 1;
    // False when BotMenus must be given a goal on the next visit to the menu.
    bool goalSet = false;
    std::string lastScene;
    // The level under way.
    bool inLevel = false;
    bool outcomeSeen = false;
    bool levelDone = false;
    // Game time at which the level's clock started; negative until then. tapFrame is the frame
    // count at the same moment.
    double tapTime = -1.0;
    long long tapFrame = 0;
    long long levelFrame = 0;  // the frame the gameplay scene went live
    std::chrono::steady_clock::time_point levelWall{};
    LevelResult current;
    Ref<InGameController> game;  // the level's, found once it exists
    const long long frameLimit = 200000000LL;
    // Twice the time limit in frames plus 600, ten seconds' worth: a limit of 300 seconds gives
    // about 36600 frames.
    const long long levelFrameLimit = static_cast<long long>(2.0 * o.levelTimeLimit / kFrameTime) + 600;

    // Passes a result on as soon as it is final, so a caller can print it while the run goes on.
    auto emit = [&](LevelResult& r) {
        run.results.push_back(r);
        if (onLevel) onLevel(r);
    };

    // One pass handles a change of scene, then the goal for the menu, then the level under way,
    // and last lets the bot act and steps a frame. The frame limit bounds the run as a whole.
    while (goalIndex < goals.size() && run.frames < frameLimit) {
        const std::string scene = world.sceneName();
        if (scene != lastScene) {
            if (lastScene == kGameplayScene && inLevel) {
                // Back in the menu: the reward has been paid.
                if (auto* store = StoreManager::Instance()) {
                    current.cash = store->GetTotalCoins();
                    current.xp = store->GetTotalXP();
                }
                inLevel = false;
                // Leaving the level before either end flag was seen counts as a loss.
                if (!outcomeSeen) current.outcome = "lost";
                emit(current);
                // A win resets the attempts and moves on. In a campaign a loss repeats the same
                // goal: after the third loss attempt becomes 4, exceeds the limit of 3 and ends
                // the run. A single level ends after one loss.
                if (current.outcome == "won") {
                    attempt = 1;
                    if (++goalIndex >= goals.size()) break;
                } else if (++attempt > kAttemptsPerLevel || !o.campaign) {
                    break;
                }
                goalSet = false;
            }
            // The controller belongs to the scene just left, so it has to be found again.
            game = {};
            if (scene == kGameplayScene) {
                SceneObject* player = world.findWithTag("Player");
                if (player == nullptr) {
                    run.error = "the gameplay scene has no object tagged \"Player\" for the bot";
                    break;
                }
                player->addComponent<BotPlayer>()->skill = o.skill;
                const Goal& g = goals[goalIndex];
                current = LevelResult{};
                current.mission = cat.missions[static_cast<std::size_t>(g.mission)].name;
                current.level = g.level;
                current.attempt = attempt;
                // Read once the level is open, after any purchase in the menu, so the price of a
                // weapon does not lower the cash earned by the level.
                if (auto* store = StoreManager::Instance()) current.cashBefore = store->GetTotalCoins();
                inLevel = true;
                outcomeSeen = false;
                levelDone = false;
                tapTime = -1.0;
                levelFrame = run.frames;
                // A provisional start, replaced when the clock starts, so a level that never gets
                // that far still has a wall time.
                levelWall = std::chrono::steady_clock::now();
                if (progress != nullptr && o.campaign)
                    *progress << "sim: seed " << seed << ", level " << (goalIndex + 1) << " of " << goals.size() << ": "
                              << current.mission << " " << g.level << (attempt > 1 ? " (again)" : "") << "\n"
                              << std::flush;
            }
            lastScene = scene;
        }
        // Set once per visit to the menu and not while a load is running. The weapon is chosen at
        // this point, so the choice sees the reward of the level before.
        if (scene == kMenuScene && !goalSet && !world.asyncLoadRunning()) {
            const Goal& g = goals[goalIndex];
            BotMenus::Goal mg;
            mg.mission = cat.missions[static_cast<std::size_t>(g.mission)].name;
            mg.missionButton = g.mission;
            mg.level = g.level;
            if (o.campaign) mg.buyWeapon = weaponToBuy(world, cat);
            menus.setGoal(mg);
            goalSet = true;
        }

        if (inLevel && !levelDone) {
            // The controller may not exist in the scene's first frames, so the search repeats
            // until it is found.
            if (!game) game = world.findObjectOfType<InGameController>();
            // The clock starts at the first frame with a time scale above 0. If the scene opens at
            // frame 100 and time starts to run at frame 160, frames are counted from 160.
            if (tapTime < 0.0 && world.time().timeScale > 0.0f) {
                tapTime = world.time().gameTime;
                tapFrame = run.frames;
                levelWall = std::chrono::steady_clock::now();
            }
            if (game && tapTime >= 0.0 && !outcomeSeen && (game->isMissionComplete || game->isGameOver)) {
                outcomeSeen = true;
                // If both flags are set, the level counts as won.
                current.outcome = game->isMissionComplete ? "won" : "lost";
                current.gameSeconds = world.time().gameTime - tapTime;
                // Total less remaining: 12 enemies with 3 left make 9 kills.
                current.kills = game->TotalEnmey - game->TotalEnemyLeft;
                current.frames = run.frames - tapFrame;
                current.wallSeconds = secondsSince(levelWall);
                if (auto* bot = world.findObjectOfType<BotPlayer>()) {
                    current.shots = bot->shots();
                    current.hits = bot->hits();
                    current.damageTaken = bot->damageTaken();
                }
                // Stops the polling and the time limits, but not the loop: the menus still have to
                // be worked back to the menu scene, where the result gets its cash and is emitted.
                levelDone = true;
            }
            // Game time alone cannot bound a level: a screen that holds the time scale at 0 stops
            // it. Frames stepped count too (twice the limit's worth, for slow-motion moments).
            const bool outOfGameTime = tapTime >= 0.0 && world.time().gameTime - tapTime > o.levelTimeLimit;
            const bool outOfFrames = run.frames - levelFrame > levelFrameLimit;
            if (!outcomeSeen && (outOfGameTime || outOfFrames)) {
                current.outcome = "timeout";
                current.gameSeconds = tapTime >= 0.0 ? world.time().gameTime - tapTime : 0.0;
                if (game) current.kills = game->TotalEnmey - game->TotalEnemyLeft;
                if (auto* bot = world.findObjectOfType<BotPlayer>()) {
                    current.shots = bot->shots();
                    current.hits = bot->hits();
                    current.damageTaken = bot->damageTaken();
                }
                // If the clock never started, frames are counted from the opening of the scene and
                // the game time above is 0.
                current.frames = run.frames - (tapTime >= 0.0 ? tapFrame : levelFrame);
                current.wallSeconds = secondsSince(levelWall);
                // The menu will not be reached after a timeout, so cash and XP are read here.
                if (auto* store = StoreManager::Instance()) {
                    current.cash = store->GetTotalCoins();
                    current.xp = store->GetTotalXP();
                }
                emit(current);
                // A timeout ends the whole run, a campaign included, without another attempt.
                break;
            }
        }

        // On failure what() completes the sentence; results already emitted are kept.
        if (!menus.tick()) {
            run.error = "the bot is stuck " + menus.what();
            break;
        }
        world.step(kFrameTime);
        ++run.frames;
        // Frames here are not paced by a clock, so the loop waits for a background parse instead
        // of racing through frames while it runs.
        if (world.asyncLoadRunning()) world.waitForAsyncParse();
    }
    run.wallSeconds = secondsSince(runStart);
    return run;
}

// The widths must match those in formatLevel, or the columns no longer line up.
std::string levelTableHeader() {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%-20s %5s %3s %-8s %8s %5s %5s %5s %6s %7s %6s", "mission", "level", "try", "outcome",
                  "seconds", "kills", "shots", "hits", "damage", "cash", "xp");
    return buf;
}

// Gives one line without a line break, either a JSON object or a table row.
std::string formatLevel(const LevelResult& r, bool json) {
    if (json) {
        // ordered_json keeps the keys in the order they are added, so the output reads like the
        // table.
        nlohmann::ordered_json j;
        j["mission"] = r.mission;
        j["level"] = r.level;
        j["attempt"] = r.attempt;
        j["outcome"] = r.outcome;
        // Rounds to two decimals: 12.3456 becomes 1234.56, then 1235, then 12.35.
        j["seconds"] = std::round(r.gameSeconds * 100.0) / 100.0;
        j["kills"] = r.kills;
        j["shots"] = r.shots;
        j["hits"] = r.hits;
        j["damage"] = static_cast<int>(std::lround(r.damageTaken));
        j["cash"] = r.cash;
        j["xp"] = r.xp;
        return j.dump();
    }
    char buf[200];
    // The seconds are turned into text first so that %8s can align them. A mission name longer
    // than 20 characters is not cut but pushes the columns after it to the right.
    std::snprintf(buf, sizeof buf, "%-20s %5d %3d %-8s %8s %5d %5d %5d %6ld %7d %6d", r.mission.c_str(), r.level,
                  r.attempt, r.outcome.c_str(), fixed(r.gameSeconds, 2).c_str(), r.kills, r.shots, r.hits,
                  std::lround(r.damageTaken), r.cash, r.xp);
    return buf;
}

// CLI11 writes parsed values into o through references, so o must outlive the parsing, and an
// option left out keeps the value o already had. Ranges and combinations of options are left to
// checkSimInput.
CLI::App* addSimCommand(CLI::App& app, SimOptions& o) {
    auto* sim = app.add_subcommand("sim", "the game played headless by the bot, from the consent gate to the result screen");
    sim->add_option("--content", o.contentDir, "content directory (default: $ROUTEFIRE_CONTENT or the shipped content)")
        ->check(CLI::ExistingDirectory);
    // Carries no existence check because the file may be new; checkSimInput looks at its folder
    // instead.
    sim->add_option("--prefs", o.prefsPath, "preferences file to play on (default: a fresh one, removed afterwards)");
    sim->add_option("--seed", o.seed, "seed of the World's random numbers (default 1)")->check(CLI::NonNegativeNumber);
    sim->add_option("--mission", o.mission, "mission to play (default: the first of the catalogue)");
    sim->add_option("--level", o.level, "0-based level of the mission (default 0)");
    sim->add_option("--skill", o.skill, "the bot's skill from 0 to 1 (default 1)");
    sim->add_flag("--campaign", o.campaign, "every level of every mission in order, buying weapons with the cash won");
    sim->add_option("--levels", o.levels, "with --campaign: stop after this many levels");
    sim->add_flag("--json", o.json, "one JSON object per level instead of the table");
    sim->add_option("--seeds", o.seeds, "with --report: campaigns for this many seeds from --seed on");
    sim->add_option("--report", o.report, "with --campaign: write the balance report FILE.html and FILE.csv");
    return sim;
}

// Returns 1 for refused options, a run that stopped with an error or a report that cannot be
// written. A lost or timed-out level is a result, not an error, and returns 0.
int runSim(const SimOptions& o, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> problems = checkSimInput(o);
    if (!problems.empty()) {
        for (const std::string& p : problems) err << "routefire sim: " << p << "\n";
        return 1;
    }
    if (!o.report.empty()) {
        std::vector<SeedRun> runs;
        for (int i = 0; i < o.seeds; ++i) {
            // Seeds are consecutive: --seed 5 with --seeds 3 plays 5, 6 and 7.
            const std::uint64_t seed = o.seed + static_cast<std::uint64_t>(i);
            SimRun run = playSim(o, seed, o.progress ? &err : nullptr);
            // One failed seed abandons the report before anything is written, so the averages do
            // not rest on part of the seeds.
            if (!run.error.empty()) {
                err << "routefire sim: seed " << seed << ": " << run.error << "\n";
                return 1;
            }
            runs.push_back({seed, std::move(run.results)});
        }
        std::string error;
        if (!writeBalanceReport(o.report, runs, error)) {
            err << "routefire sim: " << error << "\n";
            return 1;
        }
        out << "routefire sim: wrote " << o.report << " and " << csvPathFor(o.report) << " (" << o.seeds
            << " seeds)\n";
        return 0;
    }
    // Left out with --json so that standard output holds nothing but one object per line.
    if (!o.json) out << levelTableHeader() << "\n";
    // Progress goes to err, which keeps the results on out free of it, and each result is flushed
    // as its level ends.
    SimRun run = playSim(o, o.seed, o.campaign && o.progress ? &err : nullptr,
                         [&](const LevelResult& r) { out << formatLevel(r, o.json) << "\n" << std::flush; });
    // Lines for the levels finished before the error have already been printed.
    if (!run.error.empty()) {
        err << "routefire sim: " << run.error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace rf::app
