#pragma once
// The tween package: moves and scales widgets over time with the ease-out-back curve (a
// little past the end, then back), as result screens pop their rows in.
//
//   Tween::moveAnchored(rect, to, seconds)   a RectTransform's anchoredPosition
//   Tween::scale(object, to, seconds)        a SceneObject's local scale
//
// Clock: game time. A tween starts from the target's value at the call and advances by the
// frame time of every later frame (so it stands still at time scale 0 and does not advance in
// the frame it was started); the Tweener service applies the values after OnLateTick. On the
// last frame the target gets exactly `to`, then the finished callback runs.
// Replacement: a new tween of the same target and property ends the old one at once, where it
// stands, without its callback. A tween whose target is destroyed ends silently.
// Durations: 0 jumps to `to` at once and runs the callback before returning; negative or NaN
// durations do the same with one log line. Without a Tweener in the World the same jump
// happens, with one log line per World.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/math.hpp"
#include "core/service.hpp"

namespace rf {

class World;
class SceneObject;
class RectTransform;

// Identifies a started tween; 0 for a tween that ended at once.
using TweenId = std::uint64_t;

// The tween calls game code makes (they use the target's World's Tweener).
class Tween {
public:
    // Moves `target`'s anchoredPosition to `to` over `seconds` of game time.
    static TweenId moveAnchored(RectTransform& target, Vec2 to, float seconds, std::function<void()> onFinished = {});
    // Scales `target`'s Transform local scale to `to` over `seconds` of game time.
    static TweenId scale(SceneObject& target, Vec3 to, float seconds, std::function<void()> onFinished = {});
};

// Drives the running tweens of one World.
class Tweener : public Service {
public:
    explicit Tweener(World& world);
    ~Tweener() override;
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    // Starts a tween (see Tween); the property's current value is the start.
    TweenId moveAnchored(RectTransform& target, Vec2 to, float seconds, std::function<void()> onFinished);
    TweenId scale(SceneObject& target, Vec3 to, float seconds, std::function<void()> onFinished);
    // Ends a tween where it stands, without its callback; false when it is not running.
    bool cancel(TweenId id);
    bool isRunning(TweenId id) const;
    std::size_t runningCount() const;

    // Advances every tween by the frame's game time and applies the values.
    void onLateFrame(World& world) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Adds the Tweener service to `world` (returns the one already there, if any).
Tweener& installTween(World& world);

}  // namespace rf
