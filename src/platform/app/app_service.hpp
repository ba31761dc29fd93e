#pragma once
// App: what the game asks of the application around it: the settings, opening a page in the
// browser, quitting, the package identifier and the platform's name.
//
// Opening an address: only https addresses that the settings name are opened
// (allowedAddresses()); anything else is refused with one log line and openAddress returns
// false. Allowed addresses are handed to the opener program (xdg-open) as its one argument
// through posix_spawnp, never through a shell. Headless runs open nothing and log
// "app: open ADDRESS" instead.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "core/service.hpp"
#include "platform/app/settings.hpp"

namespace rf {

class World;

struct AppOptions {
    bool headless = false;             // log addresses instead of opening them
    std::string opener = "xdg-open";   // program given the address (looked up on PATH unless it has a '/')
    std::string builtInSettings;       // "" : <content dir>/settings.json
    std::optional<std::string> userSettings;  // unset: Settings::defaultUserPath(); "" : no user file
};

class App final : public Service {
public:
    // Loads the settings named by `options` at once.
    App(World& world, AppOptions options);
    // Leaves openers still running to a background collector.
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The merged built-in and user settings.
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }

    // Opens `address` in the browser (see the header comment). True when it was handed to
    // the opener (or logged, headless); false when refused or the opener could not start.
    bool openAddress(std::string_view address);
    // Whether openAddress would accept `address`; the reason in `why` when not.
    bool isAllowedAddress(std::string_view address, std::string* why = nullptr) const;
    // app.privacyPolicy, app.moreGames, app.storePage + app.packageId and every entry of
    // app.allowedAddresses that is an https address (empty settings are left out).
    std::vector<std::string> allowedAddresses() const;

    // The privacy-policy page (app.privacyPolicy).
    std::string privacyPolicyAddress() const;
    // The store's page of the maker's other apps (app.moreGames).
    std::string moreGamesAddress() const;
    // This application's details page: app.storePage followed by the package identifier.
    std::string storePageAddress() const;

    // Asks the application to quit; the runner reads quitRequested() after the frame.
    void quit();
    // quit() was called.
    bool quitRequested() const { return quitRequested_; }

    // app.packageId ("" with one log line when it is not set).
    std::string packageIdentifier() const;
    // The name of the platform the game runs on: "Linux".
    std::string platformName() const { return "Linux"; }

    // Every address accepted so far, in order.
    const std::vector<std::string>& openedAddresses() const { return opened_; }
    // Opener programs started and not yet collected.
    std::size_t pendingLaunches() const { return children_.size(); }
    // Collects finished openers, waiting up to `timeoutSeconds` for all; true when none is left.
    bool waitForLaunches(double timeoutSeconds);

    // Collects finished openers, logging those that failed.
    void onFrameEnd(World& world) override;

private:
    struct Child {
        pid_t pid;
        std::string address;
    };
    void reap(bool block);

    World& world_;
    AppOptions options_;
    Settings settings_;
    std::vector<std::string> opened_;
    std::vector<Child> children_;
    bool quitRequested_ = false;
    mutable bool warnedPackage_ = false;
};

}  // namespace rf
