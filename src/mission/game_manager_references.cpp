/*
 * Copies one component's tag settings into process-wide statics at activation, so other code can
 * read the tags and the player without holding a reference to this component. Each static lives in
 * its own function-local slot, created on first use, and is handed out by reference, so callers
 * can also write to it. Activation must run before the values mean anything to a reader.
 */
#include "mission/game_manager_references.hpp"

#include "core/object.hpp"
#include "core/statics.hpp"
#include "core/world.hpp"

std::string& GameManager_References::_playerTag() {
    static rf::StaticSlot<std::string> slot;
    return slot.get();
}

std::string& GameManager_References::_enemyTag() {
    static rf::StaticSlot<std::string> slot;
    return slot.get();
}

rf::Ref<rf::SceneObject>& GameManager_References::_player() {
    static rf::StaticSlot<rf::Ref<rf::SceneObject>> slot;
    return slot.get();
}

// Empty tags are only logged; they are still published and replace what an earlier component left.
// The player lookup happens once per activation, so an object that gains the tag later is not
// picked up by it.
void GameManager_References::OnActivate() {
    if (playerTag.empty()) world().log().write("Please type in the name of the player tag in the GameManager_Reference");
    if (enemyTag.empty())
        world().log().write("Please type in the name of the enemy tag in the GameManager_Reference");
    _playerTag() = playerTag;
    _enemyTag() = enemyTag;
    // An empty tag clears the published player instead of searching with an empty string.
    _player() = playerTag.empty() ? nullptr : world().findWithTag(playerTag);
}

void GameManager_References::describe(rf::TypeBuilder<GameManager_References>& t) {
    t.field("playerTag", &GameManager_References::playerTag);
    t.field("enemyTag", &GameManager_References::enemyTag);
    // The published statics, readable (and settable) through any instance.
    t.property<std::string>(
        "_playerTag", [](const GameManager_References&) { return _playerTag(); },
        [](GameManager_References&, std::string v) { _playerTag() = std::move(v); });
    // Getter and setter ignore the instance they are given, so a write through one component is
    // seen through all of them.
    t.property<std::string>(
        "_enemyTag", [](const GameManager_References&) { return _enemyTag(); },
        [](GameManager_References&, std::string v) { _enemyTag() = std::move(v); });
    t.property<rf::Ref<rf::SceneObject>>(
        "_player", [](const GameManager_References&) { return _player(); },
        [](GameManager_References&, rf::Ref<rf::SceneObject> v) { _player() = v; });
}
