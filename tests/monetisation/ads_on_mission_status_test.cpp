/*
 * Checks which ad networks a mission end chooses and in what order, how often a loading level asks
 * for an ad, and what a watched reward video pays. The order tables are tested as plain functions
 * of the level number. The other tests set up a level through the HUD fixture, call the static
 * entry points, and read back the last order and the counter or count the CustomAdsURL objects in
 * the World.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "monetisation/ads_on_mission_status.hpp"
#include "monetisation/custom_ads_url.hpp"
#include "ui/ui_fixture.hpp"

namespace {

using Options = std::vector<std::string>;

// The orders expected for one level number. A network may appear twice, as AdMob does for level 2,
// so the lists are compared whole and in sequence.
struct TableCase {
    int levelNo;
    Options completed;
    Options failed;
};

class MissionStatusTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(MissionStatusTables, GiveEachLevelItsNetworkOrder) {
    const TableCase& c = GetParam();
    EXPECT_EQ(AdsOnMissionStatus::completedOptions(c.levelNo), c.completed) << c.levelNo;
    EXPECT_EQ(AdsOnMissionStatus::failedOptions(c.levelNo), c.failed) << c.levelNo;
}

// An empty list means the random order.
INSTANTIATE_TEST_SUITE_P(
    Table, MissionStatusTables,
    ::testing::Values(TableCase{0, {}, {}}, TableCase{1, {"UnityAd", "AdMob", "CB"}, {"CB", "AdMob", "UnityAd"}},
                      TableCase{2, {"AdMob", "UnityAd", "AdMob"}, {"AdMob", "UnityAd", "CB"}},
                      TableCase{3, {"UnityAd", "CB", "AdMob"}, {"UnityAd", "CB", "UnityAd"}},
                      TableCase{4, {"CB", "UnityAd", "AdMob"}, {}}, TableCase{5, {"AdMob", "UnityAd", "CB"}, {"UnityAd", "AdMob", "CB"}},
                      TableCase{6, {}, {"CB", "AdMob", "CB"}}, TableCase{7, {"UnityAd", "CB", "AdMob"}, {}},
                      TableCase{13, {"UnityAd", "AdMob", "CB"}, {"UnityAd", "CB", "AdMob"}},
                      TableCase{19, {"UnityAd", "AdMob", "CB"}, {"CB", "AdMob", "UnityAd"}},
                      TableCase{20, {}, {}}, TableCase{-1, {}, {}}));

class MissionStatusAds : public ui_test::HudTest {};

TEST_F(MissionStatusAds, WithNoNetworkLoadedEveryMissionEndShowsOneHouseAd) {
    // A failed ASSERT inside setUpLevel() only leaves that function. This wrapper ends the test as
    // well, before it uses a level that was not built.
    ASSERT_NO_FATAL_FAILURE(setUpLevel());
    AdsOnMissionStatus::AdOnMissionComplete(2);
    EXPECT_EQ(AdsOnMissionStatus::lastOptions(), (Options{"AdMob", "UnityAd", "AdMob"}));
    EXPECT_TRUE(AdsOnMissionStatus::isSelectedAdShown());
    step();
    EXPECT_EQ(w().findObjectsOfType<CustomAdsURL>().size(), 1u);
    // The draw is random, so the test accepts any of the three orders and does not depend on a
    // seed.
    AdsOnMissionStatus::AdOnMissionFailed(4);  // outside the table: one of the three orders
    const Options& drawn = AdsOnMissionStatus::lastOptions();
    const std::vector<Options> orders{{"CB", "UnityAd", "AdMob"}, {"AdMob", "CB", "UnityAd"}, {"UnityAd", "AdMob", "CB"}};
    EXPECT_NE(std::find(orders.begin(), orders.end(), drawn), orders.end());
    step();
    // The house ad from the completed mission is still there, so the second mission end brings the
    // count to 2.
    EXPECT_EQ(w().findObjectsOfType<CustomAdsURL>().size(), 2u);
}

TEST_F(MissionStatusAds, TheLoadingAdAsksOnTheFirstAndEverySecondStart) {
    ASSERT_NO_FATAL_FAILURE(setUpLevel());
    // The counter flips between 0 and 1, and a start that leaves it at 0 is one that asked: starts
    // 1, 3 and 5 here.
    const int expected[] = {0, 1, 0, 1, 0};  // counter after each start: asked, not, asked, ...
    for (int start = 0; start < 5; ++start) {
        AdsOnMissionStatus::LevelLoadingAd();
        EXPECT_EQ(AdsOnMissionStatus::loadingAdCounter(), expected[start]) << "start " << start + 1;
    }
}

TEST_F(MissionStatusAds, AWatchedMedikitVideoPaysOneAndRefreshesAResultScreenAndTheHud) {
    ASSERT_NO_FATAL_FAILURE(setUpLevel());
    hud->startSequence(hud->LevelFailed());
    // Gives the failure sequence time to bring up its result screen, which the reward has to
    // refresh.
    runFor(1.6f);
    ASSERT_NE(screen(), nullptr);
    const int before = wallet->GetMediKit();
    // Calls the completion handler directly, so no network or loaded video is needed to test the
    // payment.
    ads->OnVideoComplete("MediKit");
    EXPECT_EQ(wallet->GetMediKit(), before + 1);
    EXPECT_EQ(medikits->text, std::to_string(before + 1));
    EXPECT_TRUE(screen()->ShowRewardPopUp->activeInHierarchy());
}

}  // namespace
