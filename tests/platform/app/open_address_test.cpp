/*
 * Checks how an app decides which web addresses may be opened, how it hands them to an external
 * opener program, and what it logs. The fixture writes a settings file into a scratch directory,
 * and install then builds an App from it, either headless, where opening is only recorded and
 * logged, or with a script standing in for the real opener. Launched openers run as separate
 * processes, so tests must wait or step the world before they look at the results. The last tests
 * cover the page addresses, quitting, a missing package identifier and the shipped settings.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app_test_util.hpp"
#include "core/world.hpp"
#include "platform/app/app.hpp"

namespace rf {
namespace {

using test::ScratchDir;

// Settings whose extra addresses carry shell syntax that would create a marker file in the
// scratch directory if any shell ever read them.
class OpenAddressTest : public ::testing::Test {
public:
    void SetUp() override {
        const std::string d = dir.file("");
        // The addresses use $IFS instead of blanks because whitespace is refused; a shell would
        // expand it to a separator and run touch. The last one would instead create its marker
        // through a redirect.
        hostile = {
            "https://ads.example/a;touch$IFS" + d + "semicolon",
            "https://ads.example/$(touch$IFS" + d + "subst)",
            "https://ads.example/`touch$IFS" + d + "backtick`",
            "https://ads.example/a&&touch$IFS" + d + "and|true",
            "https://ads.example/a?x='\"$HOME\"'>" + d + "redirect",
        };
        // The hostile addresses are listed as allowed, so they pass the name check and really
        // reach the opener. storePage ends in "id=" because the package identifier is appended to
        // it.
        nlohmann::json settings = {{"app",
                                    {{"privacyPolicy", "https://routefire.example/privacy"},
                                     {"moreGames", "https://store.example/dev?id=Routefire"},
                                     {"storePage", "https://store.example/details?id="},
                                     {"packageId", "com.routefire.game"},
                                     {"allowedAddresses", hostile}}}};
        dir.write("settings.json", settings.dump());
    }

    // The settings file must already exist, which SetUp sees to. When no opener is given, the
    // recording script is used.
    App& install(bool headless, std::string opener = "") {
        AppOptions o;
        o.headless = headless;
        o.builtInSettings = dir.file("settings.json");
        o.userSettings = "";
        o.opener = opener.empty() ? recorder() : opener;
        return installApp(world, o);
    }
    // An opener that writes its argument count and arguments, one per line, to argv.txt.
    std::string recorder() const {
        // The script finds its own directory through $0, so the output lands beside it. The count
        // overwrites the old file and the arguments are appended, so a single argument x gives
        // "1", then "x". Using printf with '%s\n' keeps backslashes and percent signs in an
        // address unchanged.
        return dir.script("record-argv.sh",
                          "out=\"$(dirname \"$0\")/argv.txt\"\nprintf '%s\\n' \"$#\" > \"$out\"\n"
                          "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done");
    }

    // Declared before world, and members are destroyed in reverse order, so the directory outlives
    // the world.
    ScratchDir dir;
    std::vector<std::string> hostile;
    World world;
};

TEST_F(OpenAddressTest, OnlyHttpsAddressesTheSettingsNameAreOpened) {
    App& app = install(true);
    struct Case {
        std::string address;
        const char* outcome;  // "open" or the reason it is refused
    };
    // Named addresses must match exactly: an added query, different letter case, or the store page
    // without its package identifier is refused. The reasons also show the order of the checks:
    // the upper-case address passes the scheme test and fails only on the name, while one with a
    // blank is refused for the blank before its name matters.
    const std::vector<Case> cases = {
        {"https://routefire.example/privacy", "open"},
        {"https://store.example/dev?id=Routefire", "open"},
        {"https://store.example/details?id=com.routefire.game", "open"},
        {hostile[0], "open"},
        {"https://store.example/details?id=", "not an address the settings name"},
        {"https://evil.example/", "not an address the settings name"},
        {"https://routefire.example/privacy?x=1", "not an address the settings name"},
        {"HTTPS://ROUTEFIRE.EXAMPLE/PRIVACY", "not an address the settings name"},
        {"http://routefire.example/privacy", "not an https address"},
        {"javascript:alert(1)", "not an https address"},
        {"file:///etc/passwd", "not an https address"},
        {"", "not an https address"},
        {"https://", "has no host"},
        {"https:///etc/passwd", "has no host"},
        {"https://routefire.example/privacy policy", "whitespace or control"},
        {"https://routefire.example/privacy\n", "whitespace or control"},
        {"https://routefire.example/\tprivacy", "whitespace or control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Drops earlier lines, including those from installing the app, so each address must
        // account for exactly one.
        world.log().takeNew();
        const std::size_t openedBefore = app.openedAddresses().size();
        const bool open = std::string(c.outcome) == "open";
        EXPECT_EQ(app.openAddress(c.address), open);
        const auto lines = world.log().takeNew();
        ASSERT_EQ(lines.size(), 1u);
        if (open) {
            EXPECT_EQ(lines[0], "app: open " + c.address);
            ASSERT_EQ(app.openedAddresses().size(), openedBefore + 1);
            EXPECT_EQ(app.openedAddresses().back(), c.address);
        } else {
            // With a start position of 0, rfind can match only at the beginning, so a result of 0
            // means the line has this prefix.
            EXPECT_EQ(lines[0].rfind("app: refused to open \"", 0), 0u) << lines[0];
            EXPECT_NE(lines[0].find(c.outcome), std::string::npos) << lines[0];
            EXPECT_EQ(app.openedAddresses().size(), openedBefore);
        }
    }
    EXPECT_EQ(app.pendingLaunches(), 0u) << "headless runs start no program";
}

TEST_F(OpenAddressTest, AddressReachesTheOpenerAsOneArgumentWithoutAShell) {
    App& app = install(false);
    for (const std::string& address : hostile) {
        SCOPED_TRACE(address);
        std::error_code ec;
        // Removes the previous address's output, so a launch that wrote nothing cannot pass on old
        // data; the error code form does not throw.
        std::filesystem::remove(dir.file("argv.txt"), ec);
        ASSERT_TRUE(app.openAddress(address));
        // The opener is a separate process, so argv.txt may not be complete until it has finished.
        ASSERT_TRUE(app.waitForLaunches(10.0));
        EXPECT_EQ(dir.read("argv.txt"), "1\n" + address + "\n");
    }
    // Each marker is a file that would exist if a shell had interpreted the matching address.
    for (const char* marker : {"semicolon", "subst", "backtick", "and", "redirect"}) EXPECT_FALSE(dir.exists(marker)) << marker;
    EXPECT_TRUE(world.log().contains("app: opening " + hostile[0]));
}

TEST_F(OpenAddressTest, OpenerThatCannotStartOrFailsIsReported) {
    App& missing = install(false, dir.file("no-such-opener"));
    // An opener that cannot be started makes the call itself fail, and the address is not recorded
    // as opened.
    EXPECT_FALSE(missing.openAddress("https://routefire.example/privacy"));
    EXPECT_TRUE(world.log().contains("could not start"));
    EXPECT_TRUE(missing.openedAddresses().empty());
}

TEST_F(OpenAddressTest, FailingOpenerIsLoggedWhenCollected) {
    App& app = install(false, dir.script("fail.sh", "exit 3"));
    // Returns true because the program did start; its exit status is known only once it has been
    // collected.
    EXPECT_TRUE(app.openAddress("https://routefire.example/privacy"));
    // Stepping the world is what collects the finished process. The bound of 2000 rounds with a 1
    // ms sleep gives it at least two seconds and keeps a stuck opener from hanging the test.
    for (int i = 0; i < 2000 && app.pendingLaunches() > 0; ++i) {
        world.step(1.0f / 60);
        ::usleep(1000);
    }
    EXPECT_EQ(app.pendingLaunches(), 0u) << "frames collect finished openers";
    EXPECT_TRUE(world.log().contains("exited with status 3 for https://routefire.example/privacy"));
}

TEST_F(OpenAddressTest, PageAddressesPackageAndPlatform) {
    App& app = install(true);
    EXPECT_EQ(app.privacyPolicyAddress(), "https://routefire.example/privacy");
    EXPECT_EQ(app.moreGamesAddress(), "https://store.example/dev?id=Routefire");
    EXPECT_EQ(app.storePageAddress(), "https://store.example/details?id=com.routefire.game");
    EXPECT_EQ(app.packageIdentifier(), "com.routefire.game");
    EXPECT_EQ(app.platformName(), "Linux");
    std::vector<std::string> allowed = app.allowedAddresses();
    // The three pages count as allowed besides the listed addresses, and the store page is
    // included with its package identifier appended.
    EXPECT_EQ(allowed.size(), 3 + hostile.size());
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), app.storePageAddress()), allowed.end());
}

TEST_F(OpenAddressTest, QuitSetsTheFlagAndLogsOnce) {
    App& app = install(true);
    EXPECT_FALSE(app.quitRequested());
    app.quit();
    app.quit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(std::count(world.log().lines().begin(), world.log().lines().end(), "app: quit requested"), 1);
}

TEST(AppSettings, MissingPackageIdentifierIsEmptyWithOneLine) {
    ScratchDir dir;
    dir.write("settings.json", R"({"app": {"privacyPolicy": "https://routefire.example/privacy"}})");
    World world;
    AppOptions o;
    o.headless = true;
    o.builtInSettings = dir.file("settings.json");
    o.userSettings = "";
    App& app = installApp(world, o);
    EXPECT_EQ(app.packageIdentifier(), "");
    EXPECT_EQ(app.storePageAddress(), "");
    // Pages that the settings do not give add no entries to the list.
    EXPECT_EQ(app.allowedAddresses(), std::vector<std::string>{"https://routefire.example/privacy"});
    // Reads the missing identifier once more, to show that repeated reads still leave one line.
    app.packageIdentifier();
    const auto& lines = world.log().lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("no app.packageId") != std::string::npos; }),
              1);
}

TEST(AppSettings, ShippedSettingsNameHttpsPages) {
    // The world points at the shipped content and builtInSettings keeps its default, so this runs
    // on the real settings; headless keeps it from starting a browser.
    World world(WorldOptions{.contentDir = ROUTEFIRE_CONTENT_DIR});
    AppOptions o;
    o.headless = true;
    o.userSettings = "";
    App& app = installApp(world, o);
    for (const std::string& page : {app.privacyPolicyAddress(), app.moreGamesAddress(), app.storePageAddress()}) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(isHttpsAddress(page));
        EXPECT_TRUE(app.openAddress(page));
    }
    EXPECT_TRUE(world.log().contains("app: open " + app.privacyPolicyAddress()));
}

}  // namespace
}  // namespace rf
