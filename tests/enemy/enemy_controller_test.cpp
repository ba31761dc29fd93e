// Route following on the route scene's navmesh: the five loop types, start point clamping and
// reverse, waiting and pausing, the wait for an unreachable point, per-waypoint actions, the
// seeded shuffle and Reverse(); bad content.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/binding.hpp"
#include "enemy/enemy_controller.hpp"
#include "enemy_fixture.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/waypoints/waypoints.hpp"
#include "platform/widgets/text.hpp"

namespace enemy_test {
namespace {

using Loop = Enemy_Controller::LoopType;

// Stands in for a waypoint's content action: notes the waypoint index it was bound with and
// where its soldier stood when it ran.
struct ActionLog : rf::Component {
    // Set by start() for each soldier. While it is unset, Note records the origin as the position.
    rf::Ref<rf::SceneObject> walker;
    // Note appends to this list and to the positions together, so one index reads both.
    std::vector<int> seen;
    std::vector<rf::Vec3> where;
    std::size_t read = 0;  // entries already handed out by EnemyControllerTest::actions
    void Note(int k) {
        seen.push_back(k);
        where.push_back(walker ? walker->transform().position() : rf::Vec3(0.0f));
    }
    // The bindings in start() name the method by the string "Note", so the type has to publish it
    // under that name.
    static void describe(rf::TypeBuilder<ActionLog>& t) { t.method("Note", &ActionLog::Note); }
};

class EnemyControllerTest : public EnemyTest {
protected:
    // The base constructor has built the runtime by now and no scene is loaded yet, so the type is
    // known before start() creates components of it and binds to them by name.
    EnemyControllerTest() { rf::TypeRegistry::global().add<ActionLog>("ActionLog"); }

    // Loads the route scene and binds every soldier's waypoint actions to an ActionLog as well
    // as the readout; `beforeBegin` runs before the soldiers' first tick.
    template <class F>
    void start(F&& beforeBegin) {
        // The load runs one frame but no soldier has begun, so what is added or changed from here
        // on is what the soldiers find when they begin.
        load("EnemyRoutes");
        for (Enemy_Controller* c : world().findObjectsOfType<Enemy_Controller>()) {
            auto* log = world().createObject("Actions" + c->object().name())->addComponent<ActionLog>();
            log->walker = &c->object();
            // Assigning replaces an older entry of the same name, so a test that calls start()
            // again reads the log of the latest load.
            logs_[c->object().name()] = log;
            for (std::size_t k = 0; k < c->events.size(); ++k) {
                rf::Binding b;
                b.target = &log->object();
                b.component = "ActionLog";
                b.method = "Note";
                // The argument is the slot's place in the events list. The log therefore shows
                // which slot ran, whatever order the waypoints are walked in.
                b.argument = static_cast<int>(k);
                // Appended, not assigned: the bindings from the content stay, and the readout
                // checks rely on them.
                c->events[k].bindings.push_back(b);
            }
        }
        // Comes after the bindings, so a test that shortens the events list also drops the logging
        // of the slots it cuts off.
        beforeBegin();
    }
    void start() {
        start([] {});
    }
    Enemy_Controller& soldier(const std::string& name) { return on<Enemy_Controller>("/Soldiers/" + name); }
    rf::NavAgent& agentOf(const std::string& name) { return on<rf::NavAgent>("/Soldiers/" + name); }
    rf::Vec3 waypoint(const std::string& route, int k) {
        return at("/Routes/" + route + "/Waypoint " + std::to_string(k))->transform().position();
    }
    std::string readout(const std::string& name) { return on<rf::Text>("/Readout/" + name).text; }

    // The waypoint actions the soldier ran during the next `seconds` (and any not read yet),
    // each checked against where the soldier stood when it ran (on `route`, default its own).
    std::vector<int> actions(const std::string& name, float seconds, const std::string& route = "") {
        // Zero seconds gives no frames (0 * 60 + 0.5 cut to 0), so such a call only hands out what
        // is already logged.
        run(seconds);
        ActionLog& log = *logs_.at(name);
        const std::string path = route.empty() ? name : route;
        std::vector<int> out;
        // The cursor lives in the log and outlasts the call, so each entry is returned once. After
        // a first call has returned 0, 1, 2, 3, the next one starts with whatever ran later.
        for (; log.read < log.seen.size(); ++log.read) {
            const int k = log.seen[log.read];
            out.push_back(k);
            EXPECT_LT(flat(log.where[log.read] - waypoint(path, k)), 0.6f)
                << name << ": the action of waypoint " << k << " ran away from it";
        }
        return out;
    }
    // Length on the ground plane. Height is left out so that a difference in y between a soldier
    // and a waypoint marker does not count as distance.
    static float flat(rf::Vec3 d) { return std::sqrt(d.x * d.x + d.z * d.z); }

private:
    std::map<std::string, ActionLog*> logs_;
};

// Actions of the first seconds by loop type (the route runs from waypoint 0 to 3).
struct LoopCase {
    const char* soldier;
    // Time given to the soldier to run at least the expected actions.
    float seconds;
    std::vector<int> expected;  // leading actions (more may follow)
};

TEST_F(EnemyControllerTest, EachLoopTypeRunsTheActionsOfItsWaypointsInItsOrder) {
    const std::vector<LoopCase> cases = {
        {"LoopNone", 12, {0, 1, 2, 3}},
        {"LoopLoop", 12, {0, 1, 2, 3, 0, 1}},
        {"LoopClose", 14, {0, 1, 2, 3, 0, 1}},
        {"LoopPingPong", 20, {0, 1, 2, 3, 2, 1, 0, 1}},
        {"LoopAI", 24, {0, 1, 2, 3, 2, 1, 0, 1}},
        {"Reversed", 12, {3, 2, 1, 0}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.soldier);
        // Loads the scene anew for each case, so every soldier is watched from the start of its
        // route and not after the time spent on earlier cases.
        start();
        std::vector<int> got = actions(c.soldier, c.seconds);
        // Must come before the resize, which would pad a short list with zeros: a Reversed soldier
        // that stopped after 3, 2, 1 would become 3, 2, 1, 0 and pass.
        ASSERT_GE(got.size(), c.expected.size());
        got.resize(c.expected.size());
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(EnemyControllerTest, LoopTypeNoneEndsAtTheLastWaypointWithOnlyItsAction) {
    start();
    // The whole list is compared, not just its beginning, so an action that runs again during the
    // 20 seconds fails the test.
    EXPECT_EQ(actions("LoopNone", 20), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(soldier("LoopNone").currentPoint, 3);
    EXPECT_LT(flat(soldier("LoopNone").transform().position() - waypoint("LoopNone", 3)), 0.3f);
    EXPECT_TRUE(soldier("LoopNone").routeEnded());
}

TEST_F(EnemyControllerTest, LoopWithoutCloseLoopJumpsBackAndWithItWalksBack) {
    start();
    // Longest ground distance covered in a single frame. A walking soldier moves a few centimetres
    // per frame, while a warp shows up as one step as long as the gap between two waypoints.
    float longestStepLoop = 0.0f, longestStepClose = 0.0f;
    rf::Vec3 lastLoop = soldier("LoopLoop").transform().position();
    rf::Vec3 lastClose = soldier("LoopClose").transform().position();
    for (int i = 0; i < 14 * 60; ++i) {
        frame();
        const rf::Vec3 a = soldier("LoopLoop").transform().position();
        const rf::Vec3 b = soldier("LoopClose").transform().position();
        longestStepLoop = std::max(longestStepLoop, flat(a - lastLoop));
        longestStepClose = std::max(longestStepClose, flat(b - lastClose));
        lastLoop = a;
        lastClose = b;
    }
    EXPECT_GT(longestStepLoop, 20.0f) << "warped from waypoint 3 to waypoint 0";
    // The last leg is walked in small steps too: half a metre in one frame of 1/60 s would already
    // be 30 m/s.
    EXPECT_LT(longestStepClose, 0.5f) << "walked all the way";
}

TEST_F(EnemyControllerTest, PingPongTurnsAtBothEnds) {
    start();
    std::vector<bool> turns;
    // The flag is sampled once per frame, so a turn is noticed in the frame it happens and the
    // position is read while the soldier is still at the end.
    bool last = soldier("LoopPingPong").repeat;
    for (int i = 0; i < 20 * 60; ++i) {
        frame();
        if (soldier("LoopPingPong").repeat != last) {
            // Flipping gives the flag's new value: true for the way back, which has to begin at
            // waypoint 3, and false for the way forward, which has to begin at waypoint 0.
            last = !last;
            turns.push_back(last);
            const rf::Vec3 here = soldier("LoopPingPong").transform().position();
            EXPECT_LT(flat(here - waypoint("LoopPingPong", last ? 3 : 0)), 0.6f) << "turns only at an end";
        }
    }
    // Guards the two element reads below.
    ASSERT_GE(turns.size(), 2u);
    EXPECT_TRUE(turns[0]);
    EXPECT_FALSE(turns[1]);
}

TEST_F(EnemyControllerTest, AIPatrolWithoutPingPongKeepsReturningToItsLastWaypointAndPausing) {
    start([&] {
        // Changed before the soldier begins, so its first leg already runs without ping-pong. The
        // short equal pauses let several route ends fit into the three seconds measured below.
        soldier("LoopAI").EnemyPingPong = false;
        soldier("LoopAI").PausedTime = {0.3f, 0.3f};
    });
    const std::vector<int> first = actions("LoopAI", 12);
    ASSERT_GE(first.size(), 5u);
    EXPECT_EQ(std::vector<int>(first.begin(), first.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
    for (std::size_t i = 4; i < first.size(); ++i) EXPECT_EQ(first[i], 3) << "it stays on its last waypoint";
    // The count so far is the baseline, since the line may already have been logged during the
    // first 12 seconds.
    const int ends = logCount("DesReached");
    int paused = 0;
    for (int i = 0; i < 3 * 60; ++i) {
        frame();
        EXPECT_EQ(soldier("LoopAI").currentPoint, 3);
        // Adds one for each frame spent waiting.
        paused += soldier("LoopAI").waiting;
    }
    EXPECT_GT(logCount("DesReached"), ends + 2) << "it keeps ending its route at the last waypoint";
    EXPECT_GT(paused, 0);
}

TEST_F(EnemyControllerTest, AIPatrolStandsForItsPausedTimeAtEachWaypoint) {
    start([&] { soldier("LoopAI").PausedTime = {0.5f, 1.0f}; });
    Enemy_Controller& c = soldier("LoopAI");
    std::vector<int> pauses;  // frames per pause
    // Length in frames of the pause going on now. In this test the name hides the fixture's run(),
    // so time is advanced with frame().
    int run = 0;
    for (int i = 0; i < 12 * 60; ++i) {
        frame();
        if (c.waiting) {
            ++run;
            EXPECT_TRUE(agentOf("LoopAI").isStopped());
        } else if (run > 0) {
            // A pause is stored only once it is over, so one cut off by the end of the loop cannot
            // appear as too short.
            pauses.push_back(run);
            run = 0;
        }
    }
    ASSERT_GE(pauses.size(), 3u);
    for (int frames : pauses) {
        // 0.5 s is 30 frames and 1 s is 60. One frame of slack on each side allows for where in a
        // frame the pause begins and ends.
        EXPECT_GE(frames, 29);  // 0.5 s
        EXPECT_LE(frames, 61);  // 1 s
    }
}

TEST_F(EnemyControllerTest, RandomOrderStartsWhereTheSoldierStandsAndRunsEachWaypointsOwnAction) {
    start();
    const std::vector<int> got = actions("LoopRandom", 30);
    ASSERT_GE(got.size(), 8u);
    EXPECT_EQ(got[0], 0) << "it stands at waypoint 0";
    // Each round of the shuffle visits all four; a round starts where the last one ended.
    std::set<int> firstRound(got.begin(), got.begin() + 4);
    // Four entries that make a set of four hold no repeat, so the first round left out no
    // waypoint.
    EXPECT_EQ(firstRound.size(), 4u);
    const std::vector<rf::Ref<rf::SceneObject>>& order = soldier("LoopRandom").waypoints;
    ASSERT_EQ(order.size(), 4u);
}

TEST_F(EnemyControllerTest, TheShuffleIsSeededAndPutsTheCurrentWaypointFirst) {
    // The soldier must not set off by itself, because the test calls StartMove and the shuffle
    // directly.
    start([&] { soldier("LoopRandom").onStart = false; });
    frame();
    Enemy_Controller& c = soldier("LoopRandom");
    c.StartMove();
    // No frame runs after this, so the order changes only through the calls in the loop.
    c.Stop();
    std::vector<std::vector<std::string>> orders;
    // The two equal values are compared with each other at the end. The second shuffle begins with
    // the list as the first one left it, so the result must not depend on the earlier arrangement.
    // The last value checks another waypoint in front.
    for (int current : {2, 2, 1}) {
        world().random().reseed(42);
        c.currentPoint = current;
        c.RandomizeWaypoints();
        std::vector<std::string> names;
        for (auto& w : c.waypoints) names.push_back(w->name());
        EXPECT_EQ(names[0], "Waypoint " + std::to_string(current));
        // Four different names: the shuffle neither lost nor doubled a waypoint.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 4u);
        EXPECT_EQ(c.rndIndex, 0);
        orders.push_back(names);
    }
    EXPECT_EQ(orders[0], orders[1]) << "same seed, same order";
}

struct StartCase {
    int startPoint;
    bool reverse;
    // What startPoint itself must hold after StartMove, counted along the route and not mirrored.
    int clamped;
    int current;  // after StartMove
};

TEST_F(EnemyControllerTest, StartPointIsClampedAndMirroredWhenReversed) {
    // Places run from 0 to 3. When reversed, the current place is 3 minus the clamped start: 9
    // becomes 3 and gives place 0, 1 stays and gives 2, -5 becomes 0 and gives 3.
    const std::vector<StartCase> cases = {{9, false, 3, 3}, {-2, false, 0, 0}, {2, false, 2, 2},
                                          {9, true, 3, 0}, {1, true, 1, 2}, {-5, true, 0, 3}};
    start([&] { soldier("LoopNone").onStart = false; });
    frame();
    Enemy_Controller& c = soldier("LoopNone");
    for (const StartCase& k : cases) {
        SCOPED_TRACE(std::to_string(k.startPoint) + (k.reverse ? " reversed" : ""));
        c.startPoint = k.startPoint;
        c.reverse = k.reverse;
        c.moveToPath = true;  // walk there: the first step keeps currentPoint
        c.StartMove();
        EXPECT_EQ(c.startPoint, k.clamped);
        EXPECT_EQ(c.currentPoint, k.current);
        // The reversed walk goes forward through a list that has been turned round, which is why
        // the current place is mirrored.
        EXPECT_EQ(c.waypoints.front()->name(), k.reverse ? "Waypoint 3" : "Waypoint 0");
        c.Stop();
    }
}

TEST_F(EnemyControllerTest, ActionsArePaddedToTheRouteButNeverShortened) {
    start([&] {
        // Cuts away slots 2 and 3 with their log bindings, whereas the six slots of the other
        // soldier exceed its four waypoints.
        soldier("LoopNone").events.resize(2);
        soldier("LoopLoop").events.resize(6);
    });
    frame();
    EXPECT_EQ(soldier("LoopNone").events.size(), 4u);
    EXPECT_EQ(soldier("LoopLoop").events.size(), 6u);
    EXPECT_EQ(actions("LoopNone", 12), (std::vector<int>{0, 1})) << "the padded ones are empty";
}

TEST_F(EnemyControllerTest, AnUnreachableWaypointHoldsTheSoldierForGood) {
    start();
    run(60.0f);
    EXPECT_EQ(soldier("Unreachable").currentPoint, 1);
    EXPECT_EQ(readout("Unreachable"), "Waypoint 0");
    // The step still runs after a minute, so the soldier is waiting for the point and has not
    // given up its route.
    EXPECT_TRUE(world().sequences().isRunning(soldier("Unreachable"), "NextWaypoint"));
}

TEST_F(EnemyControllerTest, PauseStandsUntilTheTimerAndResumeDoesNotCancelIt) {
    start();
    run(1.0f);
    Enemy_Controller& c = soldier("LoopLoop");
    c.Pause(1.0f);
    EXPECT_TRUE(c.waiting);
    EXPECT_TRUE(agentOf("LoopLoop").isStopped());
    // Resuming ends the wait at once, but the one-second timer started by the first pause keeps
    // counting.
    c.Resume();
    EXPECT_FALSE(c.waiting);
    EXPECT_FALSE(agentOf("LoopLoop").isStopped());
    c.Pause();  // no timer of its own: the earlier one still resumes it
    run(0.9f);
    EXPECT_TRUE(c.waiting);
    // Now 1.1 s after the timed pause: its timer has run out and ends the later, untimed one as
    // well.
    run(0.2f);
    EXPECT_FALSE(c.waiting);
    c.Pause();
    run(3.0f);
    EXPECT_TRUE(c.waiting) << "a pause without seconds lasts until Resume";
}

TEST_F(EnemyControllerTest, ReverseTurnsRoundAndWalksBackFromWhereItIs) {
    start();
    EXPECT_EQ(actions("LoopNone", 12), (std::vector<int>{0, 1, 2, 3}));  // it stands at its last waypoint
    Enemy_Controller& c = soldier("LoopNone");
    ASSERT_EQ(c.currentPoint, 3);
    c.Reverse();
    EXPECT_TRUE(c.reverse);
    // startPoint counts along the route. From waypoint 3 the next one back is 2, which is place 3
    // - 2 = 1 in the reversed list.
    EXPECT_EQ(c.startPoint, 2);
    EXPECT_EQ(actions("LoopNone", 12), (std::vector<int>{2, 1, 0}));
    // And forwards again from the far end: the working copy is turned back first.
    const int current = c.currentPoint;
    c.Reverse();
    EXPECT_FALSE(c.reverse);
    // In the reversed list, place p is waypoint 3 - p, and the next waypoint forward is one more.
    // If the walk back ended at place 3, which is waypoint 0, the new start is 1.
    EXPECT_EQ(c.startPoint, 4 - current);
    EXPECT_EQ(c.waypoints.front()->name(), "Waypoint 0");
}

TEST_F(EnemyControllerTest, SpeedFollowsTheStateAndChangeSpeed) {
    start([&] {
        soldier("LoopNone").enemyState = Enemy_Controller::EnemyState::Running;
        soldier("LoopNone").RunningSpeed = 3.0f;
        soldier("LoopLoop").WalkSpeed = 2.0f;
    });
    frame();
    EXPECT_FLOAT_EQ(agentOf("LoopNone").speed, 3.0f);
    EXPECT_FLOAT_EQ(agentOf("LoopLoop").speed, 2.0f);
    soldier("LoopLoop").ChangeSpeed(5.5f);
    // Read without a frame in between, so the new speed has to reach the agent within the call.
    EXPECT_FLOAT_EQ(agentOf("LoopLoop").speed, 5.5f);
}

TEST_F(EnemyControllerTest, ResetToStartStopsAtTheRoutesFirstWaypoint) {
    start();
    run(3.0f);
    Enemy_Controller& c = soldier("Reversed");
    c.ResetToStart();
    frame();
    EXPECT_EQ(c.currentPoint, 0);
    // The working list of this soldier begins with waypoint 3, so standing at waypoint 0 tells the
    // two orders apart.
    EXPECT_LT(flat(c.transform().position() - waypoint("Reversed", 0)), 0.3f) << "route order, not the reversed copy";
    const rf::Vec3 here = c.transform().position();
    run(2.0f);
    EXPECT_LT(flat(c.transform().position() - here), 0.05f) << "stopped";
}

TEST_F(EnemyControllerTest, SetPathWalksToTheNewRoutesStart) {
    start();
    // Reads out the action of the old route first. Left in the log, it would be checked against
    // the waypoints of LoopNone in the last call and fail there.
    EXPECT_EQ(actions("Unreachable", 2), (std::vector<int>{0}));
    Enemy_Controller& c = soldier("Unreachable");
    c.SetPath(rf::Ref<rf::PathContainer>(at("/Routes/LoopNone")->getComponent<rf::PathContainer>()));
    EXPECT_TRUE(c.moveToPath);
    // The soldier keeps its own events and log, so only the positions have to come from the other
    // route.
    EXPECT_EQ(actions("Unreachable", 25, "LoopNone"), (std::vector<int>{0, 1, 2, 3}));
}

// ---- bad content: one line naming the soldier, it stands or skips the step, the others go on

TEST_F(EnemyControllerTest, AMissingRouteLeavesTheSoldierStanding) {
    start([&] { soldier("LoopNone").walkingPints.reset(); });
    const rf::Vec3 here = soldier("LoopNone").transform().position();
    run(3.0f);
    EXPECT_EQ(logCount("LoopNone has no path! Please set Path Container."), 1);
    EXPECT_LT(flat(soldier("LoopNone").transform().position() - here), 0.05f);
    EXPECT_NE(readout("LoopLoop"), "-") << "the others walk";
}

TEST_F(EnemyControllerTest, PausedTimeWithoutTwoValuesSkipsThePausesOnly) {
    start([&] { soldier("LoopAI").PausedTime = {2.0f}; });
    int paused = 0;
    for (int i = 0; i < 10 * 60; ++i) {
        frame();
        paused += soldier("LoopAI").waiting;
    }
    // Runs no frame and only collects what was logged during the loop above.
    const std::vector<int> got = actions("LoopAI", 0.0f);
    EXPECT_EQ(paused, 0);
    // The soldier passes several waypoints in this time, yet the line appears once.
    EXPECT_EQ(logCount("/Soldiers/LoopAI: PausedTime needs two values"), 1);
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(EnemyControllerTest, RandomWaypointsNotNamedByIndexAreWalkedByTheirPlaceAndLogged) {
    start([&] { at("/Routes/LoopRandom/Waypoint 2")->setName("Corner"); });
    std::set<int> visited;
    for (int i = 0; i < 30 * 60; ++i) {
        frame();
        visited.insert(soldier("LoopRandom").currentPoint);
    }
    EXPECT_EQ(logCount("/Routes/LoopRandom/Corner of a random route is not named \"Waypoint N\""), 1);
    // Equality also rules out a place outside 0 to 3, which a number taken wrongly from the name
    // could produce.
    EXPECT_EQ(visited, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(EnemyControllerTest, ASoldierWithoutAnAgentSaysSoAndTheOthersWalk) {
    start([&] { agentOf("LoopLoop").setEnabled(false); });
    // Still before the soldier's first tick, so it begins with neither an enabled agent nor a
    // reference to one.
    soldier("LoopLoop").agent.reset();
    run(3.0f);
    EXPECT_GE(logCount("/Soldiers/LoopLoop has no NavAgent"), 1);
    EXPECT_NE(readout("LoopPingPong"), "-");
}

}  // namespace
}  // namespace enemy_test
