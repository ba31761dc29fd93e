#pragma once
// GameManager_References: publishes the shared player and enemy tags (and the player object)
// for the rest of the game; enemy detection recognises the player by _playerTag(). The
// statics keep the last activated component's values until another one activates.

#include <string>

#include "core/reflection.hpp"
#include "core/ref.hpp"

namespace rf {
class SceneObject;
}

class GameManager_References : public rf::Component {
public:
    // Tag the player carries (scene content).
    std::string playerTag = "Player";
    // Tag every enemy carries (scene content).
    std::string enemyTag = "Enemy";

    // The published player tag, enemy tag and player object (empty until one activates).
    static std::string& _playerTag();
    static std::string& _enemyTag();
    static rf::Ref<rf::SceneObject>& _player();

    // Warns about empty tags, publishes both and finds the player by its tag.
    void OnActivate() override;

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<GameManager_References>& t);
};
