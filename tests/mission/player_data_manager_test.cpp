/*
 * Checks a small table of per-level reward, score and starting message, read by row index through
 * a single shared instance.
 */
#include "mission/player_data_manager.hpp"
#include "mission_fixture.hpp"

using mission_test::MissionTest;

namespace {

class PlayerDataTest : public MissionTest {
protected:
    PlayerDataManager* makeTable(const std::string& name) {
        return make<PlayerDataManager>(name, [](PlayerDataManager& p) {
            p.playerData = {{"L1", 100, 1.5f, "go"}, {"L2", 250, 4.0f, "hold"}};
        });
    }
};

TEST_F(PlayerDataTest, ServesTheRowsFieldsAndKeepsTheFirstInstance) {
    PlayerDataManager* first = makeTable("Data");
    PlayerDataManager* second = makeTable("Data2");
    EXPECT_EQ(PlayerDataManager::Instance(), first);
    EXPECT_EQ(std::get<int>(call(*second, "GetTotalReward", {1})), 250);
    EXPECT_EQ(std::get<float>(call(*first, "GetTotalScore", {0})), 1.5f);
    EXPECT_EQ(std::get<std::string>(call(*first, "GetStartingMsg", {1})), "hold");
    // The second table still exists at this point, yet it does not take over the shared slot; the
    // slot simply becomes empty.
    world().destroy(&first->object());
    frame();
    EXPECT_EQ(PlayerDataManager::Instance(), nullptr) << "the slot empties with its object";
}

TEST_F(PlayerDataTest, RowsOutsideTheTableReadDefaults) {
    PlayerDataManager* p = makeTable("Data");
    // The two rows have indexes 0 and 1, so 2 is the first index past the end. Each getter returns
    // the default of its own type.
    EXPECT_EQ(p->GetTotalReward(2), 0);
    EXPECT_EQ(p->GetTotalScore(-1), 0.0f);
    EXPECT_EQ(p->GetStartingMsg(7), "");
    EXPECT_EQ(logCount("PlayerDataManager: level 7 is outside playerData (2 rows)"), 1);
}

}  // namespace
