#pragma once
// InputControl: the bridge between the touch controls and the first-person player package,
// and the walk along the level's route. Only the route-move entry the level director uses
// exists so far: it refuses a repeat of the last target and records the new one; steering
// the NavAgent and the per-frame input record come with the player-input work.

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"

namespace rf {
class SceneObject;
}

class InputControl : public rf::Component {
public:
    // Last route position the player was sent to; cleared by the director when a level opens.
    rf::Ref<rf::SceneObject> playerLastPos;
    // A route move is under way.
    bool isAgentMove = false;

    // Sends the player to a route position (a sequence the caller owns). The same position
    // twice in a row is refused.
    rf::Sequence SetNavMeshAgnetPos(rf::Ref<rf::SceneObject> targetPos);

    // Fields for content and the console.
    static void describe(rf::TypeBuilder<InputControl>& t);
};
