/*
 * Tests the simulated ads service: load latency, callback order, scripted failures, fill rates and
 * the checks on its settings. A typical test initialises a client, creates an ad, attaches
 * callbacks and starts a load, then steps the World, because load results are delivered by frames
 * and not inside the call. The fixture's callbacks write their names to one shared list, which
 * shows both what was reported and in which order. Tests that need other network settings build a
 * second World and step that one themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world.hpp"
#include "platform/ads/ads.hpp"

namespace rf {
namespace {

// A world with the ads service; every network loads in 0.5 s and fills unless scripted.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        nlohmann::json s = nlohmann::json::object();
        for (const char* n : Ads::kNetworkNames) s[n] = {{"loadSeconds", 0.5}, {"fillRate", 1.0}};
        ads = &installAds(world, s);
    }
    void run(float seconds) {
        // Steps frames of 1/60 s. The margin keeps rounding in t from adding a frame at the end.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) world.step(1.0f / 60.0f);
    }
    // Callbacks that append their name to `events`.
    AdCallbacks recorder() {
        // The callbacks capture the fixture and not a World, so ads in a test's own second World
        // can record into the same list.
        AdCallbacks c;
        c.loaded = [this] { events.push_back("loaded"); };
        c.failedToLoad = [this](const std::string& m) { events.push_back("failed " + m); };
        c.opened = [this] { events.push_back("opened"); };
        c.completed = [this] { events.push_back("completed"); };
        c.rewarded = [this](double, const std::string&) { events.push_back("rewarded"); };
        c.closed = [this] { events.push_back("closed"); };
        return c;
    }

    World world;
    Ads* ads = nullptr;
    std::vector<std::string> events;
};

TEST_F(AdsTest, ALoadReportsOnlyAfterItsLatencyOnALaterFrame) {
    AdMobClient& c = ads->admob();
    c.initialize("app");
    const AdHandle h = c.createInterstitial("unit");
    c.subscribe(h, recorder());
    c.load(h, AdRequest{});
    EXPECT_TRUE(events.empty()) << "nothing is reported inside the call";
    // 0.4 s is short of the 0.5 s latency, and the next 0.2 s carries the clock past it.
    run(0.4f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(c.isLoaded(h));
    run(0.2f);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(c.isLoaded(h));
}

// One way to end a shown ad and the callbacks that must follow. A rewarded video run to its finish
// gives completed, rewarded and closed; a close or a skip gives closed alone.
struct EndingCase {
    AdKind kind;
    AdEnding ending;
    std::vector<std::string> events;  // after "loaded", "opened"
};

class AdEndings : public AdsTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(AdEndings, ReportTheirCallbacksInOrder) {
    const EndingCase& e = GetParam();
    AudienceNetworkClient& c = ads->audienceNetwork();
    c.initialize();
    const AdHandle h = e.kind == AdKind::RewardedVideo ? c.createRewardedVideo("p") : c.createInterstitial("p");
    c.setCallbacks(h, recorder());
    c.load(h);
    run(0.6f);
    c.show(h);
    // Lets the opened callback arrive before the ad is ended.
    run(0.1f);
    ASSERT_TRUE(ads->shown().has_value());
    ASSERT_TRUE(ads->endShown(e.ending));
    EXPECT_FALSE(ads->shown().has_value());
    run(0.1f);
    // Every case shares these two events, so the table lists only what the ending adds.
    std::vector<std::string> want{"loaded", "opened"};
    want.insert(want.end(), e.events.begin(), e.events.end());
    EXPECT_EQ(events, want);
    EXPECT_FALSE(ads->endShown(e.ending)) << "nothing is left on screen";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AdEndings,
    ::testing::Values(EndingCase{AdKind::RewardedVideo, AdEnding::Finish, {"completed", "rewarded", "closed"}},
                      EndingCase{AdKind::RewardedVideo, AdEnding::Close, {"closed"}},
                      EndingCase{AdKind::RewardedVideo, AdEnding::Skip, {"closed"}},
                      EndingCase{AdKind::Interstitial, AdEnding::Finish, {"closed"}}));

// A network script and the message a load must fail with under it.
struct ScriptCase {
    AdScript script;
    const char* failure;  // "" : fills
};

class AdScripts : public AdsTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(AdScripts, DecideHowALoadInFlightEnds) {
    AdMobClient& c = ads->admob();
    c.initialize("app");
    const AdHandle h = c.createInterstitial("unit");
    c.subscribe(h, recorder());
    c.load(h, AdRequest{});
    // Set while the load is already under way, so the outcome must be decided when the load ends
    // and not when it starts. Setting Fail earlier would make the client calls themselves throw.
    ads->network(Ads::AdMob).setScript(GetParam().script);
    run(0.6f);
    const std::string failure = GetParam().failure;
    ASSERT_EQ(events.size(), 1u);
    // Auto follows the configured fill rate, which is 1.0 here, so it must report loaded just as
    // Fill does.
    EXPECT_EQ(events[0], failure.empty() ? "loaded" : "failed " + failure);
}

INSTANTIATE_TEST_SUITE_P(Scripts, AdScripts,
                         ::testing::Values(ScriptCase{AdScript::Fill, ""}, ScriptCase{AdScript::Auto, ""},
                                           ScriptCase{AdScript::NoFill, "No fill"},
                                           ScriptCase{AdScript::Fail, "internal error"}));

TEST_F(AdsTest, AFailingNetworkThrowsFromEveryClientCall) {
    ads->network(Ads::AudienceNetwork).setScript(AdScript::Fail);
    AudienceNetworkClient& c = ads->audienceNetwork();
    EXPECT_THROW(c.initialize(), AdClientError);
    EXPECT_THROW(c.createInterstitial("p"), AdClientError);
    // The failure lasts only as long as the script: the same client works again once it is back on
    // Auto.
    ads->network(Ads::AudienceNetwork).setScript(AdScript::Auto);
    EXPECT_NO_THROW(c.initialize());
}

TEST_F(AdsTest, ANetworkThatCannotInitialiseLogsOnceAndItsLoadsFail) {
    // Uses its own World because the fixture's networks are already installed with settings that
    // do initialise.
    nlohmann::json s = {{"AdMob", {{"initialises", false}, {"loadSeconds", 0.5}}}};
    World other;
    Ads& a = installAds(other, s);
    AdMobClient& c = a.admob();
    // Only initialize() throws in this state. Creating and loading an ad still go through, and the
    // failure comes later through the callback.
    EXPECT_THROW(c.initialize("app"), AdClientError);
    const AdHandle h = c.createInterstitial("unit");
    c.subscribe(h, recorder());
    c.load(h, AdRequest{});
    // 40 frames are about 0.67 s, enough for the 0.5 s latency to pass and the failure to be
    // delivered.
    for (int i = 0; i < 40; ++i) other.step(1.0f / 60.0f);
    EXPECT_EQ(events, std::vector<std::string>{"failed network not initialised"});
    int lines = 0;
    for (const std::string& l : other.log().lines()) lines += l.find("failed to initialise") != std::string::npos;
    // The failed initialisation and the failed load together leave a single line in the log.
    EXPECT_EQ(lines, 1);
}

TEST_F(AdsTest, ADestroyedAdReportsNothingMore) {
    AdMobClient& c = ads->admob();
    c.initialize("app");
    const AdHandle h = c.createInterstitial("unit");
    c.subscribe(h, recorder());
    c.load(h, AdRequest{});
    // Destroys the ad with its load still in flight. Twice the latency then passes without a
    // callback, and the old handle can still be asked and answers false.
    c.destroy(h);
    run(1.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(c.isLoaded(h));
}

TEST_F(AdsTest, AHandlerThatDestroysItsOwnAdOnCloseIsSafe) {
    AudienceNetworkClient& c = ads->audienceNetwork();
    c.initialize();
    const AdHandle h = c.createRewardedVideo("p");
    AdCallbacks cb = recorder();
    // Replaces the recorder's closed callback, so it has to add the event itself before it
    // disposes of the ad that is calling it. The captured client and handle outlive the last frame
    // that can run it.
    cb.closed = [&] {
        events.push_back("closed");
        c.dispose(h);
    };
    c.setCallbacks(h, cb);
    c.load(h);
    run(0.6f);
    c.show(h);
    // Ended with no frame in between, yet opened must still be reported before completed.
    ads->endShown(AdEnding::Finish);
    run(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opened", "completed", "rewarded", "closed"}));
    EXPECT_FALSE(c.isValid(h));
}

TEST_F(AdsTest, UnityLoadsItsPlacementsItselfAndReloadsAfterAShow) {
    UnityAdsClient& c = ads->unityAds();
    EXPECT_FALSE(c.isReady("rewardedVideo"));
    c.initialize("1234567", false);
    // Initialising starts the placements' loads but does not finish them, so nothing is ready in
    // the same frame.
    EXPECT_FALSE(c.isReady("rewardedVideo"));
    run(0.6f);
    EXPECT_TRUE(c.isReady());
    EXPECT_TRUE(c.isReady("rewardedVideo"));
    EXPECT_FALSE(c.isReady("banner")) << "an unknown placement is never ready";
    std::vector<ShowResult> results;
    c.show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    EXPECT_FALSE(c.isReady("rewardedVideo")) << "on screen";
    ads->endShown(AdEnding::Skip);
    run(0.1f);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
    // No load is requested here; the client starts the next one itself once the show is over.
    run(0.6f);
    EXPECT_TRUE(c.isReady("rewardedVideo")) << "loaded again after the show";
    c.show("nothing", [&](ShowResult r) { results.push_back(r); });
    // A placement that does not exist fails inside the call, so the result is there without
    // another frame.
    EXPECT_EQ(results.back(), ShowResult::Failed);
}

// The ad is never ended by hand. Ten frames (0.17 s) cover the 0.1 s load, 50 more (0.83 s) stay
// short of the 1.0 s show, and a last 20 bring it to 1.17 s, when the configured ending reports
// Finished.
TEST_F(AdsTest, AShownAdEndsByItselfAfterShowSeconds) {
    World other;
    Ads& a = installAds(other, {{"UnityAds", {{"loadSeconds", 0.1}, {"showSeconds", 1.0}, {"ending", "finish"}}}});
    a.unityAds().initialize("1234567", false);
    for (int i = 0; i < 10; ++i) other.step(1.0f / 60.0f);
    std::vector<ShowResult> results;
    a.unityAds().show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    for (int i = 0; i < 50; ++i) other.step(1.0f / 60.0f);
    EXPECT_TRUE(results.empty());
    for (int i = 0; i < 20; ++i) other.step(1.0f / 60.0f);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
}

TEST_F(AdsTest, AFillRateFillsAboutItsShare) {
    World other;
    Ads& a = installAds(other, {{"AdMob", {{"loadSeconds", 0.0}, {"fillRate", 0.25}}}});
    AdMobClient& c = a.admob();
    c.initialize("app");
    int filled = 0, failed = 0;
    AdCallbacks cb;
    cb.loaded = [&] { ++filled; };
    cb.failedToLoad = [&](const std::string&) { ++failed; };
    const AdHandle h = c.createInterstitial("unit");
    c.subscribe(h, cb);
    // One load per frame: even with no latency a result needs a step to be delivered, and the 400
    // loads must give exactly 400 results.
    for (int i = 0; i < 400; ++i) {
        c.load(h, AdRequest{});
        other.step(1.0f / 60.0f);
    }
    EXPECT_EQ(filled + failed, 400);
    // A rate of 0.25 predicts 100 fills with a standard deviation of about 8.7. The bounds lie 40
    // away on either side, which leaves room for chance but not for a wrong rate.
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

// Settings text and a part of the one error it must cause.
struct SettingsCase {
    const char* json;
    const char* error;  // "" : clean
};

class AdsSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(AdsSettings, AreChecked) {
    LoadContext ctx("settings.json");
    checkAdsSettings(nlohmann::json::parse(GetParam().json), ctx);
    const std::string want = GetParam().error;
    if (want.empty()) {
        EXPECT_TRUE(ctx.errors().empty()) << ctx.errors().front();
        return;
    }
    // Exactly one error, so a bad value must not set off further messages about the same setting.
    ASSERT_EQ(ctx.errors().size(), 1u);
    EXPECT_NE(ctx.errors()[0].find(want), std::string::npos) << ctx.errors()[0];
}

// The first two cases are valid and each of the others breaks one rule. An AdMob application
// identifier joins its two numbers with a tilde and an ad-unit identifier with a slash, so the
// same digits with the wrong separator are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdsSettings,
    ::testing::Values(
        SettingsCase{R"({"seed": 3, "UnityAds": {"initialises": false, "loadSeconds": 0, "fillRate": 1, "showSeconds": 5, "ending": "skip"}})", ""},
        SettingsCase{R"({"AdMob": {"appId": "ca-app-pub-1234567890123456~1234567890",
                                   "bannerId": "ca-app-pub-1234567890123456/1234567890"}})", ""},
        SettingsCase{R"({"AdMob": {"appId": "ca-app-pub-1234567890123456/1234567890"}})", "application identifier"},
        SettingsCase{R"({"AdMob": {"interstitialId": "ca-app-pub-123/1"}})", "ad-unit identifier"},
        SettingsCase{R"({"UnityAds": {"appId": "ca-app-pub-1234567890123456~1234567890"}})", "only AdMob"},
        SettingsCase{R"({"AdMob": {"fillRate": 1.5}})", "from 0 to 1"},
        SettingsCase{R"({"AdMob": {"loadSeconds": -1}})", "0 or more"},
        SettingsCase{R"({"AdMob": {"ending": "quit"}})", "\"finish\", \"close\" or \"skip\""},
        SettingsCase{R"({"Chartboost": {}})", "unknown member \"Chartboost\""},
        SettingsCase{R"({"AdMob": {"fill": 1}})", "unknown member \"fill\""},
        SettingsCase{R"({"seed": -2})", "whole number"},
        SettingsCase{R"([1])", "expected an object"}));

}  // namespace
}  // namespace rf
