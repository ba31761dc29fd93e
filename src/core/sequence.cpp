/*
 * Runs coroutines as sequences owned by components, resuming each when its wait is over. A wait is
 * written into the sequence's record by suspendOn; the per-frame pass or the end-of-frame pass
 * later finds it due and calls run. A sequence awaiting another is parked until finish or stop
 * releases it. Ending a sequence only marks its record, and collect frees marked records once no
 * pass or sequence is on the stack.
 */
#include "core/sequence.hpp"

#include <algorithm>
#include <utility>

#include "core/component.hpp"
#include "core/fault.hpp"
#include "core/object.hpp"
#include "core/world.hpp"

namespace rf {

// ---- waits ----

static void setWait(SequenceRecord* r, WaitKind kind, World& w) {
    r->wait = kind;
    // The frame the wait began in. The per-frame pass resumes a wait only in a later frame, so
    // even a wait of zero seconds gives up the rest of this one.
    r->frame = w.time().frameCount;
}

void Sequence::promise_type::suspendOn(WaitSeconds w) {
    World& world = record->owner.get()->world();
    setWait(record, WaitKind::GameSeconds, world);
    record->until = world.time().gameTime + static_cast<double>(w.seconds);
}
void Sequence::promise_type::suspendOn(WaitRealSeconds w) {
    World& world = record->owner.get()->world();
    setWait(record, WaitKind::RealSeconds, world);
    record->until = world.time().realTime + static_cast<double>(w.seconds);
}
void Sequence::promise_type::suspendOn(NextFrame) { setWait(record, WaitKind::NextFrame, record->owner.get()->world()); }
// Asked for during frame 10's update, this resumes at the end of frame 10; asked for inside that
// end pass, the stamp becomes 11 and the pass skips it until then.
void Sequence::promise_type::suspendOn(EndOfFrame) {
    World& world = record->owner.get()->world();
    setWait(record, WaitKind::EndOfFrame, world);
    // Asked for during the end-of-frame pass itself: the next frame's end.
    if (world.sequences().inEndOfFramePass()) ++record->frame;
}
void Sequence::promise_type::suspendOn(WaitUntil w) {
    setWait(record, WaitKind::Until, record->owner.get()->world());
    record->condition = std::move(w.condition);
}
void Sequence::promise_type::suspendOn(WaitWhile w) {
    setWait(record, WaitKind::While, record->owner.get()->world());
    record->condition = std::move(w.condition);
}

// Returning false makes the awaiting coroutine continue at once, which is what happens when the
// child ends without waiting.
bool Sequence::ChildAwaiter::await_suspend(Handle) {
    SequenceRecord& parent = *promise->record;
    return parent.owner.get()->world().sequences().startChild(parent, child);
}

// ---- scheduler ----

SequenceScheduler::~SequenceScheduler() { clear(); }

// Runs the sequence up to its first wait before returning. The result is 0 when it has already
// ended by then, so a nonzero id means there is still something running.
std::uint64_t SequenceScheduler::start(Component& owner, Sequence seq, std::string name) {
    auto rec = std::make_unique<SequenceRecord>();
    rec->handle = seq.release();
    rec->owner = Ref<Component>(&owner);
    if (Component* self = rec->handle.promise().self) {
        rec->self = Ref<Component>(self);
        rec->hasSelf = true;
    }
    rec->name = std::move(name);
    rec->id = nextId_++;
    // Must be set before run, because the first wait inside the coroutine writes through this
    // pointer.
    rec->handle.promise().record = rec.get();
    SequenceRecord* r = rec.get();
    records_.push_back(std::move(rec));
    const std::uint64_t id = r->id;
    run(*r);
    return r->finished || r->stopped ? 0 : id;
}

// The child gets its own record, sharing the parent's owner but having no name, so lookups by the
// parent's name find only the parent.
bool SequenceScheduler::startChild(SequenceRecord& parent, Sequence::Handle child) {
    auto rec = std::make_unique<SequenceRecord>();
    rec->handle = child;
    rec->owner = parent.owner;
    if (Component* self = child.promise().self) {
        rec->self = Ref<Component>(self);
        rec->hasSelf = true;
    }
    rec->id = nextId_++;
    rec->parent = &parent;
    child.promise().record = rec.get();
    SequenceRecord* r = rec.get();
    records_.push_back(std::move(rec));
    // parent.child is still unset during this first run. If the child ends here, finish sees no
    // link and leaves the parent alone, which matters because the parent is still in the middle of
    // suspending.
    run(*r);
    if (r->finished || r->stopped) {
        r->parent = nullptr;
        return false;  // ended at once: the parent goes on without suspending
    }
    parent.wait = WaitKind::Child;
    parent.child = r;
    return true;
}

// Both the owner and, when set, the component the coroutine runs on must exist and not be awaiting
// destruction. Either one going away ends the sequence.
bool SequenceScheduler::alive(const SequenceRecord& r) const {
    const Component* owner = r.owner.get();
    if (owner == nullptr || owner->destroyPending()) return false;
    if (r.hasSelf) {
        const Component* self = r.self.get();
        if (self == nullptr || self->destroyPending()) return false;
    }
    return true;
}

bool SequenceScheduler::due(const SequenceRecord& r) const {
    const Time& t = world_.time();
    if (t.frameCount <= r.frame) return false;
    switch (r.wait) {
        // The small tolerance keeps rounding in the summed time from costing an extra frame.
        case WaitKind::GameSeconds: return t.gameTime + 1e-7 >= r.until;
        case WaitKind::RealSeconds: return t.realTime + 1e-7 >= r.until;
        case WaitKind::NextFrame: return true;
        // An empty condition never comes true for Until, so that wait lasts until the sequence is
        // stopped, whereas an empty While ends on the next frame.
        case WaitKind::Until: return r.condition && r.condition();
        case WaitKind::While: return !r.condition || !r.condition();
        default: return false;
    }
}

void SequenceScheduler::run(SequenceRecord& r) {
    if (r.stopped || r.finished) return;
    // Checked before each resume, since the coroutine's body may use its component straight away.
    if (!alive(r)) {
        stop(r);
        return;
    }
    r.wait = WaitKind::None;
    r.running = true;
    // While the depth is above zero collect does nothing, so a sequence that stops itself or
    // others cannot have its own frame destroyed underneath it.
    ++depth_;
    r.handle.resume();
    --depth_;
    r.running = false;
    auto& p = r.handle.promise();
    if (p.error) {
        const std::exception_ptr error = std::exchange(p.error, nullptr);
        reportFault(world_.log(), faultSite(r.owner.get(), r.name.empty() ? "sequence (unnamed)" : "sequence \"" + r.name + "\""),
                    error);
        // A fault ends only this sequence. It is logged, not passed up, and an awaiting parent
        // continues as if the child had finished normally.
        finish(r);
        return;
    }
    if (r.handle.done()) finish(r);
}

// Resumes the awaiting parent immediately, in the same frame. If the parent then ends too, its own
// finish carries on up the chain, so several levels can complete in one call.
void SequenceScheduler::finish(SequenceRecord& r) {
    r.finished = true;
    SequenceRecord* parent = r.parent;
    r.parent = nullptr;
    if (parent != nullptr && parent->child == &r && !parent->stopped && !parent->finished) {
        parent->child = nullptr;
        parent->wait = WaitKind::None;
        run(*parent);
    }
}

// Marks the sequence and the chain of children it awaits, running none of their code. The
// coroutine frames, with their locals, are destroyed later by collect.
void SequenceScheduler::stop(SequenceRecord& r) {
    if (r.stopped || r.finished) return;
    // Set before descending, so the child's stop, which puts its parent on a NextFrame wait,
    // cannot revive this one: resume skips stopped records.
    r.stopped = true;
    if (r.child != nullptr) stop(*r.child);
    r.child = nullptr;
    // A child stopped on its own (its component went away): the parent goes on next frame.
    if (SequenceRecord* parent = r.parent; parent != nullptr && parent->child == &r) {
        parent->child = nullptr;
        parent->wait = WaitKind::NextFrame;
        parent->frame = world_.time().frameCount;
    }
    r.parent = nullptr;
}

void SequenceScheduler::resume(SequenceRecord& r) {
    if (r.stopped || r.finished || r.running) return;
    // These waits end elsewhere: a child's finish or stop releases its parent, and
    // resumeEndOfFrame handles the end of the frame.
    if (r.wait == WaitKind::Child || r.wait == WaitKind::None || r.wait == WaitKind::EndOfFrame) return;
    if (!alive(r)) {
        stop(r);
        return;
    }
    if (!due(r)) return;
    run(r);
}

void SequenceScheduler::resumeDue() {
    // Records are freed only after the pass, so indices stay put while sequences stop others.
    ++depth_;
    // Counted once, so sequences started during the pass are left for the next; they have already
    // run to their first wait. Indexing also survives records_ growing under the loop.
    const std::size_t n = records_.size();
    for (std::size_t i = 0; i < n; ++i) resume(*records_[i]);
    --depth_;
    collect();
}

void SequenceScheduler::resumeEndOfFrame() {
    const std::size_t n = records_.size();
    const std::uint64_t frame = world_.time().frameCount;
    inEndPass_ = true;
    ++depth_;
    for (std::size_t i = 0; i < n; ++i) {
        SequenceRecord& r = *records_[i];
        if (r.wait != WaitKind::EndOfFrame || r.stopped || r.finished || r.running) continue;
        // Asked for during this very pass and so stamped with the next frame. Without this test, a
        // loop that waits for the end of each frame could run twice in one.
        if (r.frame > frame) continue;
        if (!alive(r)) {
            stop(r);
            continue;
        }
        run(r);
    }
    --depth_;
    inEndPass_ = false;
    collect();
}

void SequenceScheduler::collect() {
    if (depth_ > 0) return;
    // The stable partition keeps survivors in their starting order, which is the order they are
    // resumed in.
    auto it = std::stable_partition(records_.begin(), records_.end(), [](const std::unique_ptr<SequenceRecord>& r) {
        return !(r->finished || r->stopped) || r->running;
    });
    // Dead records leave records_ before their coroutines are destroyed. Destroying one runs the
    // destructors of its locals, and whatever they call then sees a list without half-freed
    // entries.
    std::vector<std::unique_ptr<SequenceRecord>> dead;
    dead.insert(dead.end(), std::make_move_iterator(it), std::make_move_iterator(records_.end()));
    records_.erase(it, records_.end());
    for (auto& r : dead) {
        // A parent still pointing at a freed child is impossible: stop() clears the link.
        if (r->handle) r->handle.destroy();
    }
}

// A null name stops everything the component owns, children included. With a name, only top-level
// sequences are matched.
void SequenceScheduler::stopOwnedBy(const Component& owner, const std::string_view* name) {
    for (auto& r : records_) {
        if (r->owner.get() != &owner) continue;
        if (name != nullptr && r->name != *name) continue;
        if (r->parent != nullptr && name != nullptr) continue;  // children go with their parent
        stop(*r);
    }
    collect();
}

// Covers sequences that run on this component but are owned by another, as well as its own.
void SequenceScheduler::stopTouching(const Component& c) {
    for (auto& r : records_)
        if (r->owner.get() == &c || (r->hasSelf && r->self.get() == &c)) stop(*r);
    collect();
}

bool SequenceScheduler::isRunning(const Component& owner, std::string_view name) const {
    for (auto& r : records_)
        if (r->owner.get() == &owner && r->name == name && !r->stopped && !r->finished) return true;
    return false;
}

// A parent waiting on a child counts as well as the child, so one such pair gives 2.
std::size_t SequenceScheduler::runningCount() const {
    std::size_t n = 0;
    for (auto& r : records_)
        if (!r->stopped && !r->finished) ++n;
    return n;
}

// Destroys every coroutine whatever its state, ignoring the depth that holds collect back. It must
// therefore not be called from inside a running sequence.
void SequenceScheduler::clear() {
    for (auto& r : records_)
        if (r->handle) r->handle.destroy();
    records_.clear();
}

}  // namespace rf
