#pragma once
// TimedSequence: a C++20 coroutine owned by the component that starts it.
//
//   Sequence Level_Manager::MovePlayer() {
//       co_await WaitSeconds{1.5f};          // game seconds (frozen at time scale 0)
//       co_await WaitRealSeconds{0.5f};      // real seconds
//       co_await NextFrame{};
//       co_await EndOfFrame{};               // after this frame's GUI draw
//       co_await WaitUntil{[&] { return ready; }};
//       co_await WaitWhile{[&] { return busy; }};
//       co_await OtherSequence();            // runs it, owned by the same component
//   }
//   startSequence(MovePlayer(), "MovePlayer");
//
// Starting runs the body at once up to its first wait. Every wait resumes no earlier than
// the next frame's sequence phase (end-of-frame waits: the end of the current frame). A
// sequence stops when its owner stops it, when the owner's object is deactivated, or when
// the owner or the component whose method it is gets destroyed; it is never resumed after.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/ref.hpp"

namespace rf {

class Component;
class World;
struct SequenceRecord;

struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until, While, Child };

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    template <class W>
    struct WaitAwaiter {
        promise_type* promise;
        W wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) { promise->suspendOn(std::move(wait)); }
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        promise_type* promise;
        Handle child;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle);  // false: the child finished at once, go on
        void await_resume() const noexcept {}
    };

    struct promise_type {
        promise_type() = default;
        // A member coroutine of a component receives that component first: remember it,
        // so the sequence never resumes into it once it is destroyed.
        template <class Self, class... Args>
            requires std::is_base_of_v<Component, std::remove_cvref_t<Self>>
        explicit promise_type(Self& self, Args&&...) : self(&self) {}

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        WaitAwaiter<WaitSeconds> await_transform(WaitSeconds w) { return {this, w}; }
        WaitAwaiter<WaitRealSeconds> await_transform(WaitRealSeconds w) { return {this, w}; }
        WaitAwaiter<NextFrame> await_transform(NextFrame w) { return {this, w}; }
        WaitAwaiter<EndOfFrame> await_transform(EndOfFrame w) { return {this, w}; }
        WaitAwaiter<WaitUntil> await_transform(WaitUntil w) { return {this, std::move(w)}; }
        WaitAwaiter<WaitWhile> await_transform(WaitWhile w) { return {this, std::move(w)}; }
        ChildAwaiter await_transform(Sequence&& child) { return {this, child.release()}; }

        void suspendOn(WaitSeconds w);
        void suspendOn(WaitRealSeconds w);
        void suspendOn(NextFrame w);
        void suspendOn(EndOfFrame w);
        void suspendOn(WaitUntil w);
        void suspendOn(WaitWhile w);

        Component* self = nullptr;
        SequenceRecord* record = nullptr;
        std::exception_ptr error;
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : handle_(o.release()) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = o.release();
        }
        return *this;
    }
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, nullptr); }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = nullptr;
    }
    Handle handle_;
};

// One running sequence. Owned by the scheduler; never exposed past a frame.
struct SequenceRecord {
    Sequence::Handle handle;
    Ref<Component> owner;
    Ref<Component> self;
    bool hasSelf = false;
    std::string name;
    std::uint64_t id = 0;
    SequenceRecord* parent = nullptr;  // the sequence awaiting this one, if any
    SequenceRecord* child = nullptr;   // the sequence this one awaits, if any
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::uint64_t frame = 0;
    std::function<bool()> condition;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

// Runs the sequences of one World.
class SequenceScheduler {
public:
    explicit SequenceScheduler(World& world) : world_(world) {}
    ~SequenceScheduler();

    // Starts `seq` owned by `owner`, running it up to its first wait. Returns its id (0 when
    // it ended at once or was refused).
    std::uint64_t start(Component& owner, Sequence seq, std::string name);
    // Starts a child awaited by `parent`; true when it is still running.
    bool startChild(SequenceRecord& parent, Sequence::Handle child);

    // Stops sequences owned by `owner` (only those named `name` when given).
    void stopOwnedBy(const Component& owner, const std::string_view* name = nullptr);
    // Stops sequences owned by `c` or running a method of `c`.
    void stopTouching(const Component& c);
    bool isRunning(const Component& owner, std::string_view name) const;
    std::size_t runningCount() const;
    bool inEndOfFramePass() const { return inEndPass_; }

    // The frame's sequence phase: resumes every sequence whose wait (other than end of frame) ended.
    void resumeDue();
    // Resumes sequences waiting for the end of the frame.
    void resumeEndOfFrame();
    // Stops and frees everything (World teardown).
    void clear();

private:
    bool alive(const SequenceRecord& r) const;
    bool due(const SequenceRecord& r) const;
    void resume(SequenceRecord& r);
    void run(SequenceRecord& r);
    void finish(SequenceRecord& r);
    void stop(SequenceRecord& r);
    void collect();

    World& world_;
    std::vector<std::unique_ptr<SequenceRecord>> records_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;  // nesting of resumes; frames are freed only at depth 0
    bool inEndPass_ = false;
};

}  // namespace rf
