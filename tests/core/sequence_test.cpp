/*
 * Exercises coroutine sequences driven by a World: starting, waiting, nesting, stopping and
 * failing. Runner supplies the coroutines and appends a string to its log at each point of
 * interest, while the fixture steps the world frame by frame and the tests compare the log and the
 * running state with what they expect. OnTick writes to the same log, so tests either filter the
 * ticks out or use them to check the order within a frame. The parameterised part at the end
 * starts a sequence from inside a chosen hook and checks the number of the frame in which its
 * first wait ends.
 */
#include <gtest/gtest.h>

#include "hook_requests.hpp"
#include "test_components.hpp"

using namespace rf;
using rf::test::Hook;
using rf::test::hookName;
using rf::test::Requester;
using rf::test::RequestRig;

namespace {

struct Runner : Component {
    std::vector<std::string> log;
    bool gate = false;

    Sequence Steps(float seconds) {
        log.push_back("start");
        co_await WaitSeconds{seconds};
        log.push_back("after seconds");
        co_await NextFrame{};
        log.push_back("next frame");
    }
    Sequence RealWait(float seconds) {
        co_await WaitRealSeconds{seconds};
        log.push_back("real");
    }
    Sequence Gate() {
        // The lambda captures `this`, so each check reads the current value of gate. Capturing the
        // flag by value would freeze it at false and the wait could not end.
        co_await WaitUntil{[this] { return gate; }};
        log.push_back("gate open");
        co_await WaitWhile{[this] { return gate; }};
        log.push_back("gate closed");
    }
    Sequence Inner() {
        log.push_back("inner start");
        co_await NextFrame{};
        log.push_back("inner end");
    }
    Sequence Outer() {
        log.push_back("outer start");
        // Inner runs up to its own first wait inside this await, so "inner start" is logged in the
        // same call as "outer start". When Inner ends, this body goes on in that same frame.
        co_await Inner();
        log.push_back("outer end");
    }
    Sequence Immediate() {
        log.push_back("immediate");
        co_return;
    }
    Sequence OuterOfImmediate() {
        co_await Immediate();
        log.push_back("went on at once");
    }
    // The tag is taken by value so that the coroutine frame holds its own copy; a reference to the
    // caller's temporary string would dangle after the first wait. The push comes before the wait,
    // so the log gets one entry at the start and one more per resume.
    Sequence Forever(std::string tag) {
        for (;;) {
            log.push_back(tag);
            co_await NextFrame{};
        }
    }
    Sequence EndOfFrameTwice() {
        co_await EndOfFrame{};
        // Logging the frame number shows in which frame each wait ended, which the order of
        // entries alone could not.
        log.push_back("eof " + std::to_string(world().time().frameCount));
        co_await EndOfFrame{};
        log.push_back("eof " + std::to_string(world().time().frameCount));
    }
    Sequence Throws() {
        co_await NextFrame{};
        throw std::runtime_error("sequence broke");
    }
    Sequence StopsItself() {
        log.push_back("before stop");
        // Stopping does not unwind a body that is currently executing: the call returns here and
        // the body carries on to its next co_await, from which it is not resumed.
        stopAllSequences();
        log.push_back("runs to its next wait");
        co_await NextFrame{};
        log.push_back("never");
    }
    Sequence DeactivatesOwnObject() {
        co_await NextFrame{};
        // Deactivating the owner's object stops its sequences, this one included, so the same rule
        // holds as for a direct stop: the next line still runs, the one after the wait does not.
        object().setActive(false);
        log.push_back("after deactivate");
        co_await NextFrame{};
        log.push_back("never");
    }
    void OnTick() override { log.push_back("tick"); }

    // Binding the method by name lets startSequence("Restartable") create the coroutine itself.
    // The other sequences are handed over as coroutine objects already made by the caller.
    static void describe(TypeBuilder<Runner>& t) {
        t.method("Restartable", &Runner::Restartable);
    }
    int restarts = 0;
    Sequence Restartable() {
        // Counted before the first wait, so the number rises as soon as a run is started.
        ++restarts;
        for (;;) co_await NextFrame{};
    }
};

struct SequenceTest : ::testing::Test {
    World world;
    Runner* runner = nullptr;
    void SetUp() override {
        // SetUp runs before each test of the fixture, so the type is added to the one global
        // registry repeatedly under the same name. That name turns up in the fault text checked
        // further down.
        TypeRegistry::global().add<Runner>("SequenceRunner");
        runner = world.createObject("R")->addComponent<Runner>();
    }
    void frame(float dt = 0.1f) { world.step(dt); }
    // Returns a filtered copy in the original order; the log itself keeps its ticks for tests that
    // check what came just before a resume.
    std::vector<std::string> withoutTicks() const {
        std::vector<std::string> out;
        for (auto& l : runner->log)
            if (l != "tick") out.push_back(l);
        return out;
    }
};

}  // namespace

TEST_F(SequenceTest, StartingRunsUpToTheFirstWaitAtOnce) {
    runner->startSequence(runner->Steps(0.25f), "steps");
    EXPECT_EQ(runner->log, (std::vector<std::string>{"start"}));
}

// With steps of 0.1 s, a wait of 0.25 s is still pending at 0.1 and 0.2 and ends in the third
// frame, at 0.3. The NextFrame wait that follows ends in the fourth, after which the body returns
// and its name no longer counts as running.
TEST_F(SequenceTest, GameSecondsResumeAfterTheTimeAndAfterTicks) {
    runner->startSequence(runner->Steps(0.25f), "steps");
    frame();
    frame();
    EXPECT_EQ(withoutTicks(), (std::vector<std::string>{"start"}));
    frame();  // 0.3 s
    EXPECT_EQ(runner->log.back(), "after seconds");
    EXPECT_EQ(runner->log[runner->log.size() - 2], "tick") << "sequences resume after OnTick";
    frame();
    EXPECT_EQ(runner->log.back(), "next frame");
    EXPECT_FALSE(runner->isSequenceRunning("steps"));
}

TEST_F(SequenceTest, GameSecondsFreezeAtTimeScaleZeroButRealSecondsDoNot) {
    runner->startSequence(runner->Steps(0.15f), "steps");
    runner->startSequence(runner->RealWait(0.15f), "real");
    world.setTimeScale(0.0f);
    // Five frames of 0.1 s make 0.5 s of real time, well past 0.15, while the game clock stands
    // still. Two frames at scale 1 then give 0.2 s of game time, enough for the other wait.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(withoutTicks(), (std::vector<std::string>{"start", "real"}));
    world.setTimeScale(1.0f);
    frame();
    frame();
    EXPECT_EQ(withoutTicks().back(), "after seconds");
}

TEST_F(SequenceTest, ZeroSecondWaitStillResumesNextFrame) {
    runner->startSequence(runner->Steps(0.0f), "steps");
    EXPECT_EQ(withoutTicks(), (std::vector<std::string>{"start"}));
    frame();
    EXPECT_EQ(withoutTicks(), (std::vector<std::string>{"start", "after seconds"}));
}

TEST_F(SequenceTest, PredicateWaitsCheckEachFrame) {
    runner->startSequence(runner->Gate(), "gate");
    frame();
    EXPECT_TRUE(withoutTicks().empty());
    runner->gate = true;
    frame();
    EXPECT_EQ(withoutTicks(), (std::vector<std::string>{"gate open"}));
    frame();
    // The count stays at one because the sequence is now in WaitWhile, which holds for as long as
    // gate is true.
    EXPECT_EQ(withoutTicks().size(), 1u);
    runner->gate = false;
    frame();
    EXPECT_EQ(withoutTicks().back(), "gate closed");
}

TEST_F(SequenceTest, AwaitingAnotherSequenceResumesWhenItEnds) {
    runner->startSequence(runner->Outer(), "outer");
    EXPECT_EQ(withoutTicks(), (std::vector<std::string>{"outer start", "inner start"}));
    frame();
    EXPECT_EQ(withoutTicks(), (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    runner->log.clear();
    // Immediate returns without waiting, so the outer body continues within startSequence. No
    // frame has been stepped since the log was cleared, hence the unfiltered comparison.
    runner->startSequence(runner->OuterOfImmediate(), "");
    EXPECT_EQ(runner->log, (std::vector<std::string>{"immediate", "went on at once"}));
}

TEST_F(SequenceTest, EndOfFrameWaitsResumeAfterTheGuiDrawOfTheSameFrame) {
    // The first wait is asked for before frame 1 and ends in it. The second is asked for during
    // the end of frame 1 and must hold until frame 2, not be served in the same pass.
    runner->startSequence(runner->EndOfFrameTwice(), "eof");
    frame();
    EXPECT_EQ(withoutTicks(), (std::vector<std::string>{"eof 1"}));
    frame();
    EXPECT_EQ(withoutTicks(), (std::vector<std::string>{"eof 1", "eof 2"}));
}

TEST_F(SequenceTest, StopByNameStopsOnlyThatNameAndStopAllOnlyTheOwnersSequences) {
    auto* other = world.createObject("O")->addComponent<Runner>();
    runner->startSequence(runner->Forever("a"), "a");
    runner->startSequence(runner->Forever("b"), "b");
    // Tag "x" but name "a": the name clashes with runner's sequence on purpose, to show that names
    // are looked up per owner.
    other->startSequence(other->Forever("x"), "a");
    runner->stopSequence("a");
    frame();
    EXPECT_FALSE(runner->isSequenceRunning("a"));
    EXPECT_TRUE(runner->isSequenceRunning("b"));
    EXPECT_TRUE(other->isSequenceRunning("a")) << "another owner's sequence of the same name runs on";
    runner->stopAllSequences();
    EXPECT_FALSE(runner->isSequenceRunning("b"));
    EXPECT_TRUE(other->isSequenceRunning("a"));
}

TEST_F(SequenceTest, RestartByNameStartsTheBoundSequenceAfresh) {
    ASSERT_TRUE(runner->startSequence("Restartable"));
    frame();
    ASSERT_TRUE(runner->restartSequence("Restartable"));
    // One run from startSequence and one from restartSequence, each counted on entering the body.
    EXPECT_EQ(runner->restarts, 2);
    EXPECT_EQ(world.sequences().runningCount(), 1u) << "the old run was stopped";
    EXPECT_FALSE(runner->startSequence("NoSuchSequence"));
}

TEST_F(SequenceTest, ASequenceStoppingItselfRunsToItsNextWaitOnly) {
    runner->startSequence(runner->StopsItself(), "self");
    // Two frames are stepped so that a wait kept by mistake would have had the chance to resume
    // and log "never".
    frame();
    frame();
    EXPECT_EQ(withoutTicks(), (std::vector<std::string>{"before stop", "runs to its next wait"}));
}

TEST_F(SequenceTest, DeactivatingTheOwnersObjectStopsItsSequences) {
    runner->startSequence(runner->DeactivatesOwnObject(), "d");
    runner->startSequence(runner->Forever("f"), "f");
    frame();
    frame();
    // Activating the object again does not bring stopped sequences back; "f" has to be started
    // anew.
    runner->object().setActive(true);
    frame();
    EXPECT_FALSE(runner->isSequenceRunning("f"));
    auto l = withoutTicks();
    EXPECT_EQ(std::count(l.begin(), l.end(), "never"), 0);
    EXPECT_EQ(std::count(l.begin(), l.end(), "after deactivate"), 1);
}

TEST_F(SequenceTest, StartingOnAnInactiveComponentIsRefused) {
    runner->object().setActive(false);
    runner->startSequence(runner->Forever("f"), "f");
    // A refused start does not run the body even up to its first wait, so the tag Forever logs at
    // once is absent.
    EXPECT_TRUE(runner->log.empty());
    EXPECT_TRUE(world.log().contains("was not started"));
}

TEST_F(SequenceTest, NeverResumesIntoADestroyedComponent) {
    // A sequence of `victim`'s method, owned by `runner`.
    auto* victim = world.createObject("V")->addComponent<Runner>();
    runner->startSequence(victim->Forever("victim"), "borrowed");
    frame();
    // The owner, runner, stays alive, so its own teardown cannot end this sequence. The
    // coroutine's `this` is victim, and resuming it after the destruction would touch a dead
    // component.
    world.destroy(&victim->object());
    frame();
    frame();
    EXPECT_FALSE(runner->isSequenceRunning("borrowed"));
    EXPECT_EQ(world.sequences().runningCount(), 0u);
}

TEST_F(SequenceTest, DestroyingTheOwnerStopsSequencesItRunsOnOthers) {
    auto* host = world.createObject("H")->addComponent<Runner>();
    runner->startSequence(host->Forever("host"), "h");
    world.destroy(&runner->object());
    frame();
    // Taken after the frame that follows the destroy call, so the next frame may add just host's
    // tick. A sequence still running would add a second entry.
    const auto before = host->log.size();
    frame();
    EXPECT_EQ(host->log.size(), before + 1) << "only host's own tick, no more sequence steps";
}

TEST_F(SequenceTest, AStoppedChildLetsTheParentGoOnNextFrame) {
    auto* helper = world.createObject("Helper")->addComponent<Runner>();
    // A static function keeps its parameters in the coroutine frame. A capturing lambda would keep
    // its captures in the lambda object, which can be gone by the time the coroutine resumes.
    struct Parent {
        static Sequence run(Runner& owner, Runner& helper) {
            co_await helper.Forever("child");
            owner.log.push_back("parent resumed");
        }
    };
    runner->startSequence(Parent::run(*runner, *helper), "p");
    // The child loops forever, so the parent can get past its await only because the child is
    // stopped along with its component. The parent itself belongs to runner, which lives on.
    world.destroy(&helper->object());
    frame();
    frame();
    EXPECT_EQ(withoutTicks(), (std::vector<std::string>{"parent resumed"}));
}

TEST_F(SequenceTest, AFaultInASequenceIsLoggedAndEndsOnlyThatSequence) {
    runner->startSequence(runner->Throws(), "bad");
    // Started after the throwing sequence, so it also shows that the fault does not cut short the
    // pass in which it happens.
    runner->startSequence(runner->Forever("ok"), "ok");
    frame();
    frame();
    EXPECT_FALSE(runner->isSequenceRunning("bad"));
    EXPECT_TRUE(runner->isSequenceRunning("ok"));
    // The entry is made up of the object path, the registered type name, the sequence name and the
    // exception's text.
    EXPECT_TRUE(world.log().contains("fault: /R (SequenceRunner).sequence \"bad\": sequence broke"));
}

// The start order a, b, c matters: in the first frame a resumes, then b stops a's sequence, then c
// must still get its turn. Both a and c therefore stand at two entries after that frame, one from
// the start and one from the pass, and a stays at two after the next frame.
TEST_F(SequenceTest, StoppingAnotherOwnersSequencesMidPassSkipsNoOneElse) {
    auto* a = world.createObject("A")->addComponent<Runner>();
    auto* b = world.createObject("B")->addComponent<Runner>();
    auto* c = world.createObject("C")->addComponent<Runner>();
    struct Stopper {
        static Sequence run(Runner& self, Runner& victim) {
            co_await NextFrame{};
            victim.stopAllSequences();
            self.log.push_back("stopped");
        }
    };
    a->startSequence(a->Forever("a"), "a");
    b->startSequence(Stopper::run(*b, *a), "stop");
    c->startSequence(c->Forever("c"), "c");
    frame();
    auto count = [](const Runner& r, const std::string& what) {
        return std::count(r.log.begin(), r.log.end(), what);
    };
    EXPECT_EQ(count(*c, "c"), 2) << "c still resumed in the pass where a's sequence was freed";
    EXPECT_EQ(count(*b, "stopped"), 1);
    frame();
    EXPECT_EQ(count(*a, "a"), 2) << "a ran at start and in the first pass only";
}

namespace {
enum class FirstWait { NextFrame, ZeroSeconds, UntilTrue, EndOfFrame };
const char* waitName(FirstWait w) {
    switch (w) {
        case FirstWait::NextFrame: return "NextFrame";
        case FirstWait::ZeroSeconds: return "WaitSeconds(0)";
        case FirstWait::UntilTrue: return "WaitUntil(true)";
        case FirstWait::EndOfFrame: return "EndOfFrame";
    }
    return "?";
}
// Its only trace is the frame number at which the first wait ended. A free function has no
// component to ask for its world, so the world and the result list come in as pointers, and both
// must outlive the wait.
Sequence markAfter(FirstWait w, World* world, std::vector<std::uint64_t>* marks) {
    switch (w) {
        case FirstWait::NextFrame: co_await NextFrame{}; break;
        case FirstWait::ZeroSeconds: co_await WaitSeconds{0.0f}; break;
        case FirstWait::UntilTrue: co_await WaitUntil{[] { return true; }}; break;
        case FirstWait::EndOfFrame: co_await EndOfFrame{}; break;
    }
    marks->push_back(world->time().frameCount);
}
struct SequenceTimingCase {
    Hook hook;
    FirstWait wait;
    int firstEffect;  // frames after the start: 0 = the same frame
};
// GoogleTest finds this by argument lookup and uses it to print the row when a case fails.
void PrintTo(const SequenceTimingCase& c, std::ostream* os) { *os << hookName(c.hook) << ", " << waitName(c.wait) << ", +" << c.firstEffect; }
struct SequenceTiming : ::testing::TestWithParam<SequenceTimingCase> {};
}  // namespace

// Started inside hook H of frame N, a sequence's first wait ends in frame N + firstEffect:
// never in the frame it was asked for, except a wait for the end of that frame.
TEST_P(SequenceTiming, AStartInsideAHookResumesInItsPromisedFrame) {
    const SequenceTimingCase& k = GetParam();
    World world;
    RequestRig rig(world);
    std::vector<std::uint64_t> marks;
    const std::uint64_t n = 4;
    // For a Tick hook in frame 4, a NextFrame wait must leave the mark 5 and an EndOfFrame wait
    // the mark 4. Stepping on to frame 7 leaves room for a late resume, and the size check catches
    // a missing or repeated one.
    rig.arm(k.hook, n, [&](Requester& r) { r.startSequence(markAfter(k.wait, &world, &marks), "probe"); });
    rig.stepThrough(n + 3);
    ASSERT_TRUE(rig.fired());
    ASSERT_EQ(marks.size(), 1u) << hookName(k.hook) << ", " << waitName(k.wait);
    EXPECT_EQ(marks.front(), n + k.firstEffect) << hookName(k.hook) << ", " << waitName(k.wait);
}

// EndOfFrame waits are the ones that depend on the starting hook: asked for in Tick or GuiDraw
// they end in the same frame, but asked for in the EndOfFrame hook they go to the next, since that
// frame's end is already under way.
INSTANTIATE_TEST_SUITE_P(
    Rows, SequenceTiming,
    ::testing::Values(SequenceTimingCase{Hook::Begin, FirstWait::NextFrame, 1},
                      SequenceTimingCase{Hook::PhysicsTick, FirstWait::NextFrame, 1},
                      SequenceTimingCase{Hook::Tick, FirstWait::NextFrame, 1},
                      SequenceTimingCase{Hook::Tick, FirstWait::ZeroSeconds, 1},
                      SequenceTimingCase{Hook::Tick, FirstWait::UntilTrue, 1},
                      SequenceTimingCase{Hook::Begin, FirstWait::ZeroSeconds, 1},
                      SequenceTimingCase{Hook::PhysicsTick, FirstWait::UntilTrue, 1},
                      SequenceTimingCase{Hook::Sequence, FirstWait::NextFrame, 1},
                      SequenceTimingCase{Hook::DelayedCall, FirstWait::NextFrame, 1},
                      SequenceTimingCase{Hook::LateTick, FirstWait::ZeroSeconds, 1},
                      SequenceTimingCase{Hook::GuiDraw, FirstWait::UntilTrue, 1},
                      SequenceTimingCase{Hook::Tick, FirstWait::EndOfFrame, 0},
                      SequenceTimingCase{Hook::GuiDraw, FirstWait::EndOfFrame, 0},
                      SequenceTimingCase{Hook::EndOfFrame, FirstWait::EndOfFrame, 1},
                      SequenceTimingCase{Hook::EndOfFrame, FirstWait::NextFrame, 1}));
