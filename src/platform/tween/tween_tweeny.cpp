// The Tweener on tweeny: one three-value tween per running tween, sought by progress.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tweeny/tweeny.h>
#include <vector>

#include "core/fault.hpp"
#include "core/object.hpp"
#include "core/statics.hpp"
#include "core/world.hpp"
#include "platform/tween/tween.hpp"
#include "platform/widgets/rect_transform.hpp"

namespace rf {

namespace {

// tweeny keeps durations as 16-bit milliseconds; tweens are sought by progress over this
// many steps, whatever their length in seconds.
constexpr std::uint16_t kCurveSteps = 60000;

enum class Property { AnchoredPosition, LocalScale };

using Curve = tweeny::tween<float, float, float>;

// Only one of `rect` and `object` is set, and `property` says which. Read the pair through alive()
// and apply() so the unset one is never followed.
struct Running {
    TweenId id = 0;
    Property property = Property::LocalScale;
    Handle key;  // the target's handle: with the property, what a new tween replaces
    Ref<RectTransform> rect;
    Ref<SceneObject> object;
    std::optional<Curve> curve;  // set when the tween starts running
    Vec3 to{0.0f};
    float elapsed = 0.0f;
    float duration = 0.0f;
    std::uint64_t startFrame = 0;
    std::function<void()> onFinished;

    bool alive() const { return property == Property::AnchoredPosition ? rect.get() != nullptr : object.get() != nullptr; }
    // Follows the reference without a check, so call it only while the target is known to exist:
    // onLateFrame tests alive() first, and start() runs while the caller still holds the target.
    // For a position the third component is dropped.
    void apply(const Vec3& v) const {
        if (property == Property::AnchoredPosition) rect.get()->anchoredPosition = Vec2(v);
        else object.get()->transform().setLocalScale(v);
    }
};

void runCallback(World& world, const std::function<void()>& fn) {
    // Tweens without a callback arrive here with an empty function, and calling an empty
    // std::function throws.
    if (!fn) return;
    runGuarded(world.log(), fn, [] { return std::string("tween finished callback"); });
}

// Applies `to` at once and runs the callback: the result of every tween that cannot run.
TweenId jump(World& world, const Running& r, std::function<void()> onFinished) {
    // The value is set before the callback runs, so game code reading the property there sees the
    // end value.
    r.apply(r.to);
    runCallback(world, onFinished);
    return 0;
}

Tweener* tweenerOf(World& world) {
    Tweener* t = world.service<Tweener>();
    static StaticSlot<bool> warned(false);
    if (t == nullptr && !*warned) {
        *warned = true;
        world.log().write("tween: no Tweener service is installed; tweened values jump to their end");
    }
    return t;
}

}  // namespace

struct Tweener::Impl {
    explicit Impl(World& w) : world(w) {}
    World& world;
    std::vector<Running> running;
    TweenId nextId = 1;

    TweenId start(Running r, Vec3 from, float seconds, std::function<void()> onFinished) {
        // Runs before the duration is looked at, so a jump ends the old tween too; otherwise that
        // tween would overwrite the jumped value on a later frame.
        std::erase_if(running, [&](const Running& o) { return o.property == r.property && o.key == r.key; });
        // Written as a negation because every comparison with NaN is false: `seconds < 0.0f` would
        // let NaN through.
        if (!(seconds >= 0.0f)) {
            world.log().write("tween: duration " + formatFloat(seconds) + " refused; the target jumps to its end");
            seconds = 0.0f;
        }
        if (seconds == 0.0f) return jump(world, r, std::move(onFinished));
        r.id = nextId++;
        r.duration = seconds;
        r.startFrame = world.time().frameCount;
        r.onFinished = std::move(onFinished);
        r.curve.emplace(tweeny::from(from.x, from.y, from.z).to(r.to.x, r.to.y, r.to.z).during(kCurveSteps).via(tweeny::easing::backOut));
        r.curve->seek(0.0f);  // values read garbage until the first seek
        running.push_back(std::move(r));
        // `r` has been moved from by now, so the id is read from the stored element. Ids start at
        // 1, which keeps 0 free for tweens that ended at once.
        return running.back().id;
    }
};

Tweener::Tweener(World& world) : impl_(std::make_unique<Impl>(world)) {}
Tweener::~Tweener() = default;

TweenId Tweener::moveAnchored(RectTransform& target, Vec2 to, float seconds, std::function<void()> onFinished) {
    Running r;
    r.property = Property::AnchoredPosition;
    r.key = target.handle();
    r.rect = Ref<RectTransform>(&target);
    // Positions are padded with z = 0 to fit the three-value curve: (10, 20) travels as (10, 20,
    // 0).
    r.to = Vec3(to, 0.0f);
    return impl_->start(std::move(r), Vec3(target.anchoredPosition, 0.0f), seconds, std::move(onFinished));
}

TweenId Tweener::scale(SceneObject& target, Vec3 to, float seconds, std::function<void()> onFinished) {
    Running r;
    r.property = Property::LocalScale;
    r.key = target.handle();
    r.object = Ref<SceneObject>(&target);
    r.to = to;
    return impl_->start(std::move(r), target.transform().localScale(), seconds, std::move(onFinished));
}

bool Tweener::cancel(TweenId id) {
    return std::erase_if(impl_->running, [id](const Running& r) { return r.id == id; }) > 0;
}

bool Tweener::isRunning(TweenId id) const {
    for (const Running& r : impl_->running)
        if (r.id == id && r.alive()) return true;
    return false;
}

// Counts list entries, so a tween whose target was destroyed is included until the next
// onLateFrame erases it, while isRunning already reports false for it.
std::size_t Tweener::runningCount() const { return impl_->running.size(); }

void Tweener::onLateFrame(World& world) {
    const std::uint64_t frame = world.time().frameCount;
    const float dt = world.time().deltaTime;
    // Callbacks wait here until the loop is over, because one that starts or cancels a tween
    // changes `running` and would invalidate the iterator. Tweens finishing in the same frame have
    // all left the list by then, so cancelling one from another's callback returns false and its
    // callback still runs.
    std::vector<std::function<void()>> finished;
    auto& running = impl_->running;
    for (auto it = running.begin(); it != running.end();) {
        if (!it->alive()) {
            it = running.erase(it);
            continue;
        }
        // This frame's delta covers time before the tween was started, so counting it would make
        // the tween skip ahead.
        if (it->startFrame == frame || dt <= 0.0f) {
            ++it;
            continue;
        }
        it->elapsed += dt;
        // With a duration of 0.5 and 0.125 elapsed, progress is 0.25, which is step 15000 of the
        // curve's 60000. The division is sound because start() never stores a zero duration.
        const float progress = it->elapsed / it->duration;
        if (progress >= 1.0f) {
            // Uses the stored end value instead of the curve, so neither rounding nor a long frame
            // that overshoots the duration affects where the target lands.
            it->apply(it->to);
            finished.push_back(std::move(it->onFinished));
            it = running.erase(it);
            continue;
        }
        const std::array<float, 3> v = it->curve->seek(progress);
        it->apply(Vec3(v[0], v[1], v[2]));
        ++it;
    }
    for (const auto& fn : finished) runCallback(world, fn);
}

TweenId Tween::moveAnchored(RectTransform& target, Vec2 to, float seconds, std::function<void()> onFinished) {
    if (Tweener* t = tweenerOf(target.world())) return t->moveAnchored(target, to, seconds, std::move(onFinished));
    // Without a service `seconds` is ignored, and the property and callback are handled in the
    // same order as in jump().
    target.anchoredPosition = to;
    runCallback(target.world(), onFinished);
    return 0;
}

TweenId Tween::scale(SceneObject& target, Vec3 to, float seconds, std::function<void()> onFinished) {
    if (Tweener* t = tweenerOf(target.world())) return t->scale(target, to, seconds, std::move(onFinished));
    target.transform().setLocalScale(to);
    runCallback(target.world(), onFinished);
    return 0;
}

Tweener& installTween(World& world) {
    // Keeping the existing service preserves its running tweens and the ids already handed out, so
    // installing twice is harmless.
    if (Tweener* existing = world.service<Tweener>()) return *existing;
    return world.addService(std::make_unique<Tweener>(world));
}

}  // namespace rf
