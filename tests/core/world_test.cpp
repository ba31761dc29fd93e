/*
 * Drives a World frame by frame with explicit step calls and compares what component hooks
 * recorded with the expected order. Most tests share a fixture whose Recorder components append
 * "label:Hook" strings to one journal, so a sequence of calls can be checked as a plain list.
 * Create and Activate are journalled while the object is being changed, whereas Begin, the ticks
 * and destruction show only after a step, so tests clear the journal between phases to see one at
 * a time. Parameterized suites cover fixed-step counts, the frame in which a request made inside a
 * hook takes effect, and which changes move the layout version.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/statics.hpp"
#include "hook_requests.hpp"
#include "test_components.hpp"

using namespace rf;
using namespace rf::test;

namespace {

struct WorldTest : ::testing::Test {
    std::vector<std::string> journal;  // outlives the world: teardown hooks still write to it
    // Must stay declared after journal: members are destroyed in reverse order, and that is what
    // lets the journal outlive the world.
    World world;
    // On an active object the Create and Activate entries are already in the journal when this
    // returns; on an inactive one nothing is written until the object goes live.
    Recorder* recorder(SceneObject* o, std::string label) {
        return o->addComponent<Recorder>(&journal, std::move(label));
    }
    // A frame of 1/60 s is shorter than the 0.02 s fixed step, so a single step() need not contain
    // a physics tick. Tests that count on one call world.step(0.02f) themselves.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(1.0f / 60.0f);
    }
};

}  // namespace

// Notes its OnBegin and may switch other objects on from it.
struct Starter : Component {
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // Filled in once all five objects exist, because a wake may point forward or back in the
    // queue.
    std::vector<SceneObject*> wake;
    // Writes its label before waking anything, so the journal shows the order in which the OnBegin
    // calls started.
    void OnBegin() override {
        journal->push_back(label);
        for (SceneObject* o : wake) o->setActive(true);
    }
};

TEST_F(WorldTest, OnBeginRunsInQueueOrderAndWhatGoesLiveMeanwhileWaitsOrNotByItsPlace) {
    // Five components queued in order on inactive objects; some objects go live before the
    // frame, and some OnBegin switches others on: a later one still begins in the same frame,
    // an earlier one waits for the next, as does anything added meanwhile.
    struct Case {
        const char* what;
        std::vector<int> liveBefore;          // objects switched on before the first frame
        std::vector<std::pair<int, int>> wakes;  // OnBegin of the first switches on the second
        std::vector<std::string> frame1, frame2;
    };
    // Trace of the chain row: only 2 is live, and its OnBegin wakes 4, which lies ahead and begins
    // in the same pass. 4 then wakes 1, which the pass has already gone by, so 1 begins in the
    // second frame.
    const std::vector<Case> cases{
        {"in queue order, not the order they went live", {3, 1, 4}, {}, {"1", "3", "4"}, {}},
        {"a later one woken begins in the same frame", {1}, {{1, 3}}, {"1", "3"}, {}},
        {"an earlier one woken waits a frame", {3}, {{3, 0}}, {"3"}, {"0"}},
        {"a chain forward and back", {2}, {{2, 4}, {4, 1}}, {"2", "4"}, {"1"}},
        {"none live, none begun", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> begun;
        std::vector<SceneObject*> objects;
        std::vector<Starter*> starters;
        for (int i = 0; i < 5; ++i) {
            SceneObject* o = world.createObject("S" + std::to_string(i));
            // Switched off before the component is added, so that the component takes its place in
            // the queue without going live. Its index i is then also its queue position.
            o->setActive(false);
            auto* s = o->addComponent<Starter>();
            s->journal = &begun;
            s->label = std::to_string(i);
            objects.push_back(o);
            starters.push_back(s);
        }
        for (auto [from, to] : c.wakes) starters[from]->wake.push_back(objects[to]);
        // This only makes the objects ready to begin; OnBegin itself runs inside step(). That is
        // why going live as 3, 1, 4 still gives 1, 3, 4.
        for (int i : c.liveBefore) objects[i]->setActive(true);
        step();
        EXPECT_EQ(begun, c.frame1);
        begun.clear();
        step();
        EXPECT_EQ(begun, c.frame2);
        // All rows share one World, so each clears up after itself and steps once for the removal
        // to happen. Starters left behind would keep a pointer to this row's begun, which is gone
        // when the next row starts.
        for (SceneObject* o : objects) world.destroy(o);
        step();
    }
}

TEST_F(WorldTest, LifecycleHooksRunInOrderAcrossTheFirstFrames) {
    SceneObject* o = world.createObject("A");
    recorder(o, "a");
    // Both hooks run inside addComponent, before any frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Create", "a:Activate"}));
    journal.clear();
    // A frame as long as one fixed step makes the physics entry certain, which pins its place
    // between Begin and Tick.
    world.step(0.02f);  // one fixed step at 0.02 s
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Begin", "a:Physics", "a:Tick", "a:Late", "a:Gui"}));
    journal.clear();
    world.destroy(o);
    EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
    step();
    // Only the tail of the journal is compared, so this test does not say whether a doomed object
    // still ticks in its last frame. It does fix that Deactivate comes before Destroyed.
    EXPECT_EQ(journal.back(), "a:Destroyed");
    EXPECT_EQ(journal[journal.size() - 2], "a:Deactivate");
}

TEST_F(WorldTest, ComponentOnInactiveObjectIsCreatedWhenItFirstBecomesActive) {
    SceneObject* o = world.createObject("A");
    o->setActive(false);
    recorder(o, "a");
    EXPECT_TRUE(journal.empty());
    step(2);
    EXPECT_TRUE(journal.empty()) << "no hooks while inactive";
    // Create was held back together with Activate, and both run before setActive returns, with no
    // step needed.
    o->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Create", "a:Activate"}));
}

TEST_F(WorldTest, DisabledComponentIsCreatedButNotActivatedOrTicked) {
    SceneObject* o = world.createObject("A");
    // The object is off during the setup so that the component can be disabled before it goes
    // live; on an active object addComponent would already have journalled Activate.
    o->setActive(false);
    Recorder* r = recorder(o, "a");
    r->setEnabled(false);
    o->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Create"}));
    step(2);
    EXPECT_EQ(r->ticks, 0);
    r->setEnabled(true);
    step();
    EXPECT_EQ(r->ticks, 1);
    // The journal was not cleared, so Create is still entry 0. Begin was held back along with
    // Activate, and a component enabled late still gets it before its first tick.
    EXPECT_EQ(journal[1], "a:Activate");
    EXPECT_EQ(journal[2], "a:Begin");
}

TEST_F(WorldTest, DeactivatingAParentDeactivatesChildrenAndReactivationRestoresThem) {
    SceneObject* parent = world.createObject("P");
    SceneObject* child = world.createObject("C", parent);
    recorder(child, "c");
    journal.clear();
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays on while its parent hides it, so switching the parent on again
    // restores the child without touching it.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"c:Deactivate"}));
    parent->setActive(true);
    EXPECT_EQ(journal.back(), "c:Activate");
}

TEST_F(WorldTest, RefReadsEmptyAfterDestructionAndThrowsOnDereference) {
    SceneObject* o = world.createObject("A");
    Recorder* r = recorder(o, "a");
    Ref<Recorder> ref(r);
    Ref<SceneObject> objRef(o);
    world.destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    // get() answers a dead target with null while the arrow operator throws, so code that may
    // outlast its target should test the handle or use get() first.
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_THROW((void)ref->ticks, MissingReference);
    // A new object reusing the slot does not revive the old handle.
    SceneObject* n = world.createObject("B");
    EXPECT_FALSE(objRef);
    EXPECT_TRUE(Ref<SceneObject>(n));
}

TEST_F(WorldTest, DestroyingAComponentKeepsItsObject) {
    SceneObject* o = world.createObject("A");
    Recorder* r = recorder(o, "a");
    Gadget* g = o->addComponent<Gadget>();
    // Takes the component, not its object, so the Gadget beside it serves as the control that must
    // survive.
    world.destroy(r);
    step();
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
    EXPECT_EQ(o->getComponent<Gadget>(), g);
    EXPECT_EQ(journal.back(), "a:Destroyed");
}

TEST_F(WorldTest, DestroyRequestedInsideOnDestroyedIsHonoured) {
    struct Chain : Component {
        // A handle and not a raw pointer, so that if the next object has already gone, get() gives
        // null and the hook does nothing.
        Ref<SceneObject> next;
        void OnDestroyed() override {
            // The removal at the end of the frame is already under way when this request comes in,
            // and it must still be met in the same frame: the test allows a single step() for both
            // objects.
            if (SceneObject* n = next.get()) world().destroy(n);
        }
    };
    SceneObject* a = world.createObject("A");
    SceneObject* b = world.createObject("B");
    a->addComponent<Chain>()->next = Ref<SceneObject>(b);
    Ref<SceneObject> rb(b);
    world.destroy(a);
    step();
    EXPECT_FALSE(rb);
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(WorldTest, DestroyingManySiblingsAtOnceKeepsTheOthersInOrder) {
    SceneObject* parent = world.createObject("Parent");
    std::vector<SceneObject*> roots, kids;
    for (int i = 0; i < 6; ++i) {
        roots.push_back(world.createObject("R" + std::to_string(i)));
        kids.push_back(world.createObject("K" + std::to_string(i), parent));
    }
    Ref<SceneObject> doomedKid(kids[4]);
    // Takes out the first R, a neighbouring pair and the last one, the places where removing by
    // index while the list shifts would skip or hit the wrong entry. R1 and R4 remain, behind
    // Parent, which was created first.
    for (int i : {0, 2, 3, 5}) world.destroy(roots[static_cast<std::size_t>(i)]);
    for (int i : {1, 4}) world.destroy(kids[static_cast<std::size_t>(i)]);
    world.destroy(kids[4]);  // twice: still one removal
    step();
    auto names = [](const std::vector<std::unique_ptr<SceneObject>>& list) {
        std::vector<std::string> out;
        for (auto& o : list) out.push_back(o->name());
        return out;
    };
    EXPECT_EQ(names(world.roots()), (std::vector<std::string>{"Parent", "R1", "R4"}));
    EXPECT_EQ(names(parent->children()), (std::vector<std::string>{"K0", "K2", "K3", "K5"}));
    EXPECT_FALSE(doomedKid);
    // The list owns its objects through unique_ptr, so closing the gaps moves pointers and not
    // objects, and the address taken at creation still names R4.
    EXPECT_EQ(world.find("/R4"), roots[4]);
}

TEST_F(WorldTest, FaultInAHookIsLoggedOnceAndTheFrameGoesOn) {
    // Created before the good object so that its fault comes earlier in the tick pass; otherwise
    // the good one's ticks would prove nothing about carrying on.
    SceneObject* bad = world.createObject("Bad");
    auto* f = bad->addComponent<Faulty>();
    SceneObject* good = world.createObject("Good");
    Recorder* r = recorder(good, "g");
    step(3);
    // A fault does not switch the component off: it is called again in the next frame, so three
    // frames give three ticks and three log lines.
    EXPECT_EQ(f->ticks, 3);
    EXPECT_EQ(r->ticks, 3) << "later components still tick";
    int faults = 0;
    for (auto& l : world.log().lines())
        if (l.find("fault: /Bad") != std::string::npos) {
            ++faults;
            EXPECT_NE(l.find("OnTick: boom"), std::string::npos) << l;
        }
    EXPECT_EQ(faults, 3) << "one line per caught fault";
}

TEST_F(WorldTest, OnlyOverriddenHooksAreScheduled) {
    struct OnlyLate : Component {
        int late = 0;
        void OnLateTick() override { ++late; }
    };
    EXPECT_EQ(hookMaskOf<OnlyLate>(), kHookLateTick);
    // Recorder also journals Create, Activate, Begin and Deactivate, yet those have no bit here:
    // the mask equals exactly the five listed hooks.
    EXPECT_EQ(hookMaskOf<Recorder>(), kHookTick | kHookPhysicsTick | kHookLateTick | kHookGuiDraw | kHookDestroyed);
    auto* c = world.createObject("A")->addComponent<OnlyLate>();
    step(2);
    EXPECT_EQ(c->late, 2);

    // OnDestroyed is called for a type that overrides it, or whose base does, and only then.
    struct Farewell : Component {
        int* calls = nullptr;
        void OnDestroyed() override { ++*calls; }
    };
    // Overrides nothing itself, so looking only at a type's own members would miss the hook and
    // leave its OnDestroyed uncalled.
    struct InheritsFarewell : Farewell {};
    EXPECT_EQ(hookMaskOf<InheritsFarewell>(), kHookDestroyed);
    int calls = 0;
    SceneObject* b = world.createObject("B");
    b->addComponent<Farewell>()->calls = &calls;
    b->addComponent<InheritsFarewell>()->calls = &calls;
    world.destroy(b);
    world.destroy(&c->object());
    step(1);
    // One call each from Farewell and its heir. The OnlyLate object is destroyed in the same frame
    // and adds nothing.
    EXPECT_EQ(calls, 2);
}

TEST_F(WorldTest, ComponentsAddedDuringATickStartNextFrame) {
    struct Spawner : Component {
        std::vector<std::string>* journal = nullptr;
        bool done = false;
        void OnTick() override {
            if (done) return;
            done = true;
            world().createObject("Late")->addComponent<Recorder>(journal, "late");
        }
    };
    world.createObject("S")->addComponent<Spawner>()->journal = &journal;
    step();
    // The late-tick and GUI passes of this frame were still to come when the Recorder was added,
    // yet neither reached it; only the hooks run by addComponent itself are there.
    EXPECT_EQ(journal, (std::vector<std::string>{"late:Create", "late:Activate"}));
    journal.clear();
    world.step(0.02f);
    EXPECT_EQ(journal.front(), "late:Begin");
}

// One run of equal frames. The expected count is the scaled time divided by the 0.02 s step: 60
// frames of 1/60 s at half speed make 0.5 s of game time, hence 25 steps.
struct TimeCase {
    float scale;
    int frames;
    float frameTime;
    int expectedFixedSteps;
};

class FixedStepTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FixedStepTest, FixedStepsFollowScaledGameTime) {
    const TimeCase tc = GetParam();
    std::vector<std::string> journal;
    World world;
    world.createObject("A")->addComponent<Recorder>(&journal, "r");
    world.setTimeScale(tc.scale);
    for (int i = 0; i < tc.frames; ++i) world.step(tc.frameTime);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r:Physics"), tc.expectedFixedSteps);
    // The cap limits fixed steps and not the clock. In the last row one frame of 1 s would be due
    // 50 steps and gets 8, yet game time still advances by the full second.
    EXPECT_NEAR(world.time().gameTime, tc.frames * tc.frameTime * tc.scale, 1e-4);
    EXPECT_NEAR(world.time().realTime, tc.frames * tc.frameTime, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Scales, FixedStepTest,
                         ::testing::Values(TimeCase{1.0f, 50, 0.02f, 50},     // one per frame
                                           TimeCase{1.0f, 60, 1.0f / 60, 50},  // 1 s of play
                                           TimeCase{0.5f, 60, 1.0f / 60, 25},  // half speed
                                           TimeCase{0.0f, 60, 1.0f / 60, 0},   // frozen
                                           TimeCase{1.0f, 1, 1.0f, 8}));       // capped per frame

TEST_F(WorldTest, RefusesABadTimeScale) {
    world.setTimeScale(-1.0f);
    // NaN compares false with every number, so a check for values below zero alone would let it
    // through; hence its own call.
    world.setTimeScale(std::nanf(""));
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_TRUE(world.log().contains("refused time scale"));
}

TEST_F(WorldTest, LookupsFollowHierarchyOrderAndSkipInactiveObjects) {
    SceneObject* a = world.createObject("A");
    SceneObject* a1 = world.createObject("A1", a);
    SceneObject* b = world.createObject("B");
    // The placing tells the two walk orders apart: depth first meets A1 before B and finds g1,
    // while breadth first would reach B, and so g2, before A1.
    auto* g1 = a1->addComponent<Gadget>();
    auto* g2 = b->addComponent<Gadget>();
    a1->setTag("Enemy");
    b->setTag("Enemy");
    EXPECT_EQ(world.findObjectOfType<Gadget>(), g1);
    EXPECT_EQ(world.findObjectsOfType<Gadget>(), (std::vector<Gadget*>{g1, g2}));
    EXPECT_EQ(world.findWithTag("Enemy"), a1);
    EXPECT_EQ(world.find("/A/A1"), a1);
    EXPECT_EQ(world.find("/A/Missing"), nullptr);
    EXPECT_EQ(a->getComponentInChildren<Gadget>(), g1);
    // The upward search starts at the object itself, so A1 finds its own Gadget. The root lookup
    // below must search under the root as well, since A carries none.
    EXPECT_EQ(a1->getComponentInParent<Gadget>(), g1);
    EXPECT_EQ(a1->getComponentInRoot<Gadget>(), g1);
    a->setActive(false);
    EXPECT_EQ(world.findObjectOfType<Gadget>(), g2);
    EXPECT_EQ(world.findAllWithTag("Enemy"), (std::vector<SceneObject*>{b}));
    // Inactive objects are skipped even when the search is started on one directly; passing true,
    // as below, includes them.
    EXPECT_EQ(a->getComponentInChildren<Gadget>(), nullptr);
    EXPECT_EQ(a->getComponentInChildren<Gadget>(true), g1);
    EXPECT_EQ(world.find("/A/A1"), a1) << "paths find inactive objects too";
}

TEST_F(WorldTest, SendToObjectReachesEveryReceiverAndToleratesNone) {
    registerTestTypes();
    SceneObject* o = world.createObject("Target");
    auto* g = o->addComponent<Gadget>();
    auto* l = o->addComponent<Listener>();
    // Has no ApplyDamage and so must not be counted: the returned number is that of the components
    // that took the call, here 2 of 3.
    o->addComponent<Recorder>();
    EXPECT_EQ(world.sendToObject(*o, "ApplyDamage", Value{25.0f}), 2);
    EXPECT_EQ(g->calls, (std::vector<std::string>{"ApplyDamage 25"}));
    EXPECT_EQ(l->heard, (std::vector<std::string>{"dmg 25"}));
    EXPECT_EQ(world.sendToObject(*o, "ApplyDamage", Value{10}), 2) << "an int widens to the float parameter";
    EXPECT_EQ(world.sendToObject(*o, "OnDead"), 1);
    EXPECT_EQ(world.sendToObject(*o, "NoSuchMessage"), 0);
    // An argument that does not fit gives the same 0 as an unknown message, not a fault, so
    // callers cannot tell the two apart by the count.
    EXPECT_EQ(world.sendToObject(*o, "ApplyDamage", Value{std::string("x")}), 0) << "unfitting argument: not delivered";
}

TEST_F(WorldTest, LayersOutsideTheRangeAreRefused) {
    SceneObject* o = world.createObject("A");
    o->setLayer(22);
    // The valid 22 was set first so that a refusal can be seen to keep the old value. 40 and -1
    // then try both ends of the range.
    o->setLayer(40);
    o->setLayer(-1);
    EXPECT_EQ(o->layer(), 22);
    EXPECT_TRUE(world.log().contains("outside 0..31"));
}

TEST(WorldStatics, EachWorldStartsWithResetStatics) {
    // Being static, the slot outlives both worlds, so without a reset the 42 stored during the
    // first would still be there in the second.
    static StaticSlot<int> counter(7);
    {
        World w;
        counter = 42;
        EXPECT_EQ(counter.get(), 42);
    }
    World w2;
    EXPECT_EQ(counter.get(), 7);
    EXPECT_EQ(World::current(), &w2);
}

// The hierarchy and handle table stay the World's own: a caller cannot take an object out of
// them (and drop it) or build one the World does not track.
template <class W>
concept ExposesInternals = requires(W& w, SceneObject& o) { w.detach(o); } ||
                           requires(W& w, SceneObject& o) { w.adopt(nullptr, &o); } ||
                           requires(W& w) { w.newObject("x", nullptr, false); } ||
                           requires(W& w, SceneObject& o) { w.enter(o); } || requires(W& w) { w.handles(); };
// One reachable member is enough to make the concept true and stop the build. A private member
// makes its requires-expression false instead of raising an error, because the check is made on a
// template parameter.
static_assert(!ExposesInternals<World>);

TEST(WorldTypes, ComponentsAddedInCodeAreDescribedByTheWorldsOwnRegistry) {
    registerTestTypes();  // Gadget is "Gadget" in the global registry
    TypeRegistry local;
    // The same C++ type under a second name, so that the name reported later tells which registry
    // the World asked.
    local.add<Gadget>("LocalGadget");
    WorldOptions options;
    options.types = &local;
    World world(options);
    Gadget* g = world.createObject("G")->addComponent<Gadget>();
    ASSERT_NE(g->typeInfo(), nullptr);
    EXPECT_EQ(g->typeInfo(), local.find("LocalGadget"));
    EXPECT_EQ(g->typeName(), "LocalGadget");
    EXPECT_EQ(world.sendToObject(g->object(), "Add", Value{3}), 1);
    EXPECT_EQ(g->count, 3);
}

namespace {
enum class WorldRequest { DestroyTicker, DisableTicker, SpawnTicker };
struct WorldTimingCase {
    Hook hook;
    WorldRequest request;
    int firstEffect;  // frames after the request's frame: 0 = the same frame
};
// GoogleTest finds this by its name and signature and uses it to describe the parameter in failure
// output; without it a struct is printed as raw bytes.
void PrintTo(const WorldTimingCase& c, std::ostream* os) { *os << hookName(c.hook) << ", request " << static_cast<int>(c.request) << ", +" << c.firstEffect; }
struct WorldTiming : ::testing::TestWithParam<WorldTimingCase> {};
}  // namespace

// Asked for inside hook H of frame N, the request first shows in frame N + firstEffect:
// a destroyed or disabled ticker misses its tick (it ticks after the requester in the pass);
// a spawned one ticks first the frame after.
TEST_P(WorldTiming, ARequestInsideAHookTakesEffectInItsPromisedFrame) {
    const WorldTimingCase& k = GetParam();
    World world;
    RequestRig rig(world);
    std::vector<std::uint64_t> ticks;
    auto* ticker = world.createObject("Ticker")->addComponent<FrameLog>(&ticks);
    std::vector<std::uint64_t> spawnedTicks;
    const std::uint64_t n = 4;
    // The lambda captures locals by reference, which holds because it is run by stepThrough below,
    // while they are all alive.
    rig.arm(k.hook, n, [&](Requester& r) {
        switch (k.request) {
            case WorldRequest::DestroyTicker: r.world().destroy(ticker); break;
            case WorldRequest::DisableTicker: ticker->setEnabled(false); break;
            case WorldRequest::SpawnTicker:
                r.world().createObject("Spawned")->addComponent<FrameLog>(&spawnedTicks);
                break;
        }
    });
    // Going past the request frame is what exposes a request that had no effect: a ticker that
    // never stopped would show a last tick later than any row allows.
    rig.stepThrough(n + 3);
    // Checked first, so that a hook that never ran is reported as such and not as a wrong frame.
    ASSERT_TRUE(rig.fired()) << hookName(k.hook);
    if (k.request == WorldRequest::SpawnTicker) {
        ASSERT_FALSE(spawnedTicks.empty()) << hookName(k.hook);
        EXPECT_EQ(spawnedTicks.front(), n + k.firstEffect) << hookName(k.hook);
    } else {
        ASSERT_FALSE(ticks.empty());
        // With n = 4, a destroy asked for in Tick leaves frame 3 as the last tick, and 3 + 1 = 4 +
        // 0. Asked for in LateTick, the ticker has already run in frame 4, and 4 + 1 = 4 + 1.
        EXPECT_EQ(ticks.back() + 1, n + k.firstEffect) << "last tick, request in " << hookName(k.hook);
    }
}

// For destroy and disable the offset depends on whether the hook comes before or after the
// ticker's own tick in the frame: Begin, PhysicsTick and Tick give 0, the later hooks 1. A spawned
// ticker waits a frame even when asked for in Begin, ahead of the tick pass.
INSTANTIATE_TEST_SUITE_P(
    Rows, WorldTiming,
    ::testing::Values(WorldTimingCase{Hook::Begin, WorldRequest::DestroyTicker, 0},
                      WorldTimingCase{Hook::PhysicsTick, WorldRequest::DestroyTicker, 0},
                      WorldTimingCase{Hook::Tick, WorldRequest::DestroyTicker, 0},
                      WorldTimingCase{Hook::Sequence, WorldRequest::DestroyTicker, 1},
                      WorldTimingCase{Hook::DelayedCall, WorldRequest::DestroyTicker, 1},
                      WorldTimingCase{Hook::LateTick, WorldRequest::DestroyTicker, 1},
                      WorldTimingCase{Hook::GuiDraw, WorldRequest::DestroyTicker, 1},
                      WorldTimingCase{Hook::Tick, WorldRequest::DisableTicker, 0},
                      WorldTimingCase{Hook::LateTick, WorldRequest::DisableTicker, 1},
                      WorldTimingCase{Hook::Begin, WorldRequest::SpawnTicker, 1},
                      WorldTimingCase{Hook::PhysicsTick, WorldRequest::SpawnTicker, 1},
                      WorldTimingCase{Hook::Tick, WorldRequest::SpawnTicker, 1},
                      WorldTimingCase{Hook::Sequence, WorldRequest::SpawnTicker, 1},
                      WorldTimingCase{Hook::DelayedCall, WorldRequest::SpawnTicker, 1},
                      WorldTimingCase{Hook::LateTick, WorldRequest::SpawnTicker, 1},
                      WorldTimingCase{Hook::GuiDraw, WorldRequest::SpawnTicker, 1},
                      WorldTimingCase{Hook::EndOfFrame, WorldRequest::SpawnTicker, 1}));

// A walk over the tree may be reused while the layout version holds: every change that alters
// what such a walk finds moves it, and frames, reads and pose changes leave it.
struct LayoutChange {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool moves;
    // b is a child of a and c sits on b, so a row can change either level of the tree.
    std::function<void(World&, SceneObject* a, SceneObject* b, Component* c)> apply;
};

void PrintTo(const LayoutChange& c, std::ostream* os) { *os << c.name; }

class LayoutVersion : public ::testing::TestWithParam<LayoutChange> {};

TEST_P(LayoutVersion, MovesExactlyWhenAWalkWouldFindSomethingElse) {
    std::vector<std::string> journal;
    World world;
    SceneObject* a = world.createObject("A");
    SceneObject* b = world.createObject("B", a);
    Component* c = b->addComponent<Recorder>(&journal, "r");
    // One frame passes before the version is read, so that whatever creation left for the first
    // frame cannot be taken for the row's own change.
    world.step(1.0f / 60.0f);
    const std::uint64_t before = world.layoutVersion();
    GetParam().apply(world, a, b, c);
    // Comparing two booleans tests both directions: a row that should leave the version alone
    // fails if it moves. By how much it moves is left open.
    EXPECT_EQ(world.layoutVersion() != before, GetParam().moves);
}

// The destroy rows do not step, so the request alone has to move the version, although the removal
// itself waits for the end of the frame.
INSTANTIATE_TEST_SUITE_P(
    Changes, LayoutVersion,
    ::testing::Values(
        LayoutChange{"a_frame", false, [](World& w, SceneObject*, SceneObject*, Component*) { w.step(1.0f / 60.0f); }},
        LayoutChange{"a_pose", false,
                     [](World&, SceneObject* a, SceneObject* b, Component*) {
                         // Moves the parent and then reads the child's position, so that a pose
                         // change and the read that depends on it are both covered.
                         a->transform().setLocalPosition({1, 2, 3});
                         (void)b->transform().position();
                     }},
        LayoutChange{"a_new_object", true, [](World& w, SceneObject*, SceneObject*, Component*) { w.createObject("C"); }},
        LayoutChange{"a_new_component", true,
                     [](World&, SceneObject* a, SceneObject*, Component*) { a->addComponent<Gadget>(); }},
        LayoutChange{"a_reparent", true,
                     [](World&, SceneObject*, SceneObject* b, Component*) { b->transform().setParent(nullptr); }},
        LayoutChange{"deactivated", true, [](World&, SceneObject* a, SceneObject*, Component*) { a->setActive(false); }},
        LayoutChange{"object_destroyed", true, [](World& w, SceneObject*, SceneObject* b, Component*) { w.destroy(b); }},
        LayoutChange{"component_destroyed", true,
                     [](World& w, SceneObject*, SceneObject*, Component* c) { w.destroy(c); }}),
    [](const ::testing::TestParamInfo<LayoutChange>& info) { return std::string(info.param.name); });
