#pragma once
// A rig for timing tables: it runs a request inside one chosen hook of one chosen frame, so a
// test can say in which frame the request first takes effect.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"

namespace rf::test {

// Where in the frame the request is made.
enum class Hook { Begin, PhysicsTick, Tick, Sequence, DelayedCall, LateTick, GuiDraw, EndOfFrame };

inline const char* hookName(Hook h) {
    switch (h) {
        case Hook::Begin: return "OnBegin";
        case Hook::PhysicsTick: return "OnPhysicsTick";
        case Hook::Tick: return "OnTick";
        case Hook::Sequence: return "a sequence step";
        case Hook::DelayedCall: return "a delayed call";
        case Hook::LateTick: return "OnLateTick";
        case Hook::GuiDraw: return "OnGuiDraw";
        case Hook::EndOfFrame: return "an end-of-frame step";
    }
    return "?";
}

// Frames of 1/16 s: game times stay exact, and every frame holds at least three fixed steps.
inline constexpr float kRigFrame = 0.0625f;

struct Requester : Component {
    Hook hook = Hook::Tick;
    std::uint64_t frame = 0;
    std::function<void(Requester&)> request;

    void OnBegin() override { fire(Hook::Begin); }
    void OnPhysicsTick() override { fire(Hook::PhysicsTick); }
    void OnTick() override { fire(Hook::Tick); }
    void OnLateTick() override { fire(Hook::LateTick); }
    void OnGuiDraw() override { fire(Hook::GuiDraw); }
    void Fire() { fire(Hook::DelayedCall); }
    Sequence FireWhenDue(bool atEndOfFrame) {
        co_await WaitUntil{[this] { return world().time().frameCount >= frame; }};
        if (atEndOfFrame) co_await EndOfFrame{};
        fire(atEndOfFrame ? Hook::EndOfFrame : Hook::Sequence);
    }
    void fire(Hook h) {
        if (h != hook || world().time().frameCount != frame || !request) return;
        auto r = std::move(request);
        request = nullptr;
        r(*this);
    }
    static void describe(TypeBuilder<Requester>& t) { t.method("Fire", &Requester::Fire); }
};

// Records the frames it ticked in.
struct FrameLog : Component {
    std::vector<std::uint64_t>* ticks = nullptr;
    explicit FrameLog(std::vector<std::uint64_t>* sink) : ticks(sink) {}
    void OnTick() override { ticks->push_back(world().time().frameCount); }
};

// Made first in its World, so the requester runs before anything made after it in each pass.
class RequestRig {
public:
    explicit RequestRig(World& world) : world_(world) {
        TypeRegistry::global().add<Requester>("RigRequester");
        SceneObject* o = world.createObject("Requester");
        o->setActive(false);  // OnBegin waits until the rig lets it in
        requester_ = o->addComponent<Requester>();
    }
    Requester& requester() { return *requester_; }

    // Runs `request` inside `hook` of frame `frame` (a frame still to come).
    void arm(Hook hook, std::uint64_t frame, std::function<void(Requester&)> request) {
        Requester& r = *requester_;
        r.hook = hook;
        r.frame = frame;
        r.request = std::move(request);
        if (hook == Hook::Begin) return;
        r.object().setActive(true);
        const std::uint64_t now = world_.time().frameCount;
        if (hook == Hook::Sequence || hook == Hook::EndOfFrame)
            r.startSequence(r.FireWhenDue(hook == Hook::EndOfFrame), "fire");
        if (hook == Hook::DelayedCall) r.invoke("Fire", static_cast<float>(frame - now) * kRigFrame);
    }
    // Steps every frame up to and including `last`.
    void stepThrough(std::uint64_t last) {
        while (world_.time().frameCount < last) {
            if (requester_->hook == Hook::Begin && world_.time().frameCount + 1 == requester_->frame)
                requester_->object().setActive(true);
            world_.step(kRigFrame);
        }
    }
    bool fired() const { return !requester_->request; }

private:
    World& world_;
    Requester* requester_ = nullptr;
};

}  // namespace rf::test
