#pragma once
// Component: a piece of game logic attached to a SceneObject.
//
// Hook order, per frame (World::step):
//   input -> finished async loads -> pending OnBegin -> fixed steps (each: OnPhysicsTick,
//   physics step, OnVolumeEnter / OnHit) -> OnTick -> sequences and delayed calls whose
//   wait ended -> OnLateTick -> OnGuiDraw -> end-of-frame waits -> destroy queue -> scene switch.
// Lifetime hooks:
//   OnCreate      once, when the component first exists on an object active in the
//                 hierarchy (at load, spawn or add; later if the object starts inactive).
//   OnActivate    each time it becomes active and enabled (after OnCreate the first time).
//   OnDeactivate  each time it stops being active and enabled, and before OnDestroyed.
//   OnBegin       once, at the next frame's OnBegin phase, before its first tick.
//   OnDestroyed   once, at the end of the frame its destruction was asked for.
// The runtime schedules a component only for the per-frame hooks its type overrides. Every
// hook runs inside a guard: an exception is logged as one line and the frame goes on.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/math.hpp"
#include "core/ref.hpp"
#include "core/value.hpp"

namespace rf {

class Component;
class SceneObject;
class Transform;
class Sequence;
struct TypeInfo;

// A contact reported to OnHit: this component's object touched `other`.
struct ContactInfo {
    Ref<Component> collider;       // our collider (may be empty)
    Ref<Component> otherCollider;  // the collider we hit
    Ref<SceneObject> other;        // the object we hit
    Ref<Component> otherBody;      // its rigid body, empty when it has none
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec3 relativeVelocity{0.0f};
    float impulse = 0.0f;
};

enum HookBits : std::uint8_t {
    kHookTick = 1,
    kHookPhysicsTick = 2,
    kHookLateTick = 4,
    kHookGuiDraw = 8,
    kHookDestroyed = 16,  // not per frame: destroying a big level skips the call for types without it
};

class Component : public Entity {
public:
    Component() = default;
    virtual ~Component() = default;

    // --- hooks (public so types can be scanned for the ones they override) ---
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnBegin() {}
    virtual void OnTick() {}
    virtual void OnPhysicsTick() {}
    virtual void OnLateTick() {}
    virtual void OnGuiDraw() {}
    // `otherCollider` is the collider component of the volume or body that entered ours.
    virtual void OnVolumeEnter(Component& otherCollider) { (void)otherCollider; }
    virtual void OnHit(const ContactInfo& contact) { (void)contact; }
    virtual void OnDestroyed() {}

    // --- state ---
    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, created and on an object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    // Registered type name ("Level_Manager"), or the C++ name for unregistered types.
    std::string typeName() const;
    const TypeInfo* typeInfo() const { return type_; }

    // --- sequences (owned by this component) ---
    // Starts `seq`, running it at once up to its first wait. `name` lets it be stopped or
    // restarted by name. Does nothing (with a log line) when this component is inactive.
    void startSequence(Sequence seq, std::string name = "");
    // Starts this component's bound sequence method `method` by name (restartable).
    bool startSequence(std::string_view method);
    // Stops every sequence this component owns that was started under `name`.
    void stopSequence(std::string_view name);
    // Stops every sequence this component owns, and no other.
    void stopAllSequences();
    // Stops `name` and starts this component's bound sequence method of that name afresh.
    bool restartSequence(std::string_view name);
    bool isSequenceRunning(std::string_view name) const;

    // --- delayed calls of this component's own bound methods (game time) ---
    // Calls `method` after `delay` game seconds; with `repeatRate` > 0, again every
    // repeatRate seconds until cancelled.
    void invoke(std::string_view method, float delay, float repeatRate = 0.0f);
    void cancelInvoke(std::string_view method);
    void cancelAllInvokes();
    bool isInvoking(std::string_view method) const;

private:
    friend class World;
    friend class SceneObject;
    // The flags every pass over a big level's components reads sit beside the destroy mark.
    std::uint8_t hooks_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool begun_ = false;
    bool inBeginQueue_ = false;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    const char* cppName_ = "";
    std::uint64_t beginSeq_ = 0;  // its place in the begin queue: the World's attach order
};

// Which per-frame hooks, and whether OnDestroyed, T overrides (a hook declared below Component
// changes the type of &T::Hook).
template <class T>
constexpr std::uint8_t hookMaskOf() {
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnTick), void (Component::*)()>) m |= kHookTick;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsTick), void (Component::*)()>) m |= kHookPhysicsTick;
    if constexpr (!std::is_same_v<decltype(&T::OnLateTick), void (Component::*)()>) m |= kHookLateTick;
    if constexpr (!std::is_same_v<decltype(&T::OnGuiDraw), void (Component::*)()>) m |= kHookGuiDraw;
    if constexpr (!std::is_same_v<decltype(&T::OnDestroyed), void (Component::*)()>) m |= kHookDestroyed;
    return m;
}

}  // namespace rf
