#include "mission/input_control.hpp"

#include "core/object.hpp"
#include "core/world.hpp"

rf::Sequence InputControl::SetNavMeshAgnetPos(rf::Ref<rf::SceneObject> targetPos) {
    const std::string target = targetPos ? targetPos->path() : std::string("(none)");
    world().log().write("InputControl: route move asked to " + target);
    if (playerLastPos == targetPos.get()) co_return;  // never the same position twice in a row
    world().log().write("InputControl: route move accepted to " + target);
    playerLastPos = targetPos;
    co_await rf::WaitSeconds{1.0f};
    // The NavAgent walk (enable, destination, isAgentMove) follows with the player input.
}

void InputControl::describe(rf::TypeBuilder<InputControl>& t) {
    t.field("playerLastPos", &InputControl::playerLastPos);
    t.field("isAgentMove", &InputControl::isAgentMove);
}
