#pragma once
// BotPlayer: plays a level of the gameplay scene the way a player does, through the input
// package's names ("Mouse X", "Mouse Y", "Fire", "Reload", "Grenade") and taps on the HUD's
// buttons (tap to play, medikit, the rocket launcher's button, the route arrow) and on the
// buttons of a hint panel that holds the game. It sits on
// the player object and reads only what a player sees: the view, the health, the counts on
// the HUD and the enemies in sight.
//
// Skill (0..1) sets how it plays: the time it takes to react to a new enemy, how fast it
// turns the view, how far its aim wanders and how patient it is with the trigger. At 0 it
// cannot turn at all; at 1 it reacts in about a quarter of a second and turns 360 deg/s.
// Every random draw comes from the World's seeded random, so a seed replays the same level.
//
// It also keeps the figures of the level a summary needs: shots fired, hits on enemies and
// damage taken.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/kept_lookup.hpp"
#include "core/math.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"

namespace rf {
class SceneObject;
class FpsPlayer;
class Input;
}  // namespace rf
class Enemy_Health;
class InGameController;
class Enemy_VahicleController;

class BotPlayer : public rf::Component {
public:
    // How well it plays, 0..1 (values outside are clamped).
    float skill = 1.0f;

    // Figures of the level so far.
    int shots() const { return shots_; }
    int hits() const { return hits_; }
    float damageTaken() const { return damageTaken_; }

    // Reads the starting health and sets the first reaction delay.
    void OnBegin() override;
    // One look at the screen and one set of inputs.
    void OnTick() override;
    // Lets go of every input it holds.
    void OnDeactivate() override;

    // Fields for content and the console.
    static void describe(rf::TypeBuilder<BotPlayer>& t);

private:
    struct Target {
        rf::SceneObject* object = nullptr;
        rf::Vec3 aimPoint{0.0f};
        float distance = 0.0f;
        bool vehicle = false;
    };

    float clampedSkill() const;
    bool tapIfActive(const char* path);
    bool tapShownHint();
    void countFigures(rf::FpsPlayer& player);
    void collectFigures(const rf::SceneObject& o);
    bool findTarget(rf::FpsPlayer& player, Target& out, int& enemiesNearTarget);
    bool visible(rf::FpsPlayer& player, const rf::Vec3& from, const rf::Vec3& to, rf::SceneObject* target) const;
    void aimAt(rf::FpsPlayer& player, rf::Input& in, const rf::Vec3& point, float dt, float& errorDegrees);
    void releaseAll();

    int shots_ = 0;
    int hits_ = 0;
    float damageTaken_ = 0.0f;
    float lastHitPoints_ = -1.0f;
    int lastShotTotal_ = -1;
    // Last seen health per live enemy, sorted by object; and the scratch list it is made from.
    std::vector<std::pair<const rf::SceneObject*, float>> enemyHealth_, seenHealth_;
    rf::Ref<InGameController> game_;                   // the level's outcome and weapons
    rf::KeptLookup<rf::FpsPlayer> player_;              // the player it plays, on its own object
    std::vector<Enemy_Health*> soldiers_;               // this frame's soldiers
    // findTarget's scratch: the candidates, whether each is in sight (-1 not looked at yet),
    // and their order from best to worst.
    std::vector<Target> candidates_;
    std::vector<signed char> sight_;
    std::vector<std::size_t> order_;
    // The two types' registered descriptions (a component's own pointer names its exact type, so
    // one compare replaces a type_info compare that costs a strcmp on a mismatch); looked up at
    // OnBegin.
    const rf::TypeInfo* healthType_ = nullptr;
    const rf::TypeInfo* vehicleType_ = nullptr;
    // The World's layout version the lists were collected at (none yet: a version the World,
    // counting up from 0, does not reach): an unchanged layout finds the same.
    std::uint64_t collectedAt_ = ~std::uint64_t{0};
    std::vector<Enemy_VahicleController*> vehicles_;    // this frame's enemy vehicles

    bool crouchDown_ = false;
    int missesOnTarget_ = 0;       // trigger pulls on the target since it was last hit
    double holdFireUntil_ = 0.0;   // game time until which it waits for the target to show
    double nextCrouch_ = 0.0;  // game time of the next crouch or stand
    const rf::SceneObject* target_ = nullptr;  // the enemy being engaged
    double reactAt_ = 0.0;          // game time from which it acts on the target
    double nextTrigger_ = 0.0;      // game time of the next pull of the trigger
    double nextTap_ = 0.0;          // real time of the next HUD tap
    double nextGrenade_ = 0.0;      // game time from which another grenade may go
    double nextWobble_ = 0.0;       // game time the aim's wander is drawn again
    double nextGlance_ = 0.0;       // game time of the next look for the route arrow
    rf::Vec2 wobble_{0.0f};         // degrees of aim wander (yaw, pitch)
    bool fireDown_ = false;
    bool reloadDown_ = false;
    bool grenadeDown_ = false;
    bool tappedToPlay_ = false;
};
