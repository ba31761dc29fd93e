/*
 * Owns the object tree and drives it frame by frame. step() advances time, runs hooks, sequences
 * and delayed calls in a fixed order, then deletes what was destroyed and switches to a pending
 * scene. Destruction has two stages: destroy() marks and queues, and sweepDestroyed() later runs
 * the last hooks and deletes, so raw pointers held in the hook lists stay valid while hooks run.
 * enter(), refreshActive() and refreshComponent() work out whether each component is live and call
 * its hooks when that changes. Scenes are parsed first and swapped in only between hook phases.
 */
#include "core/world.hpp"

#include <algorithm>

#include "core/fault.hpp"
#include "core/instantiate.hpp"
#include "core/method_call.hpp"
#include "core/pointer_places.hpp"
#include "core/reflection.hpp"
#include "core/statics.hpp"

namespace rf {

// ---- 1. construction ----

World::World(WorldOptions options) : sequences_(*this), delayed_(*this) {
    Statics::resetAll();
    // log_ and prefs_ point either to the caller's objects, which must then outlive this World, or
    // to ones owned here. Both are set before the content library receives the log.
    if (options.log == nullptr) ownLog_ = std::make_unique<Log>();
    log_ = options.log ? options.log : ownLog_.get();
    if (options.prefs == nullptr) ownPrefs_ = std::make_unique<MemoryPrefsStore>();
    prefs_ = options.prefs ? options.prefs : ownPrefs_.get();
    types_ = options.types ? options.types : &TypeRegistry::global();
    content_ = std::make_unique<ContentLibrary>(options.contentDir, *types_, log_);
    random_.reseed(options.seed);
    current_ = this;
}

World::~World() {
    // The parsing thread uses this World and its content library, so it has to end before anything
    // is torn down.
    if (asyncThread_.joinable()) asyncThread_.join();
    sequences_.clear();
    delayed_.clear();
    for (auto& r : roots_) markDestroyed(*r);
    // The queue is refilled with just the roots, whose subtrees cover everything. Without the
    // clear, a root already queued would be listed twice and get OnDestroyed twice.
    destroyQueue_.clear();
    for (auto& r : roots_) destroyQueue_.push_back(r.get());
    sweepDestroyed();
    roots_.clear();
    // Services go after the sweep, so they still exist while OnDeactivate and OnDestroyed run.
    services_.clear();
    Statics::resetAll();
    if (current_ == this) current_ = nullptr;
}

void World::setTimeScale(float scale) {
    // Written as a negated >= so that NaN, for which every comparison is false, is refused along
    // with negative values.
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        log_->write("time: refused time scale " + formatFloat(scale) + "; kept " + formatFloat(time_.timeScale));
        return;
    }
    time_.timeScale = scale;
}

// ---- 2. objects ----

SceneObject* World::newObject(std::string name, SceneObject* parent, bool enterNow) {
    // Links the object into the tree and registers its handle. With enterNow false its components
    // get no hooks until enter() is called for it or for an ancestor.
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = obj.get();
    raw->world_ = this;
    raw->table_ = &handles_;
    raw->handle_ = handles_.add(raw);
    adopt(std::move(obj), parent);
    if (enterNow) enter(*raw);
    return raw;
}

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    // Under a parent that has not entered the world, the child stays out too; entering the parent
    // later brings in the whole subtree.
    return newObject(std::move(name), parent, parent == nullptr || parent->inWorld_);
}

SceneObject* World::spawn(const SpawnTemplate& tmpl, SceneObject* parent) {
    // The local shared_ptr keeps the parsed prefab alive for the whole build, even if other owners
    // let go of it meanwhile.
    auto desc = tmpl.desc();
    if (!desc) {
        log_->write("spawn: template \"" + tmpl.path() + "\" is not available");
        return nullptr;
    }
    return spawn(*desc, parent);
}

SceneObject* World::spawn(const PrefabDesc& prefab, SceneObject* parent) {
    Instantiator inst(*this);
    SceneObject* o = inst.buildPrefab(prefab, parent);
    inst.finish();
    return o;
}

SceneObject* World::spawn(const SpawnTemplate& tmpl, const Vec3& position, const Quat& rotation, SceneObject* parent) {
    auto desc = tmpl.desc();
    if (!desc) {
        log_->write("spawn: template \"" + tmpl.path() + "\" is not available");
        return nullptr;
    }
    Instantiator inst(*this);
    SceneObject* o = inst.buildPrefab(*desc, parent);
    if (o) o->transform().setPositionAndRotation(position, rotation);
    inst.finish();
    return o;
}

// Flags the whole subtree at once and silences its sequences and delayed calls, but deletes
// nothing and queues nothing; the caller queues the top object. Components already pending were
// silenced when they were flagged.
void World::markDestroyed(SceneObject& o) {
    ++layoutVersion_;
    o.destroyPending_ = true;
    for (auto& c : o.components_) {
        if (!c->destroyPending_) {
            c->destroyPending_ = true;
            sequences_.stopTouching(*c);
            delayed_.cancelAll(*c);
        }
    }
    for (auto& ch : o.children_) markDestroyed(*ch);
}

void World::destroy(SceneObject* object) {
    // The pending check keeps an object from being queued twice, also when an ancestor was
    // destroyed first. If the child was destroyed first, both are queued and the sweep drops the
    // child.
    if (object == nullptr || object->destroyPending_) return;
    markDestroyed(*object);
    destroyQueue_.push_back(object);
}

void World::destroy(Component* c) {
    if (c == nullptr || c->destroyPending_) return;
    ++layoutVersion_;
    c->destroyPending_ = true;
    sequences_.stopTouching(*c);
    delayed_.cancelAll(*c);
    componentDestroyQueue_.push_back(c);
}

void World::makePersistent(SceneObject* object) {
    if (object == nullptr) return;
    // The flag goes on the root because unloadScene looks only at roots; the whole tree around the
    // object therefore survives a scene change.
    object->root().persistentRoot_ = true;
}

SceneObject* World::find(std::string_view path) const {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    const auto slash = path.find('/');
    // For "/Level/Door/Knob" rootName is "Level" and rest is "Door/Knob". Roots may share a name,
    // so when the rest is not found under one, the search goes on with the next.
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto& r : roots_) {
        if (r->name() != rootName || r->destroyPending_) continue;
        if (Transform* t = r->transform().find(rest)) return &t->object();
    }
    return nullptr;
}

// Visits parents before children. False means stop the whole walk, so a skipped inactive or
// pending subtree returns true to let its siblings be visited. Children are read by index because
// fn may add some.
static bool visitTree(SceneObject& o, bool onlyActive, const std::function<bool(SceneObject&)>& fn) {
    if (onlyActive && !o.activeInHierarchy()) return true;
    if (o.destroyPending()) return true;
    if (!fn(o)) return false;
    for (std::size_t i = 0; i < o.children().size(); ++i)
        if (!visitTree(*o.children()[i], onlyActive, fn)) return false;
    return true;
}

void World::visitActive(const std::function<bool(SceneObject&)>& fn) const {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (!visitTree(*roots_[i], true, fn)) return;
}

void World::visitAll(const std::function<bool(SceneObject&)>& fn) const {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (!visitTree(*roots_[i], false, fn)) return;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    visitActive([&](SceneObject& o) {
        if (o.compareTag(tag)) found = &o;
        // Returning false at the first match ends the walk.
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    visitActive([&](SceneObject& o) {
        if (o.compareTag(tag)) out.push_back(&o);
        return true;
    });
    return out;
}

int World::sendToObject(SceneObject& target, std::string_view method, const Value& argument) {
    // Receivers are gathered before the first call, since a called method may attach components
    // and so move the array being read. Each is checked again before its turn, as an earlier
    // receiver may have destroyed it.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target.components_)
        if (!c->destroyPending_ && c->type_ && c->type_->findMethod(method)) receivers.emplace_back(c.get());
    std::vector<Value> args;
    if (kindOf(argument) != ValueKind::None) args.push_back(argument);
    int delivered = 0;
    for (auto& r : receivers) {
        Component* c = r.get();
        if (c == nullptr || c->destroyPending_) continue;
        // A receiver whose overloads do not fit the argument is skipped, as one without the method is.
        if (callMethodGuarded(*c, method, args, SpareArgument::Drop).status != CallStatus::NoFit) ++delivered;
    }
    return delivered;
}

// ---- 3. the frame ----

bool World::guard(Component* c, const char* hook, const std::function<void()>& fn) {
    return runGuarded(*log_, fn, [&] { return faultSite(c, hook); });
}

void World::runHookList(std::vector<Component*>& list, std::uint8_t, void (Component::*hook)(), const char* name) {
    // The count is taken first, so components attached by a hook wait for the next run of this
    // list. Access is by index because such an attachment can reallocate the vector.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Requiring begun_ holds back a component that went live after this frame's begin phase
        // until a later phase has called its OnBegin.
        if (!c->live_ || !c->begun_ || c->destroyPending_) continue;
        runGuarded(*log_, [&] { (c->*hook)(); }, [&] { return faultSite(c, name); });
    }
}

void World::runBeginPhase() {
    // Nothing in the queue went live since the last pass.
    if (beginLive_.empty()) return;
    // A pass goes through the queue as it stood when the pass started, in order, beginning
    // whatever is live when its turn comes (OnBegin may make later ones live, or earlier ones,
    // which then wait for the next pass, as do components queued meanwhile).
    const std::uint64_t passEnd = nextBeginSeq_;
    bool started = false;
    std::uint64_t turn = 0;  // the place last begun
    std::vector<std::pair<std::uint64_t, Component*>> nextPass;
    while (!beginLive_.empty() && beginLive_.top().first < passEnd) {
        const std::uint64_t seq = beginLive_.top().first;
        Component* c = beginLive_.top().second;
        beginLive_.pop();
        // A component is pushed each time it goes live while still waiting, so switching it off
        // and on leaves several entries; only the first one used counts.
        if (!c->inBeginQueue_ || c->beginSeq_ != seq) continue;  // begun already
        if (c->destroyPending_) {
            c->inBeginQueue_ = false;
            continue;
        }
        if (!c->live_) continue;  // waits again; it is listed anew when it goes live
        // If 5 has just begun and its OnBegin makes 3 live, 3 now heads the queue with its turn
        // past. It is set aside in nextPass, because pushing it back here would make this loop
        // meet it again at once.
        if (started && seq < turn) {
            nextPass.emplace_back(seq, c);  // went live after its turn in this pass
            continue;
        }
        started = true;
        turn = seq;
        // Both flags change before the call, so a component that switches itself off and on inside
        // OnBegin is not queued again.
        c->inBeginQueue_ = false;
        c->begun_ = true;
        guard(c, "OnBegin", [c] { c->OnBegin(); });
    }
    for (const auto& [seq, c] : nextPass) beginLive_.push(seq, c);
}

void World::runFixedSteps() {
    if (time_.timeScale <= 0.0f) return;
    // Scaled frame time is saved up and spent in steps of 0.02 s. With frames of 0.0167 s the
    // first runs no step; the second reaches 0.0333, runs one and keeps 0.0133.
    fixedAccumulator_ += static_cast<double>(time_.deltaTime);
    const float frameDelta = time_.deltaTime;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum a hair under 0.02.
    while (fixedAccumulator_ + 1e-7 >= Time::kFixedStep && steps < Time::kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= Time::kFixedStep;
        time_.inFixedStep = true;
        // Hooks read deltaTime, so it holds the step length during fixed steps and gets the
        // frame's value back after the loop.
        time_.deltaTime = Time::kFixedStep;
        time_.fixedTime += Time::kFixedStep;
        runHookList(physicsList_, kHookPhysicsTick, &Component::OnPhysicsTick, "OnPhysicsTick");
        for (auto& s : services_) s->onFixedStep(*this, Time::kFixedStep);
        ++steps;
    }
    // Drops backlog after a long frame. At 0.5 s, eight steps use 0.16 s and the remaining 0.34 s
    // is cut to 0.02 s, so slow frames do not pile up ever more steps.
    if (steps == Time::kMaxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, double(Time::kFixedStep));
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
}

void World::step(float realSeconds) {
    // NaN, infinite and negative durations count as a frame of zero length, which keeps the
    // running totals finite and increasing.
    if (!(realSeconds >= 0.0f) || !std::isfinite(realSeconds)) realSeconds = 0.0f;
    ++time_.frameCount;
    time_.realDeltaTime = realSeconds;
    time_.realTime += realSeconds;
    time_.deltaTime = realSeconds * time_.timeScale;
    time_.gameTime += static_cast<double>(time_.deltaTime);

    for (auto& s : services_) s->onFrameStart(*this);
    // A finished background parse is swapped in here, before any component hook list runs this
    // frame.
    if (asyncParsed_.load()) finishAsyncLoad();
    runBeginPhase();
    runFixedSteps();
    runHookList(tickList_, kHookTick, &Component::OnTick, "OnTick");
    sequences_.resumeDue();
    delayed_.runDue();
    runHookList(lateList_, kHookLateTick, &Component::OnLateTick, "OnLateTick");
    for (auto& s : services_) s->onLateFrame(*this);
    runHookList(guiList_, kHookGuiDraw, &Component::OnGuiDraw, "OnGuiDraw");
    for (auto& s : services_) s->onGuiFrame(*this);
    // Runs before the sweep, so objects destroyed by end-of-frame sequences are still freed in
    // this frame.
    sequences_.resumeEndOfFrame();
    sweepDestroyed();
    for (auto& s : services_) s->onFrameEnd(*this);
    if (pendingScene_) {
        // Moved out before the switch, so a loadScene call made by a hook during the switch stays
        // pending for the end of the next frame.
        auto scene = std::move(pendingScene_);
        switchToScene(*scene);
    }
}

// ---- destruction ----

void World::collectSubtree(SceneObject& o, std::vector<Component*>& out) {
    for (auto& c : o.components_) out.push_back(c.get());
    for (auto& ch : o.children_) collectSubtree(*ch, out);
}

// Must run while the subtree is still allocated, since it reads every handle from the objects
// themselves.
void World::unregister(SceneObject& o) {
    for (auto& c : o.components_) handles_.remove(c->handle_);
    for (auto& ch : o.children_) unregister(*ch);
    handles_.remove(o.handle_);
}

void World::sweepDestroyed() {
    // Hooks may ask for more destruction; a few rounds settle it, the rest waits a frame.
    for (int round = 0; round < 4 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        std::vector<SceneObject*> objects;
        // Swapping empties the queues before any hook runs, so destruction requested by those
        // hooks collects for the next round and leaves this batch alone.
        objects.swap(destroyQueue_);
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        // Objects under another doomed object go with it. One pass over the objects both drops
        // those and gathers the components: a big level's objects are long out of the cache.
        std::vector<Component*> doomed;
        std::size_t kept = 0;
        for (SceneObject* o : objects) {
            if (o->parent_ && o->parent_->destroyPending_) continue;
            objects[kept++] = o;
            collectSubtree(*o, doomed);
        }
        objects.resize(kept);
        // Components of a doomed object were already gathered with its subtree; keeping them here
        // would delete them twice.
        std::erase_if(comps, [](Component* c) { return c->object_->destroyPending_; });
        doomed.insert(doomed.end(), comps.begin(), comps.end());
        // Only types that override OnDestroyed are called again: the second pass over a big
        // level's components then touches only those.
        std::vector<Component*> withDestroyed;
        for (Component* c : doomed) {
            if (c->hooks_ & kHookDestroyed) withDestroyed.push_back(c);
            // All OnDeactivate calls of the batch come before the first OnDestroyed. live_ is
            // cleared first, so the hook runs only once.
            if (!c->live_) continue;
            c->live_ = false;
            guard(c, "OnDeactivate", [c] { c->OnDeactivate(); });
        }
        // A component that never got OnCreate, for example on an object that was never active,
        // gets no OnDestroyed either.
        for (Component* c : withDestroyed)
            if (c->created_) guard(c, "OnDestroyed", [c] { c->OnDestroyed(); });

        // These lists hold raw pointers, so they are purged before the memory goes. Components
        // marked by the hooks just run leave the lists now too, though they are freed in a later
        // round.
        auto gone = [](Component* c) { return c->destroyPending_; };
        std::erase_if(tickList_, gone);
        std::erase_if(physicsList_, gone);
        std::erase_if(lateList_, gone);
        std::erase_if(guiList_, gone);
        beginLive_.eraseIf([](const auto& e) { return e.second->destroyPending_; });

        ++layoutVersion_;
        for (Component* c : comps) {
            handles_.remove(c->handle_);
            auto& list = c->object_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        detachAll(objects);  // unregisters and deletes the subtrees
    }
}

// Takes every object of `doomed` out of its parent's (or the roots') list with one pass per
// list, so destroying many siblings costs linear time, not a search and an erase each.
// Membership is looked up in one table built for the batch: no allocation per object. Each
// subtree's handles go just before it is deleted, while its memory is at hand.
void World::detachAll(const std::vector<SceneObject*>& doomed) {
    ++layoutVersion_;
    const PointerPlaces batch(std::vector<const void*>(doomed.begin(), doomed.end()));
    std::vector<std::vector<std::unique_ptr<SceneObject>>*> lists;
    for (SceneObject* o : doomed) {
        auto* list = o->parent_ ? &o->parent_->children_ : &roots_;
        // Comparing with the last entry catches runs of siblings cheaply; the sort and unique
        // below remove the remaining repeats.
        if (lists.empty() || lists.back() != list) lists.push_back(list);  // siblings come in runs
    }
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    // 1: out of its list, owned here until deleted below; 2: deleted. By place in `batch`.
    std::vector<char> state(batch.size(), 0);
    for (auto* list : lists) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::unique_ptr<SceneObject>& slot = (*list)[i];
            const std::size_t at = batch.placeOf(slot.get());
            if (at < batch.size()) {
                state[at] = 1;
                // Ownership passes to the state table: the object stays allocated, and the loop
                // over doomed deletes it.
                slot.release();
            } else {
                // Survivors slide down in order: from A B C D with B and D doomed, C moves into
                // slot 1 and the list shrinks to two. The target slot is already empty, so the
                // move deletes nothing.
                if (kept != i) (*list)[kept] = std::move(slot);
                ++kept;
            }
        }
        list->resize(kept);
    }
    // In the order they were destroyed, as one detach at a time would have deleted them.
    for (SceneObject* o : doomed) {
        const std::size_t at = batch.placeOf(o);
        // Handles an object listed twice. Only the pointer value is used for the lookup, so the
        // freed object is not touched.
        if (state[at] == 2) continue;
        unregister(*o);
        if (state[at] == 0) continue;  // in no list: nothing owns it here
        state[at] = 2;
        // Its pose is not marked stale: nothing derives it again, the object goes right here.
        o->parent_ = nullptr;
        delete o;
    }
}

// ---- hierarchy bookkeeping ----

std::unique_ptr<SceneObject> World::detach(SceneObject& o) {
    // Hands ownership to the caller and leaves the object without a parent. The result is null
    // when the object is not in the list it should be in.
    ++layoutVersion_;
    auto& list = o.parent_ ? o.parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &o) {
            std::unique_ptr<SceneObject> owned = std::move(*it);
            list.erase(it);
            o.parent_ = nullptr;
            o.transform_.changed();
            return owned;
        }
    }
    return nullptr;
}

void World::adopt(std::unique_ptr<SceneObject> o, SceneObject* parent) {
    ++layoutVersion_;
    // The raw pointer is taken first because o is empty after the push. A null o is not allowed.
    SceneObject* raw = o.get();
    raw->parent_ = parent;
    raw->transform_.changed();
    auto& list = parent ? parent->children_ : roots_;
    list.push_back(std::move(o));
    // An object that becomes a root starts as part of the scene, whatever flag it carried before;
    // makePersistent has to be called again to keep it.
    if (parent == nullptr) raw->persistentRoot_ = false;
}

// The object must be in its current list, and parent must not lie inside its subtree. Active state
// is not recomputed here; refreshActive does that.
void World::reparent(SceneObject& o, SceneObject* parent) { adopt(detach(o), parent); }

void World::freeSubtree(SceneObject& o) {
    unregister(o);
    detach(o);  // the returned owner deletes the subtree here
}

// ---- activation ----

void World::setInWorld(SceneObject& o, bool in) {
    o.world().layoutVersion_++;
    o.inWorld_ = in;
    for (auto& ch : o.children_) setInWorld(*ch, in);
}

void World::enter(SceneObject& o) {
    // The whole subtree is marked before any hook runs, so an OnCreate that adds an object under a
    // descendant finds that parent already in the world.
    setInWorld(o, true);
    refreshActive(o);
}

void World::refreshActive(SceneObject& o) {
    ++layoutVersion_;
    const bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : true;
    const bool active = o.inWorld_ && o.activeSelf_ && parentActive && !o.destroyPending_;
    const bool was = o.activeInHierarchy_;
    o.activeInHierarchy_ = active;
    // On the way to inactive, sequences owned by these components stop before any OnDeactivate
    // runs. Disabling a single component does not come through here and leaves its sequences
    // running.
    if (was && !active)
        for (auto& c : o.components_) sequences_.stopOwnedBy(*c);
    // An object's own components are handled before its children. Both loops use indexes and read
    // the size each time, because hooks may attach components or add children.
    for (std::size_t i = 0; i < o.components_.size(); ++i) refreshComponent(*o.components_[i]);
    for (std::size_t i = 0; i < o.children_.size(); ++i) refreshActive(*o.children_[i]);
}

void World::refreshComponent(Component& c) {
    if (!c.object_->inWorld_) return;
    // enabled_ is not tested, so a disabled component on an active object still gets OnCreate. The
    // flag is set before the call to keep a nested refresh from creating it twice.
    if (c.object_->activeInHierarchy_ && !c.created_ && !c.destroyPending_) {
        c.created_ = true;
        guard(&c, "OnCreate", [&c] { c.OnCreate(); });
    }
    // Worked out after OnCreate, which may itself disable or destroy the component or deactivate
    // the object.
    const bool live = c.object_->activeInHierarchy_ && c.enabled_ && c.created_ && !c.destroyPending_;
    if (live == c.live_) return;
    c.live_ = live;
    // Entering the begin queue is tied to going live, so a component that waits while inactive is
    // listed when it wakes, under its original number.
    if (live && c.inBeginQueue_) beginLive_.push(c.beginSeq_, &c);
    if (live)
        guard(&c, "OnActivate", [&c] { c.OnActivate(); });
    else
        guard(&c, "OnDeactivate", [&c] { c.OnDeactivate(); });
}

void World::onAttached(Component& c, bool objectInWorld) {
    ++layoutVersion_;
    c.world_ = this;
    c.table_ = &handles_;
    c.handle_ = handles_.add(&c);
    // The hooks_ bits decide which lists the component joins, so a frame phase walks only
    // components that take part in it. Ticks run in attachment order.
    if (c.hooks_ & kHookTick) tickList_.push_back(&c);
    if (c.hooks_ & kHookPhysicsTick) physicsList_.push_back(&c);
    if (c.hooks_ & kHookLateTick) lateList_.push_back(&c);
    if (c.hooks_ & kHookGuiDraw) guiList_.push_back(&c);
    c.inBeginQueue_ = true;
    // Numbered at attachment, so OnBegin order within a pass follows attachment rather than
    // activation.
    c.beginSeq_ = nextBeginSeq_++;
    if (objectInWorld) refreshComponent(c);
}

// ---- 4. scenes ----

bool World::loadScene(std::string_view name) {
    std::vector<std::string> errors;
    auto desc = content_->parseScene(name, errors);
    if (!desc) {
        for (auto& e : errors) log_->write("scene: " + e);
        log_->write("scene: \"" + std::string(name) + "\" failed to load; the current scene stays");
        return false;
    }
    // Only parsing happens now; step() switches at the end of the frame. A second successful call
    // before then replaces the first, while a failed one leaves it pending.
    pendingScene_ = std::move(desc);
    return true;
}

std::shared_ptr<AsyncLoad> World::loadSceneAsync(std::string_view name) {
    auto load = std::make_shared<AsyncLoad>();
    load->scene = std::string(name);
    // One load runs at a time. A refused request comes back already done and failed, so code
    // polling it does not wait forever.
    if (asyncLoad_ && !asyncLoad_->isDone()) {
        log_->write("scene: an asynchronous load of \"" + asyncLoad_->scene + "\" is running; \"" + load->scene +
                    "\" was refused");
        load->failed = true;
        load->errors.emplace_back("another asynchronous load is running");
        load->done = true;
        return load;
    }
    // The previous thread may have finished without being joined, and assigning to a joinable
    // std::thread ends the program.
    if (asyncThread_.joinable()) asyncThread_.join();
    asyncLoad_ = load;
    asyncParsed_ = false;
    asyncThread_ = std::thread([this, load] {
        std::vector<std::string> errors;
        // Parsing fills progress up to 0.9, so p = 0.5 shows as 0.45; the rest is left for the
        // switch on the World's own thread.
        auto desc = content_->parseScene(load->scene, errors, [&](float p) { load->progress = 0.9f * p; });
        asyncResult_ = desc;
        load->errors = std::move(errors);
        // Set last, so step() sees it only once the result and the errors are in place.
        asyncParsed_ = true;
    });
    return load;
}

// Blocks until parsing ends, but the scene itself is switched by the next step().
void World::waitForAsyncParse() {
    if (asyncThread_.joinable()) asyncThread_.join();
}

void World::finishAsyncLoad() {
    if (asyncThread_.joinable()) asyncThread_.join();
    asyncParsed_ = false;
    // Taking both out of the members first lets a hook that runs during the switch start another
    // asynchronous load.
    auto load = std::move(asyncLoad_);
    auto desc = std::move(asyncResult_);
    if (!load) return;
    if (!desc) {
        for (auto& e : load->errors) log_->write("scene: " + e);
        log_->write("scene: \"" + load->scene + "\" failed to load; the current scene stays");
        load->failed = true;
    } else {
        switchToScene(*desc);
    }
    load->progress = 1.0f;
    // done comes after every other field, so a caller that sees it also finds failed and progress
    // final. A failed load ends at progress 1 too.
    load->done = true;
}

void World::unloadScene() {
    // Services are told while the old objects still exist. Persistent roots are passed over, and
    // roots already pending are in the queue.
    for (auto& s : services_) s->onSceneUnloading(*this);
    for (auto& r : roots_)
        if (!r->persistentRoot_ && !r->destroyPending_) {
            markDestroyed(*r);
            destroyQueue_.push_back(r.get());
        }
    sweepDestroyed();
}

void World::switchToScene(const SceneDesc& scene) {
    unloadScene();
    // The name changes after the old scene's last hooks and before the new objects are built, so
    // each side sees its own scene name.
    sceneName_ = scene.name;
    Instantiator inst(*this);
    inst.buildScene(scene);
    inst.finish();
    for (auto& s : services_) s->onSceneLoaded(*this);
}

std::size_t World::freeUnreferencedAssets() { return content_->assets().freeUnreferenced(); }

}  // namespace rf
