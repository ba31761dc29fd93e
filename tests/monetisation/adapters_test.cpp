/*
 * Drives the Audience Network, AdMob and Unity Ads adapters, and the manager above them, against
 * simulated networks in a World without a level. A test adds the adapters it needs, steps frames
 * until loads and delays have run out, then shows a video and ends it with endShown() as a player
 * would. The outcome is read from the wallet, the networks' counts of started loads and the
 * World's log. The wallet and the manager exist before any adapter starts, and simulated time
 * passes only inside run().
 */
#include <gtest/gtest.h>

#include "core/world.hpp"
#include "economy/economy_types.hpp"
#include "economy/store_manager.hpp"
#include "monetisation/facebook_mobile_ads.hpp"
#include "monetisation/google_mobile_ads.hpp"
#include "monetisation/monetisation_types.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"
#include "monetisation/unity_mobile_ads.hpp"
#include "platform/ads/ads.hpp"

namespace {

// A bare World with the simulated networks (loads take 0.5 s and fill), a wallet and the
// mediation manager; the adapters are added by each test.
class AdaptersTest : public ::testing::Test {
protected:
    AdaptersTest() {
        registerEconomyTypes(rf::TypeRegistry::global());
        registerMonetisationTypes(rf::TypeRegistry::global());
        nlohmann::json s = nlohmann::json::object();
        // With a latency of 0.5 s and a fill rate of 1.0, a load started now has succeeded after
        // run(0.6f), the wait the tests use.
        for (const char* n : rf::Ads::kNetworkNames) s[n] = {{"loadSeconds", 0.5}, {"fillRate", 1.0}};
        ads = &rf::installAds(world, s);
        wallet = add<StoreManager>("StoreManager", [](StoreManager&) {});
        manager = add<UltimatePluginManager>("UltimatePluginManager", [](UltimatePluginManager&) {});
    }
    template <class T, class F>
    T* add(const std::string& name, F&& setup) {
        rf::SceneObject* o = world.createObject(name);
        // The object stays inactive while setup writes the fields, so the component first becomes
        // active with its final settings. Set afterwards, a flag such as hasRewardedVideo would
        // come too late to stop a load at start.
        o->setActive(false);
        T* t = o->addComponent<T>();
        setup(*t);
        o->setActive(true);
        return t;
    }
    void run(float seconds) {
        // Steps whole frames of 1/60 s. The small margin absorbs rounding in t, so run(0.1f) is
        // six frames and not seven.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) world.step(1.0f / 60.0f);
    }
    // Counts loads when they start, so a test sees the number rise before any result has arrived.
    std::uint64_t loads(rf::Ads::Network n) { return ads->network(n).loadsStarted(); }
    int logged(const std::string& part) {
        int n = 0;
        // Adds one for each line that contains the text, however often the text occurs in that
        // line.
        for (const std::string& l : world.log().lines()) n += l.find(part) != std::string::npos;
        return n;
    }

    // The Audience Network adapter loading nothing at start.
    Facebook_MobileAds* quietFacebook() {
        return add<Facebook_MobileAds>("Facebook_MobileAds", [](Facebook_MobileAds& f) {
            f.hasInsterstitial = false;
            f.hasRewardedVideo = false;
        });
    }

    rf::World world;
    rf::Ads* ads = nullptr;
    StoreManager* wallet = nullptr;
    UltimatePluginManager* manager = nullptr;
};

TEST_F(AdaptersTest, AudienceNetworkChecksBeforeTheFirstLoadEachStartALoad) {
    Facebook_MobileAds* fb = quietFacebook();
    run(0.1f);
    EXPECT_EQ(loads(rf::Ads::AudienceNetwork), 0u);
    // Each check finds nothing loaded, answers false and starts a load of its own, even while an
    // earlier one is in flight. Three checks in one frame therefore make three loads.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(fb->HasInsterstitial());
    EXPECT_EQ(loads(rf::Ads::AudienceNetwork), 3u);
    run(0.6f);
    EXPECT_TRUE(fb->HasInsterstitial());
    EXPECT_EQ(loads(rf::Ads::AudienceNetwork), 3u) << "a loaded interstitial starts nothing";
}

// On the test's clock the first request comes at 0.1 s and would be due at 2.1 s. The second comes
// at 1.1 s and moves the reload to 3.1 s, so the count is still 0 at 3.0 s and has risen by 3.2 s.
TEST_F(AdaptersTest, TwoDelayedReloadsWithinTwoSecondsReloadOnceTwoSecondsAfterTheSecond) {
    quietFacebook();
    run(0.1f);
    manager->LoadFBAdWithDelay("Video");
    run(1.0f);
    manager->LoadFBAdWithDelay("Video");
    run(1.9f);
    EXPECT_EQ(loads(rf::Ads::AudienceNetwork), 0u) << "the first wait was restarted";
    run(0.2f);
    // The check starts one load and, answering false, the reload starts another.
    EXPECT_EQ(loads(rf::Ads::AudienceNetwork), 2u);
    // Long enough for a leftover first wait to fire as well, which would raise the count above 2.
    run(3.0f);
    EXPECT_EQ(loads(rf::Ads::AudienceNetwork), 2u);
    manager->LoadFBAdWithDelay("Banner");  // not a reload type: nothing
    run(2.5f);
    EXPECT_EQ(loads(rf::Ads::AudienceNetwork), 2u);
}

TEST_F(AdaptersTest, TheDelayedReloadWaitsRealTimeThroughAPause) {
    quietFacebook();
    run(0.1f);
    // At time scale 0 a wait counted in game time would never end. The two loads after 2.1 s show
    // that the delay runs on unscaled time.
    world.setTimeScale(0.0f);
    manager->LoadFBAdWithDelay("RewardedVideo");
    run(2.1f);
    EXPECT_EQ(loads(rf::Ads::AudienceNetwork), 2u);
}

// The first video sets the completed state and pays 200. If that state lasted into the second
// show, closing the second one early would pay another 200.
TEST_F(AdaptersTest, AnAudienceNetworkVideoClosedEarlyAfterACompletedOnePaysNothing) {
    Facebook_MobileAds* fb = quietFacebook();
    fb->LoadRewardedVideo();
    run(0.6f);
    const int cash = wallet->GetTotalCoins();
    fb->ShowRewardedVideo("FreeCash");
    ads->endShown(rf::AdEnding::Finish);
    run(0.1f);
    EXPECT_EQ(wallet->GetTotalCoins(), cash + 200);
    EXPECT_EQ(logged("Rewarded video ad completed"), 1);
    run(4.6f);  // reload 2 s after the close, loaded 0.5 s later
    ASSERT_TRUE(fb->isLoadedRewarded);
    fb->ShowRewardedVideo("FreeCash");
    ads->endShown(rf::AdEnding::Close);
    run(0.1f);
    EXPECT_EQ(wallet->GetTotalCoins(), cash + 200) << "nothing more for an early close";
    EXPECT_FALSE(fb->isVideoCompleted);
}

TEST_F(AdaptersTest, AnAdMobVideoClosedBeforeItsRewardPaysNothingAndLoadsAgain) {
    Google_MobileAds* g = add<Google_MobileAds>("Google_MobileAds", [](Google_MobileAds&) {});
    run(0.6f);
    ASSERT_TRUE(g->IsRewardedVideoAdLoaded());
    // Taken after the start-up loads, so the difference below is only the reload that follows the
    // close.
    const std::uint64_t before = loads(rf::Ads::AdMob);
    const int cash = wallet->GetTotalCoins();
    g->ShowAdmobRewardedVideo("FreeCash");
    EXPECT_EQ(g->rewardType, "FreeCash");
    ads->endShown(rf::AdEnding::Close);
    run(0.1f);
    EXPECT_EQ(wallet->GetTotalCoins(), cash);
    // The reload has started but cannot have finished: 0.1 s is less than the 0.5 s latency.
    EXPECT_EQ(loads(rf::Ads::AdMob), before + 1);
    EXPECT_EQ(logged("HandleRewardBasedVideoClosed event received"), 1);
    EXPECT_EQ(logged("HandleRewardBasedVideoRewarded"), 0);
}

TEST_F(AdaptersTest, TheAdMobBannerIsCreatedOnceAndOnlyWhenEnabled) {
    Google_MobileAds* g = add<Google_MobileAds>("Google_MobileAds", [](Google_MobileAds&) {});
    // Counted once the adapter is active, so ads it created at its own start are not taken for the
    // banner.
    const std::size_t ads0 = ads->network(rf::Ads::AdMob).liveAds();
    g->ShowBanner();
    g->ShowBanner();
    EXPECT_TRUE(g->hasBannerView());
    EXPECT_EQ(ads->network(rf::Ads::AdMob).liveAds(), ads0 + 1);
    // The existing banner has to go first, or hasBannerView() would stay true from the earlier
    // calls and say nothing about hasBanner.
    g->DestroyAdmobBanner();
    g->hasBanner = false;
    g->ShowBanner();
    EXPECT_FALSE(g->hasBannerView());
}

TEST_F(AdaptersTest, AFailingAdMobClientIsDroppedAndAnswersFalse) {
    Google_MobileAds* g = add<Google_MobileAds>("Google_MobileAds", [](Google_MobileAds&) {});
    run(0.6f);
    // Switched only after a normal start, so the adapter already holds its ads when the client
    // calls begin to throw. It has to catch the error, answer false and add no line to the log.
    ads->network(rf::Ads::AdMob).setScript(rf::AdScript::Fail);
    const std::size_t lines = world.log().lines().size();
    EXPECT_FALSE(g->IsInterstisialsAdLoaded());
    EXPECT_FALSE(g->IsRewardedVideoAdLoaded());
    EXPECT_NO_THROW(g->ShowAdmobAd());
    EXPECT_NO_THROW(g->ShowBanner());
    EXPECT_EQ(world.log().lines().size(), lines) << "dropped without a word";
}

TEST_F(AdaptersTest, ADuplicateUnityAdapterDoesNotInitialiseTheNetwork) {
    add<Unity_MobileAds>("Unity_MobileAds", [](Unity_MobileAds& u) { u.UnityAdsID = ""; });
    // This second adapter does carry an identifier, so if its start reached the network,
    // isInitialized() would be true below.
    Unity_MobileAds* dup = add<Unity_MobileAds>("Unity_MobileAds", [](Unity_MobileAds& u) { u.UnityAdsID = "3417205"; });
    (void)dup;
    run(0.6f);
    EXPECT_FALSE(ads->unityAds().isInitialized()) << "only the first adapter initialises (it had no identifier)";
    EXPECT_FALSE(Unity_MobileAds::Instance()->isUnityAdLoaded());
}

TEST_F(AdaptersTest, AUnityVideoSkippedPaysNothingAndFinishedPaysOnce) {
    Unity_MobileAds* u = add<Unity_MobileAds>("Unity_MobileAds", [](Unity_MobileAds& x) { x.UnityAdsID = "3417205"; });
    run(0.6f);
    ASSERT_TRUE(u->isUnityRewardedVideoLoaded());
    const int grenades = wallet->GetGrenadeCount();
    u->ShowUnityRewardedVideo("Grenade");
    ads->endShown(rf::AdEnding::Skip);
    run(0.1f);
    EXPECT_EQ(wallet->GetGrenadeCount(), grenades);
    EXPECT_EQ(logged("The ad was skipped before reaching the end."), 1);
    // The skipped show used up the loaded video, so the placement needs its 0.5 s again before the
    // second show.
    run(0.6f);
    u->ShowUnityRewardedVideo("Grenade");
    ads->endShown(rf::AdEnding::Finish);
    run(0.5f);
    // The total covers both shows: nothing for the skip and 2 grenades for the finished video.
    EXPECT_EQ(wallet->GetGrenadeCount(), grenades + 2);
}

TEST_F(AdaptersTest, NoRewardedVideoAnywhereAnswersFalseAndStartsLoads) {
    // Scripted before the adapters exist, so their start-up loads come back empty too.
    for (const char* n : rf::Ads::kNetworkNames) ads->network(n)->setScript(rf::AdScript::NoFill);
    add<Google_MobileAds>("Google_MobileAds", [](Google_MobileAds&) {});
    quietFacebook();
    add<Unity_MobileAds>("Unity_MobileAds", [](Unity_MobileAds& x) { x.UnityAdsID = "3417205"; });
    // Lets the start-up loads fail first, so the counts taken next include them and the later rise
    // comes from the four questions alone.
    run(0.6f);
    const std::uint64_t admob = loads(rf::Ads::AdMob), fb = loads(rf::Ads::AudienceNetwork);
    // Each question starts one load on AdMob and one on the Audience Network, hence 4 more on
    // each. Unity is left out of the count because its client loads placements by itself.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(manager->isAnyRewardedVideoAvailable("FreeCash"));
    EXPECT_EQ(loads(rf::Ads::AdMob), admob + 4);
    EXPECT_EQ(loads(rf::Ads::AudienceNetwork), fb + 4);
    // Asking about availability must not put an ad on screen.
    EXPECT_FALSE(ads->shown().has_value());
}

}  // namespace
