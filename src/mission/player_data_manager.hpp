#pragma once
// PlayerDataManager: a second per-level table of the gameplay scene that no other part of
// the game reads. A plain scene component; Instance is the first one created.
// A level number outside playerData reads as 0 or "" with one log line.

#include <string>
#include <vector>

#include "core/component.hpp"
#include "core/reflection.hpp"

class PlayerDataManager : public rf::Component {
public:
    // One row of the table (scene content).
    struct PlayerData {
        std::string leveNo;     // level label
        int TotalReward = 0;    // reward of the level
        float TotalScore = 0;   // score of the level
        std::string MSG;        // starting message of the level
        // Record fields for content.
        static void describe(rf::TypeBuilder<PlayerData>& t);
    };

    // The table, indexed by level number.
    std::vector<PlayerData> playerData;

    // The first PlayerDataManager created in this World (empty once it is destroyed).
    static PlayerDataManager* Instance();

    // Takes the Instance slot when it is empty.
    void OnCreate() override;

    // TotalReward of playerData[levelNO].
    int GetTotalReward(int levelNO);
    // TotalScore of playerData[levelNO].
    float GetTotalScore(int levelNO);
    // MSG of playerData[levelNO].
    std::string GetStartingMsg(int levelNO);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<PlayerDataManager>& t);

private:
    // The row, or nullptr with a log line when levelNO is outside the table.
    const PlayerData* row(int levelNO);
};
