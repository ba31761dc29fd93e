#pragma once
// BodyRemoval: removes a ragdoll some time after death. While enabled it counts game time;
// once `bodyStayTime` has passed the bodies stop simulating, the ragdoll sinks `sinkDepth`
// into the ground over `sinkTime` and its object is destroyed. Disabled, it never removes
// anything; enabling it again starts the count from 0. The stay time is read every frame, so
// it may be set just after enabling.

#include "core/component.hpp"
#include "core/reflection.hpp"

namespace rf {

class SceneObject;

class BodyRemoval : public Component {
public:
    float bodyStayTime = 15.0f;  // seconds the body stays before it goes
    float sinkTime = 1.5f;       // seconds it takes to sink away (0: removed at once)
    float sinkDepth = 1.0f;      // how far it sinks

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
    float elapsed_ = 0.0f;
    float sunk_ = 0.0f;
    bool sinking_ = false;
};

// Removes `object` `seconds` from now, without sinking (for effects and debris).
void removeAfter(SceneObject& object, float seconds);

}  // namespace rf
