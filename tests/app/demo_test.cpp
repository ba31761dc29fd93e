// The demo components: sequences (Blinker), delayed calls (Countdown), events (Alarm and
// AlarmListener) and a persistent singleton in the prefs (DemoScore).

#include <gtest/gtest.h>

#include "app/demo/alarm.hpp"
#include "app/demo/alarm_listener.hpp"
#include "app/demo/blinker.hpp"
#include "app/demo/countdown.hpp"
#include "app/demo/demo_score.hpp"
#include "app/runtime.hpp"
#include "core/world.hpp"

using namespace rf;
using namespace rf::demo;

namespace {

// Each test gets its own world and its own in-memory prefs, so nothing stored by one test reaches
// the next. Time moves only when a test steps the world, which makes every frame number below
// exact.
class DemoTest : public ::testing::Test {
protected:
    // Runs before every test and registers into the one global registry, so registerAppTypes() has
    // to tolerate repeated calls.
    void SetUp() override {
        app::registerAppTypes(TypeRegistry::global());
        WorldOptions o;
        o.contentDir = ROUTEFIRE_CONTENT_DIR;
        o.prefs = &prefs;
        world = std::make_unique<World>(o);
    }
    // Runs frames of 1/60 s until `frame` frames have run since the World started.
    void runTo(std::uint64_t frame) {
        while (world->time().frameCount < frame) world->step(1.0f / 60);
    }
    // Counts from the current frame, while runTo() takes an absolute frame and does nothing once
    // that frame has passed.
    void frames(int n) { runTo(world->time().frameCount + static_cast<std::uint64_t>(n)); }

    // Declared before world, so it is destroyed after it; the world works on this store through
    // the pointer in WorldOptions.
    MemoryPrefsStore prefs;
    std::unique_ptr<World> world;
};

// ---- Blinker ----

class BlinkerTest : public DemoTest {
protected:
    // The bulb is a child of the lamp, so switching it off leaves the object carrying the Blinker
    // active. The fields are set before the first frame runs.
    void SetUp() override {
        DemoTest::SetUp();
        SceneObject* lamp = world->createObject("Lamp");
        bulb = world->createObject("Bulb", lamp);
        blinker = lamp->addComponent<Blinker>();
        blinker->target = Ref<SceneObject>(bulb);
        blinker->interval = 0.25f;
        blinker->maxBlinks = 3;
        frames(1);
    }
    SceneObject* bulb = nullptr;
    Blinker* blinker = nullptr;
};

// IsBlinking() already holds while the blinker waits to be armed. The 120 frames last 2 s, or
// eight intervals, so a blinker that ignored arming would have reached its limit of 3.
TEST_F(BlinkerTest, WaitsUntilArmed) {
    frames(120);
    EXPECT_EQ(blinker->blinks, 0);
    EXPECT_TRUE(bulb->activeSelf());
    EXPECT_TRUE(blinker->IsBlinking());
}

// An interval of 0.25 s is 15 frames, so the switches fall near frames 16, 31 and 46 after arming,
// and the samples at 18, 33 and 48 leave two frames of slack. Three switches, an odd number, leave
// the bulb off, and the sample at 200 shows that maxBlinks ended the sequence.
TEST_F(BlinkerTest, SwitchesTheTargetEveryIntervalThenEnds) {
    blinker->Arm();
    struct Sample {
        int framesAfterArming;
        int blinks;
        bool bulbActive;
    };
    // The wait is seen one frame after arming; switches follow 15 frames (0.25 s) apart.
    const Sample samples[] = {{12, 0, true}, {18, 1, false}, {33, 2, true}, {48, 3, false}, {200, 3, false}};
    const std::uint64_t armedAt = world->time().frameCount;
    for (const Sample& s : samples) {
        runTo(armedAt + static_cast<std::uint64_t>(s.framesAfterArming));
        EXPECT_EQ(blinker->blinks, s.blinks) << s.framesAfterArming;
        EXPECT_EQ(bulb->activeSelf(), s.bulbActive) << s.framesAfterArming;
    }
    EXPECT_FALSE(blinker->IsBlinking());
}

// Stop() keeps the count at 1, and Restart() clears it at once, before any frame runs. No second
// Arm() is needed: the first switch comes within 18 frames of the restart.
TEST_F(BlinkerTest, StopHaltsAndRestartCountsAfresh) {
    blinker->Arm();
    frames(18);
    ASSERT_EQ(blinker->blinks, 1);
    blinker->Stop();
    frames(120);
    EXPECT_EQ(blinker->blinks, 1);
    EXPECT_FALSE(blinker->IsBlinking());
    blinker->Restart();
    EXPECT_EQ(blinker->blinks, 0);
    EXPECT_TRUE(blinker->IsBlinking());
    frames(18);
    EXPECT_EQ(blinker->blinks, 1);
}

// ---- Countdown ----

class CountdownTest : public DemoTest {
protected:
    // The fields must be in place before the first frame, because OnBegin runs in it and uses the
    // delay.
    void SetUp() override {
        DemoTest::SetUp();
        alarm = world->createObject("Alarm")->addComponent<Alarm>();
        countdown = world->createObject("Countdown")->addComponent<Countdown>();
        countdown->from = 3;
        countdown->delay = 0.5f;
        countdown->interval = 0.5f;
        countdown->ringDelay = 0.25f;
        countdown->alarm = Ref<Alarm>(alarm);
        frames(1);  // OnBegin schedules the first tick 0.5 s on
    }
    Alarm* alarm = nullptr;
    Countdown* countdown = nullptr;
};

// IsCounting() turns false with the last tick, not with the ring: at frame 95 the count is 0 and
// the ring is still pending. The sample at 400 would reveal a second ring.
TEST_F(CountdownTest, TicksDownThenRingsOnce) {
    struct Sample {
        std::uint64_t frame;
        int remaining;
        int rings;
        bool counting;
    };
    // Ticks at frames 31, 61 and 91; the ring 0.25 s after the last one, at frame 106.
    const Sample samples[] = {{20, 3, 0, true},  {40, 2, 0, true},   {70, 1, 0, true},
                              {95, 0, 0, false}, {120, 0, 1, false}, {400, 0, 1, false}};
    for (const Sample& s : samples) {
        runTo(s.frame);
        EXPECT_EQ(countdown->remaining, s.remaining) << s.frame;
        EXPECT_EQ(alarm->rings, s.rings) << s.frame;
        EXPECT_EQ(countdown->IsCounting(), s.counting) << s.frame;
    }
}

// Frame 40 lies between the ticks at 31 and 61. Abort() leaves the remaining count at 2 and does
// not reset it.
TEST_F(CountdownTest, AbortCancelsTheTicksAndTheRing) {
    runTo(40);
    countdown->Abort();
    runTo(400);
    EXPECT_EQ(countdown->remaining, 2);
    EXPECT_EQ(alarm->rings, 0);
}

// Frame 95 lies between the last tick at 91 and the ring at 106. Abort() has to cancel the ring
// even though IsCounting() is already false.
TEST_F(CountdownTest, AbortAfterTheLastTickStillStopsTheRing) {
    runTo(95);
    countdown->Abort();
    runTo(400);
    EXPECT_EQ(alarm->rings, 0);
}

// At frame 70 a tick is still due at 91. Begin() must drop it: 40 frames later only the new tick,
// near frame 100, may have run, giving 2, whereas a surviving old tick would give 1.
TEST_F(CountdownTest, BeginRestartsTheCount) {
    runTo(70);
    countdown->Begin();
    EXPECT_EQ(countdown->remaining, 3);
    frames(40);
    EXPECT_EQ(countdown->remaining, 2);
}

// The reference is cleared after counting has begun, so the alarm is looked at when the ring falls
// due, not when it is scheduled.
TEST_F(CountdownTest, RingingWithoutAnAlarmLogsALine) {
    countdown->alarm.reset();
    runTo(120);
    EXPECT_TRUE(world->log().contains("/Countdown (Countdown) has no alarm to ring"));
}

// ---- Alarm and AlarmListener ----

class AlarmTest : public DemoTest {
protected:
    // The points differ so that a total shows which listeners scored. No frame is run, since
    // subscribing does not wait for one.
    void SetUp() override {
        DemoTest::SetUp();
        SceneObject* hub = world->createObject("Alarm");
        alarm = hub->addComponent<Alarm>();
        bell = listen(world->createObject("Bell", hub), 10);
        siren = listen(world->createObject("Siren", hub), 5);
    }
    AlarmListener* listen(SceneObject* o, int points) {
        // Fields first, as content does, then the object enters and the listener subscribes.
        o->setActive(false);
        // On an active object the listener would subscribe while being added, before its hub and
        // points are set.
        auto* l = o->addComponent<AlarmListener>();
        l->hub = Ref<Alarm>(alarm);
        l->points = points;
        o->setActive(true);
        return l;
    }
    Alarm* alarm = nullptr;
    AlarmListener* bell = nullptr;
    AlarmListener* siren = nullptr;
};

// No frame passes between the call and the checks, so the handlers run before CallEventRing()
// returns.
TEST_F(AlarmTest, ActiveListenersHearEachRing) {
    EXPECT_EQ(alarm->ListenerCount(), 2);
    alarm->CallEventRing(4);
    EXPECT_EQ(alarm->rings, 1);
    for (AlarmListener* l : {bell, siren}) {
        EXPECT_EQ(l->heard, 1);
        EXPECT_EQ(l->lastValue, 4);
    }
}

// The siren misses the first ring and hears the second, hence 1 against the bell's 2. It comes
// back twice, by activation and by enabling, and a count above 2 would mean a duplicate
// subscription.
TEST_F(AlarmTest, DeactivatingUnsubscribesAndReactivatingSubscribesOnce) {
    siren->object().setActive(false);
    EXPECT_EQ(alarm->ListenerCount(), 1);
    alarm->CallEventRing(1);
    EXPECT_EQ(siren->heard, 0);
    siren->object().setActive(true);
    siren->setEnabled(false);
    siren->setEnabled(true);
    EXPECT_EQ(alarm->ListenerCount(), 2);
    alarm->CallEventRing(2);
    EXPECT_EQ(bell->heard, 2);
    EXPECT_EQ(siren->heard, 1);
}

// The list is checked one frame after destroy(), once the removal has gone through.
TEST_F(AlarmTest, ADestroyedListenerLeavesTheList) {
    world->destroy(&siren->object());
    frames(1);
    EXPECT_EQ(alarm->ListenerCount(), 1);
    alarm->CallEventRing(3);
    EXPECT_EQ(bell->heard, 1);
}

// This object is active from the start and its hub stays empty, so the search for an alarm happens
// as the component is added.
TEST_F(AlarmTest, AListenerWithoutAHubFindsTheScenesAlarm) {
    auto* stray = world->createObject("Stray")->addComponent<AlarmListener>();
    EXPECT_EQ(alarm->ListenerCount(), 3);
    alarm->CallEventRing(9);
    EXPECT_EQ(stray->lastValue, 9);
}

// The score is created after the listeners have subscribed, so they must find it when a ring
// arrives. The first ring adds 10 + 5, the second only the bell's 10, making 25.
TEST_F(AlarmTest, RingsHeardScoreTheListenersPoints) {
    auto* score = world->createObject("Score")->addComponent<DemoScore>();
    alarm->CallEventRing(1);
    siren->object().setActive(false);
    alarm->CallEventRing(1);
    EXPECT_EQ(score->score, 10 + 5 + 10);
}

// ---- DemoScore ----

TEST_F(DemoTest, DemoScoreCountsRunsAndKeepsTheBestInPrefs) {
    // The prefs are seeded first because the component reads them while being added: 4 stored runs
    // become 5 with no frame run.
    prefs.setInt(DemoScore::kRunsKey, 4);
    prefs.setInt(DemoScore::kBestKey, 20);
    auto* score = world->createObject("Score")->addComponent<DemoScore>();
    EXPECT_EQ(score->runs, 5);
    EXPECT_EQ(prefs.getInt(DemoScore::kRunsKey), 5);
    EXPECT_EQ(score->best, 20);
    // A score of 15 does not beat the stored 20, so the prefs stay as they are; 15 + 10 = 25 does,
    // and is written at once.
    score->AddPoints(15);
    EXPECT_EQ(prefs.getInt(DemoScore::kBestKey), 20);
    score->AddPoints(10);
    EXPECT_EQ(score->best, 25);
    EXPECT_EQ(prefs.getInt(DemoScore::kBestKey), 25);
}

TEST_F(DemoTest, TheDemoScenesScoreSurvivesReloadsAndItsCopiesGo) {
    ASSERT_TRUE(world->loadScene("Demo"));
    frames(1);
    DemoScore* first = DemoScore::Instance();
    ASSERT_NE(first, nullptr);
    first->AddPoints(3);
    // Two reloads check that copies do not pile up, and the two frames after each give a copy time
    // to go. A copy must not count a run either, so the stored number stays 1.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(world->loadScene("Demo"));
        frames(2);
    }
    EXPECT_EQ(DemoScore::Instance(), first);
    EXPECT_EQ(world->findObjectsOfType<DemoScore>().size(), 1u);
    EXPECT_EQ(first->score, 3);
    EXPECT_EQ(prefs.getInt(DemoScore::kRunsKey), 1);
}

}  // namespace
