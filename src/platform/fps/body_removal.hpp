#pragma once
// BodyRemoval: removes a ragdoll some time after death. While enabled it counts game time;
// once `bodyStayTime` has passed the bodies stop simulating, the ragdoll sinks `sinkDepth`
// into the ground over `sinkTime` and its object is destroyed. Disabled, it never removes
// anything; enabling it again starts the count from 0. The stay time is read every frame, so
// it may be set just after enabling.
// While it waits, each part of the ragdoll that has come to rest is put to sleep (with
// `sleepWhenSettled`): loose parts would otherwise keep rocking and creeping for seconds, each
// one simulated. A part sleeps as soon as it rests itself, not when the last one does: the parts
// do not hold each other, so one still rolling keeps no other awake. Anything that pushes a
// part (a blast, a body landing on it) wakes it as usual.

#include <vector>

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"

namespace rf {

class SceneObject;
class RigidBody;

class BodyRemoval : public Component {
public:
    float bodyStayTime = 15.0f;  // seconds the body stays before it goes
    float sinkTime = 1.5f;       // seconds it takes to sink away (0: removed at once)
    float sinkDepth = 1.0f;      // how far it sinks
    // Puts each body below it to sleep once it has stayed slower than kSettledSpeed (and
    // turned slower than kSettledSpin) for kSettledTime.
    bool sleepWhenSettled = true;
    static constexpr float kSettledSpeed = 0.5f;  // metres per second
    static constexpr float kSettledSpin = 3.0f;   // radians per second
    // Long enough that nothing in flight passes for resting (gravity alone adds 0.5 m/s in
    // 0.05 s), short enough that a landed part stops costing steps at once.
    static constexpr float kSettledTime = 0.25f;  // seconds

    // Enables removal with `stayTime` seconds from now (negative reads as 0).
    void enableRemoval(float stayTime);
    // Bound "EnableRemoval".
    void EnableRemoval(float stayTime) { enableRemoval(stayTime); }
    // Bound "DisableRemoval": the body stays for good (until enabled again).
    void DisableRemoval() { setEnabled(false); }
    // Seconds counted since the removal was last enabled.
    float elapsed() const { return elapsed_; }
    bool sinking() const { return sinking_; }

    // Enabling starts the count from 0.
    void OnActivate() override;
    // Counts, sinks and finally destroys the object.
    void OnTick() override;
    // Fields and bound methods for content and the console.
    static void describe(TypeBuilder<BodyRemoval>& t);

private:
    void startSinking();
    void settle(float dt);
    float elapsed_ = 0.0f;
    // The bodies below it, found at the first look (a ragdoll gains no parts later).
    struct Settling {
        Ref<RigidBody> body;
        float calm = 0.0f;  // seconds it has been slow
    };
    std::vector<Settling> bodies_;
    bool bodiesFound_ = false;
    float sunk_ = 0.0f;
    bool sinking_ = false;
};

// Removes `object` `seconds` from now, without sinking and without putting anything to sleep
// (for effects and debris).
void removeAfter(SceneObject& object, float seconds);

}  // namespace rf
