#pragma once
// World: every object of the running game, the frame loop, time, the loaded scene and the
// services. One World exists at a time; creating one resets every registered static.
//
// Index
//   1. construction and services
//   2. objects: create, spawn, destroy, find
//   3. the frame
//   4. scenes
//   5. internals: for the core's own classes and the content loader (LoaderAccess) only

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/component.hpp"
#include "core/content_library.hpp"
#include "core/delayed_call.hpp"
#include "core/log.hpp"
#include "core/object.hpp"
#include "core/place_queue.hpp"
#include "core/prefs_store.hpp"
#include "core/random.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "core/service.hpp"
#include "core/spawn_template.hpp"
#include "core/time.hpp"
#include "core/value.hpp"

namespace rf {

class TypeRegistry;

struct WorldOptions {
    std::string contentDir;         // "" : no content (objects made in code only)
    std::uint64_t seed = 0;
    Log* log = nullptr;             // nullptr: the World keeps its own
    PrefsStore* prefs = nullptr;    // nullptr: an in-memory store
    const TypeRegistry* types = nullptr;  // nullptr: TypeRegistry::global()
};

// Progress of an asynchronous scene load.
struct AsyncLoad {
    std::string scene;
    std::atomic<float> progress{0.0f};  // 0..1; 1 once the scene is live
    std::atomic<bool> done{false};      // the scene is live (or the load failed)
    std::atomic<bool> failed{false};
    std::vector<std::string> errors;    // read once done
    bool isDone() const { return done.load(); }
};

class World {
public:
    // ---- 1. construction and services ----
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The World that exists now (one at a time), or nullptr; singletons look up through it.
    static World* current() { return current_; }

    Log& log() const { return *log_; }
    PrefsStore& prefs() { return *prefs_; }
    Random& random() { return random_; }
    const Time& time() const { return time_; }
    void setTimeScale(float scale);
    ContentLibrary& content() { return *content_; }
    const TypeRegistry& types() const { return *types_; }

    // Adds a service; the World owns it and calls it in the order added.
    template <class S>
    S& addService(std::unique_ptr<S> service) {
        S& ref = *service;
        if (const std::size_t i = serviceIndex(typeid(S)); i < servicesByType_.size())
            servicesByType_[i].service = service.get();
        else
            servicesByType_.push_back(ServiceEntry{&typeid(S), service.get()});
        services_.push_back(std::move(service));
        return ref;
    }
    template <class S>
    S* service() const {
        const std::size_t i = serviceIndex(typeid(S));
        return i < servicesByType_.size() ? static_cast<S*>(servicesByType_[i].service) : nullptr;
    }

    // ---- 2. objects ----
    // A new active object with no components, at the root or under `parent`.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // Instantiates a template at its own local layout, at the root or under `parent`.
    SceneObject* spawn(const SpawnTemplate& tmpl, SceneObject* parent = nullptr);
    // Instantiates a template at a world pose (optionally under `parent`, keeping that pose).
    SceneObject* spawn(const SpawnTemplate& tmpl, const Vec3& position, const Quat& rotation,
                       SceneObject* parent = nullptr);
    SceneObject* spawn(const PrefabDesc& prefab, SceneObject* parent = nullptr);
    // Destroys the object (and its subtree) or component at the end of the frame.
    void destroy(SceneObject* object);
    void destroy(Component* component);
    // Keeps the object's hierarchy root across scene loads.
    void makePersistent(SceneObject* object);

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // "/Root/Child": a name path from a root object; nullptr when nothing matches.
    SceneObject* find(std::string_view path) const;
    // First active object with the tag, hierarchy order.
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // First component of type T on an active object, hierarchy order.
    template <class T>
    T* findObjectOfType() const {
        T* found = nullptr;
        visitActive([&](SceneObject& o) {
            if (found == nullptr) found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        visitActive([&](SceneObject& o) {
            for (T* t : o.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Changes whenever an object or component joins, leaves, moves in the hierarchy, changes
    // its active state or is marked for destruction: what a walk over the tree found still
    // holds while this is unchanged.
    std::uint64_t layoutVersion() const { return layoutVersion_; }
    // Calls fn on every active object in hierarchy order until it returns false.
    void visitActive(const std::function<bool(SceneObject&)>& fn) const;
    // Same, over every object (active or not).
    void visitAll(const std::function<bool(SceneObject&)>& fn) const;

    // Calls the bound method `method` on every component of `target` that binds it with a
    // fitting argument. No receiver is no error. Returns how many received it.
    int sendToObject(SceneObject& target, std::string_view method, const Value& argument = Value{});

    // ---- 3. the frame ----
    // Runs one frame of `realSeconds` of real time.
    void step(float realSeconds);
    // Runs hook `fn` on `c` inside the fault guard; returns false when it threw.
    bool guard(Component* c, const char* hook, const std::function<void()>& fn);

    SequenceScheduler& sequences() { return sequences_; }
    DelayedCalls& delayedCalls() { return delayed_; }

    // ---- 4. scenes ----
    // Loads a scene at the end of this frame. False (with log lines) when it fails to parse;
    // the current scene then stays.
    bool loadScene(std::string_view name);
    // Parses off the main thread; the switch happens at the start of a later frame.
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    // An asynchronous load has started and not yet finished (its parse runs on real time, so
    // headless runs wait for it by frames rather than by a fixed count).
    bool asyncLoadRunning() const { return asyncLoad_ && !asyncLoad_->isDone(); }
    // Blocks until the running asynchronous load has parsed, so the switch comes at the very
    // next frame: headless runs that must replay frame for frame wait here instead of counting
    // frames against the worker.
    void waitForAsyncParse();
    // Name of the loaded scene ("" before the first).
    const std::string& sceneName() const { return sceneName_; }
    // Drops loaded assets nothing references.
    std::size_t freeUnreferencedAssets();
    // Instantiates a parsed scene at once (unloading the current one first).
    void switchToScene(const SceneDesc& scene);

private:
    // ---- 5. internals, for SceneObject, Transform, Component and the content loader ----
    friend class SceneObject;
    friend class Transform;
    friend class Component;
    friend class LoaderAccess;
    void onAttached(Component& c, bool objectInWorld);
    void refreshActive(SceneObject& o);
    void refreshComponent(Component& c);
    // A registered object, entered now or (enterNow false) later as part of a built subtree.
    SceneObject* newObject(std::string name, SceneObject* parent, bool enterNow);
    // Puts a built subtree into the world: active flags, OnCreate, OnActivate.
    void enter(SceneObject& o);
    // Moves `o` (with its subtree) to the end of `parent`'s children, or to the roots.
    void reparent(SceneObject& o, SceneObject* parent);
    std::unique_ptr<SceneObject> detach(SceneObject& o);
    void adopt(std::unique_ptr<SceneObject> o, SceneObject* parent);
    // Forgets the subtree's handles, then frees it.
    void freeSubtree(SceneObject& o);
    // Takes a batch of doomed objects out of their lists in one pass per list, then frees them
    // (their handles are forgotten first).
    void detachAll(const std::vector<SceneObject*>& doomed);

    void runBeginPhase();
    void runFixedSteps();
    void runHookList(std::vector<Component*>& list, std::uint8_t bit, void (Component::*hook)(), const char* name);
    void sweepDestroyed();
    void destroyNow(SceneObject& o);
    void markDestroyed(SceneObject& o);
    void finishAsyncLoad();
    void unloadScene();
    void collectSubtree(SceneObject& o, std::vector<Component*>& out);
    void unregister(SceneObject& o);
    static void setInWorld(SceneObject& o, bool in);

    std::unique_ptr<Log> ownLog_;
    Log* log_;
    std::unique_ptr<PrefsStore> ownPrefs_;
    PrefsStore* prefs_;
    const TypeRegistry* types_;
    std::unique_ptr<ContentLibrary> content_;
    Random random_;
    Time time_;
    double fixedAccumulator_ = 0.0;
    HandleTable handles_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> tickList_, physicsList_, lateList_, guiList_;
    // The begin queue: every component waiting for OnBegin has inBeginQueue_ and its place
    // (beginSeq_, in attach order). Those that went live while waiting are in beginLive_
    // (an entry may be stale), so a begin pass visits them, in queue order, and never the
    // many that wait on inactive objects.
    std::uint64_t nextBeginSeq_ = 0;
    PlaceQueue<Component*> beginLive_;
    std::uint64_t layoutVersion_ = 0;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::unique_ptr<Service>> services_;
    // A handful, asked for many times a frame: a list searched by type_info address first
    // (one compare per entry), then by type_info equality (names compared).
    struct ServiceEntry {
        const std::type_info* type;
        Service* service;
    };
    std::vector<ServiceEntry> servicesByType_;
    // Where `type` is in servicesByType_, or its size.
    std::size_t serviceIndex(const std::type_info& type) const {
        for (std::size_t i = 0; i < servicesByType_.size(); ++i)
            if (servicesByType_[i].type == &type) return i;
        for (std::size_t i = 0; i < servicesByType_.size(); ++i)
            if (*servicesByType_[i].type == type) return i;
        return servicesByType_.size();
    }
    SequenceScheduler sequences_;
    DelayedCalls delayed_;
    std::string sceneName_;
    std::shared_ptr<const SceneDesc> pendingScene_;
    std::shared_ptr<AsyncLoad> asyncLoad_;
    std::shared_ptr<const SceneDesc> asyncResult_;
    std::thread asyncThread_;
    std::atomic<bool> asyncParsed_{false};
    static inline World* current_ = nullptr;
};

}  // namespace rf
