/*
 * Serves a table of per-level rows and keeps a reference to the first instance created. The
 * getters all go through one bounds-checked row lookup and turn a missing row into 0 or an empty
 * string.
 */
#include "mission/player_data_manager.hpp"

#include "core/object.hpp"
#include "core/statics.hpp"
#include "core/world.hpp"

namespace {
// Returned by reference, so the same function serves for reading the slot and for assigning it.
rf::Ref<PlayerDataManager>& instanceSlot() {
    static rf::StaticSlot<rf::Ref<PlayerDataManager>> slot;
    return slot.get();
}
}  // namespace

void PlayerDataManager::PlayerData::describe(rf::TypeBuilder<PlayerData>& t) {
    t.field("leveNo", &PlayerData::leveNo);
    t.field("TotalReward", &PlayerData::TotalReward);
    t.field("TotalScore", &PlayerData::TotalScore);
    t.field("MSG", &PlayerData::MSG);
}

PlayerDataManager* PlayerDataManager::Instance() { return instanceSlot().get(); }

// A later instance leaves a filled slot alone and is not destroyed; it keeps working on its own
// table.
void PlayerDataManager::OnCreate() {
    if (!instanceSlot()) instanceSlot() = rf::Ref<PlayerDataManager>(this);
}

// The pointer refers into playerData, so use it before the table changes. With 3 rows, levels 0 to
// 2 are found, while 3 and -1 log and return nullptr.
const PlayerDataManager::PlayerData* PlayerDataManager::row(int levelNO) {
    if (levelNO >= 0 && static_cast<std::size_t>(levelNO) < playerData.size()) return &playerData[levelNO];
    world().log().write("PlayerDataManager: level " + std::to_string(levelNO) + " is outside playerData (" +
                        std::to_string(playerData.size()) + " rows); reading the default");
    return nullptr;
}

int PlayerDataManager::GetTotalReward(int levelNO) {
    const PlayerData* r = row(levelNO);
    return r ? r->TotalReward : 0;
}

float PlayerDataManager::GetTotalScore(int levelNO) {
    const PlayerData* r = row(levelNO);
    return r ? r->TotalScore : 0.0f;
}

std::string PlayerDataManager::GetStartingMsg(int levelNO) {
    const PlayerData* r = row(levelNO);
    return r ? r->MSG : "";
}

void PlayerDataManager::describe(rf::TypeBuilder<PlayerDataManager>& t) {
    t.field("playerData", &PlayerDataManager::playerData);
    t.method("GetTotalReward", &PlayerDataManager::GetTotalReward);
    t.method("GetTotalScore", &PlayerDataManager::GetTotalScore);
    t.method("GetStartingMsg", &PlayerDataManager::GetStartingMsg);
}
