/*
 * Connects the game to the desktop around it, with the merged settings deciding what may be
 * opened. openAddress checks an address against the list built from those settings, then either
 * logs it (headless) or starts the opener and remembers its process id. onFrameEnd polls these
 * processes without blocking, so an opener that starts but then fails shows up only as a later log
 * line. Quitting merely sets a flag for the runner to read.
 */
#include "platform/app/app_service.hpp"

#include <chrono>
#include <thread>

#include "core/world.hpp"
#include "platform/app/address.hpp"
#include "platform/app/app.hpp"
#include "platform/app/launcher.hpp"

namespace rf {

App::App(World& world, AppOptions options) : world_(world), options_(std::move(options)), settings_(world.log()) {
    std::string builtIn = options_.builtInSettings;
    if (builtIn.empty() && !world.content().dir().empty()) builtIn = world.content().dir() + "/settings.json";
    // An unset userSettings means the default path, while a set but empty one means no user file,
    // so the two must stay distinct.
    const std::string user = options_.userSettings ? *options_.userSettings : Settings::defaultUserPath();
    if (builtIn.empty()) world.log().write("settings: no content directory; built-in settings are empty");
    settings_.load(builtIn, user);
}

App::~App() {
    // Finished openers are collected and logged first. Each remaining one gets a detached thread
    // that holds only a copy of the process id, since the App is gone by the time it ends.
    reap(false);
    // Openers still running are collected in the background so none is left a zombie.
    for (const Child& c : children_) std::thread([pid = c.pid] { detail::reapProgram(pid, true); }).detach();
}

std::string App::privacyPolicyAddress() const { return settings_.getString("app.privacyPolicy"); }
std::string App::moreGamesAddress() const { return settings_.getString("app.moreGames"); }

std::string App::storePageAddress() const {
    const std::string page = settings_.getString("app.storePage");
    if (page.empty()) return "";
    // Plain concatenation: a page ending in "id=" and the identifier "a.b" give "id=a.b" at the
    // end.
    return page + packageIdentifier();
}

std::string App::packageIdentifier() const {
    std::string id = settings_.getString("app.packageId");
    if (id.empty() && !warnedPackage_) {
        warnedPackage_ = true;
        world_.log().write("app: settings name no app.packageId; the package identifier is empty");
    }
    return id;
}

// Built anew on each call, so changed settings count at once.
std::vector<std::string> App::allowedAddresses() const {
    std::vector<std::string> out;
    for (std::string a : {privacyPolicyAddress(), moreGamesAddress(), storePageAddress()})
        if (!a.empty() && isHttpsAddress(a)) out.push_back(std::move(a));
    for (std::string& a : settings_.getStringList("app.allowedAddresses"))
        if (isHttpsAddress(a)) out.push_back(std::move(a));
    return out;
}

bool App::isAllowedAddress(std::string_view address, std::string* why) const {
    if (!isHttpsAddress(address, why)) return false;
    // The comparison is exact, letter case included, although the https check accepts the scheme
    // in either case.
    for (const std::string& a : allowedAddresses())
        if (a == address) return true;
    if (why != nullptr) *why = "not an address the settings name";
    return false;
}

bool App::openAddress(std::string_view address) {
    std::string why;
    if (!isAllowedAddress(address, &why)) {
        world_.log().write("app: refused to open \"" + std::string(address) + "\": " + why);
        return false;
    }
    if (options_.headless) {
        world_.log().write("app: open " + std::string(address));
        opened_.emplace_back(address);
        return true;
    }
    detail::Launch l = detail::launchProgram(options_.opener, {std::string(address)});
    // Only a failure to start is known here; the exit status comes later, through reap().
    if (l.pid <= 0) {
        world_.log().write("app: could not start \"" + options_.opener + "\" for " + std::string(address) + ": " + l.error);
        return false;
    }
    world_.log().write("app: opening " + std::string(address) + " with " + options_.opener);
    opened_.emplace_back(address);
    children_.push_back(Child{l.pid, std::string(address)});
    return true;
}

void App::quit() {
    if (!quitRequested_) world_.log().write("app: quit requested");
    quitRequested_ = true;
}

void App::reap(bool block) {
    std::erase_if(children_, [&](const Child& c) {
        // A negative status means still running, so the entry stays. Any other status drops it,
        // and a non-zero one is logged.
        const int status = detail::reapProgram(c.pid, block);
        if (status < 0) return false;
        if (status != 0)
            world_.log().write("app: \"" + options_.opener + "\" exited with status " + std::to_string(status) +
                               " for " + c.address);
        return true;
    });
}

bool App::waitForLaunches(double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        // Collecting comes before the deadline check, so a timeout of 0 still makes one pass.
        reap(false);
        if (children_.empty()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void App::onFrameEnd(World&) { reap(false); }

App& installApp(World& world, AppOptions options) {
    // The options of a second call are dropped and its settings are not loaded.
    if (App* existing = world.service<App>()) {
        world.log().write("app: installApp called twice; the first App service stays");
        return *existing;
    }
    return world.addService(std::make_unique<App>(world, std::move(options)));
}

}  // namespace rf
