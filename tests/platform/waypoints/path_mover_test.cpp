/*
 * Puts a PathMover on small paths, steps the world frame by frame and compares its position and
 * the waypoints it has reported with values worked out by hand. Events on the mover pass waypoint
 * numbers to a shared probe, and hits() returns them in order. The mover's own speed of 5 and a
 * 0.25 s frame give 1.25 units a frame, the figure behind most expected positions. Tests that loop
 * over cases clear the probe first and destroy the path and the mover afterwards, so one case
 * cannot add hits to the next.
 */
#include <cmath>

#include "waypoint_test_util.hpp"

namespace rf {
namespace {

using test::hitEvent;
using test::WaypointWorld;

// The point `distance` along the polyline through `points`, clamped to its end.
Vec3 alongPolyline(const std::vector<Vec3>& points, float distance) {
    // Uses up whole sides until the rest fits in one. On kBend a distance of 12.5 takes off 10 for
    // the first side and gives (10, 0, 2.5). `points` must hold at least one entry, as back() is
    // read when the sides run out.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const float seg = glm::length(points[i + 1] - points[i]);
        if (distance <= seg) return points[i] + (points[i + 1] - points[i]) * (distance / seg);
        distance -= seg;
    }
    return points.back();
}

// The small tolerance absorbs rounding built up over many frames. EXPECT lets the remaining axes
// be checked after one fails.
void expectNear(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

using PathMoverTest = WaypointWorld;

// Two sides of 10 units, 20 in all, with a right angle at waypoint 1.
const std::vector<Vec3> kBend{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
// Three sides of 4 units, 12 in all. The fourth side, from (0, 0, 4) back to the origin, is
// travelled only when a loop is closed.
const std::vector<Vec3> kSquare{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};

TEST_F(PathMoverTest, TravelsAlongThePathAtItsSpeedAndEndsAtTheLastWaypoint) {
    struct Case {
        float speed;
        float dt;
    };
    // These give 1.25, 0.25 and 10 units a frame. The last lands exactly on a waypoint each frame
    // and finishes in two. The products are exact in binary, so the comparisons with 10 and 20
    // below do not suffer from rounding.
    for (const Case& c : {Case{5.0f, 0.25f}, Case{2.0f, 0.125f}, Case{40.0f, 0.25f}}) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        probe->hits.clear();
        // The mover stands off the path, so the first position check also proves the jump to
        // waypoint 0.
        PathMover* m = makeMover(makePath(kBend), {-3, 0, 7});
        m->speed = c.speed;
        m->startMove();
        const float length = 20.0f;
        int frame = 0;
        while (c.speed * c.dt * frame < length) {
            ++frame;
            world.step(c.dt);
            ASSERT_LT(frame, 1000);
            const float travelled = std::min(c.speed * c.dt * frame, length);
            expectNear(position(), alongPolyline(kBend, travelled));
            // The comparisons add 0 or 1 each. The start counts as reached from the first frame,
            // so 10 units travelled gives 2 hits and 20 gives 3.
            const std::size_t reached = 1 + (travelled >= 10.0f) + (travelled >= 20.0f);
            ASSERT_EQ(hits().size(), reached) << "frame " << frame;
        }
        EXPECT_EQ(hits(), (std::vector<int>{0, 1, 2}));
        EXPECT_FALSE(m->isMoving());
        EXPECT_EQ(m->currentPoint(), 2);
        // Extra frames after the end show that the mover holds its place and repeats no event.
        frames(8, c.dt);
        expectNear(position(), kBend.back());
        EXPECT_EQ(hits().size(), 3u);
        // The path is looked up through `m`, so it has to be destroyed while the mover still
        // exists.
        world.destroy(&m->path->object());
        world.destroy(moverObject);
        world.step(c.dt);
    }
}

TEST_F(PathMoverTest, EventsRunOnceAtTheirWaypointsInListOrder) {
    PathMover* m = makeMover(nullptr);
    m->path = makePath(kBend);
    // 11 is listed second but runs first, since its waypoint is reached first. 22 and 23 share
    // waypoint 2 and keep their list order.
    m->events = {hitEvent(probeObject, 2, 22), hitEvent(probeObject, 1, 11), hitEvent(probeObject, 2, 23)};
    m->speed = 10.0f;
    m->startMove();
    // At 2.5 units a frame the ride takes 8 frames; the other 12 would reveal an event that runs
    // twice.
    frames(20);
    EXPECT_EQ(hits(), (std::vector<int>{11, 22, 23}));
}

TEST_F(PathMoverTest, LoopTypesDecideWhatFollowsTheLastWaypoint) {
    struct Case {
        const char* name;
        PathLoopType loop;
        bool closeLoop;
        std::vector<int> hits;  // waypoints reached in 40 frames
        Vec3 atFrame14;  // two frames after reaching the last waypoint
        bool movingAtEnd;
    };
    // Waypoint 3 is reached in frame 12. Jumping back takes no time, so a lap is 12 frames and
    // frame 14 is 2 units along the first side. A closed loop adds the fourth side for a lap of
    // 16, which leaves fewer hits in 40 frames. In pingPong each end is reported once per turn,
    // not twice.
    const std::vector<Case> cases = {
        {"none", PathLoopType::none, false, {0, 1, 2, 3}, {0, 0, 4}, false},
        {"loop jumps back", PathLoopType::loop, false, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1}, {2, 0, 0}, true},
        {"loop travels back", PathLoopType::loop, true, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2}, {0, 0, 2}, true},
        {"pingPong", PathLoopType::pingPong, false, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}, {2, 0, 4}, true},
        {"pingPong ignores closeLoop", PathLoopType::pingPong, true, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}, {2, 0, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe->hits.clear();
        PathMover* m = makeMover(makePath(kSquare));
        m->speed = 4.0f;  // one unit per frame: each side takes four frames
        m->loopType = c.loop;
        m->closeLoop = c.closeLoop;
        m->startMove();
        frames(14);
        expectNear(position(), c.atFrame14);
        // Brings the total to the 40 frames that the expected hits are counted over.
        frames(26);
        EXPECT_EQ(hits(), c.hits);
        EXPECT_EQ(m->isMoving(), c.movingAtEnd);
        world.destroy(&m->path->object());
        world.destroy(moverObject);
        world.step(0.25f);
    }
}

TEST_F(PathMoverTest, MoveToPathTravelsToTheStartInsteadOfJumping) {
    for (bool travel : {false, true}) {
        SCOPED_TRACE(travel ? "travel" : "jump");
        probe->hits.clear();
        PathMover* m = makeMover(makePath(kBend), {-8, 0, 0});
        m->moveToPath = travel;
        m->startMove();
        world.step(0.25f);
        if (travel) {
            // One frame of 1.25 units from -8. Waypoint 0 is not reported until the mover gets
            // there.
            expectNear(position(), {-6.75f, 0, 0});
            EXPECT_TRUE(hits().empty());
            // Seven frames make 8.75 units: 8 to reach the start, and the remaining 0.75 carries
            // on along the path in the same frame.
            frames(6);  // 8.75 units: past the start
            expectNear(position(), {0.75f, 0, 0});
            EXPECT_EQ(hits(), std::vector<int>{0});
        } else {
            // The jump costs no distance: the mover is put at the start and still travels its full
            // 1.25 units in that frame.
            expectNear(position(), {1.25f, 0, 0});
            EXPECT_EQ(hits(), std::vector<int>{0});
        }
        world.destroy(&m->path->object());
        world.destroy(moverObject);
        world.step(0.25f);
    }
}

TEST_F(PathMoverTest, OptionsSetRightAfterSetPathApplyToThatRide) {
    // The director assigns a path (which starts the ride) and then asks for travel to its start.
    PathContainer* first = makePath(kBend, "First");
    PathContainer* second = makePath({{0, 0, 20}, {0, 0, 30}}, "Second");
    PathMover* m = makeMover(first, {0, 0, 10});
    m->setPath(second);
    // Set after the ride has begun, yet it must count. Had setPath already made the jump, the
    // mover would be at z 21.25 after the next step instead of 11.25.
    m->moveToPath = true;
    EXPECT_TRUE(m->isMoving());
    world.step(0.25f);
    expectNear(position(), {0, 0, 11.25f});
    EXPECT_EQ(m->path.get(), second);
}

TEST_F(PathMoverTest, TimeScaleZeroFreezesTheRide) {
    PathMover* m = makeMover(makePath(kBend));
    m->startMove();
    frames(3);
    const Vec3 before = position();
    world.setTimeScale(0.0f);
    frames(20);
    expectNear(position(), before);
    EXPECT_TRUE(m->isMoving()) << "frozen, not ended";
    world.setTimeScale(2.0f);
    world.step(0.25f);
    // Three normal frames give 3.75 units, and one at double time scale gives 2.5, so 6.25 in all.
    // The frozen frames add nothing.
    expectNear(position(), alongPolyline(kBend, 3 * 1.25f + 2.5f));
}

// Being placed at the start needs no game time, while travel does. The hit for waypoint 0 still
// comes once, not once per frozen frame.
TEST_F(PathMoverTest, JumpToTheStartHappensEvenWhileTimeIsFrozen) {
    world.setTimeScale(0.0f);
    PathMover* m = makeMover(makePath(kBend), {-8, 0, 0});
    m->startMove();
    frames(3);
    expectNear(position(), kBend[0]);
    EXPECT_EQ(hits(), std::vector<int>{0});
}

TEST_F(PathMoverTest, PauseDisableAndStopHoldTheObject) {
    PathMover* m = makeMover(makePath(kBend));
    m->startMove();
    frames(2);
    m->pause();
    EXPECT_FALSE(m->isMoving());
    frames(4);
    expectNear(position(), alongPolyline(kBend, 2.5f));
    m->resume();
    frames(1);
    expectNear(position(), alongPolyline(kBend, 3.75f));

    // Disabling also makes isMoving false, but the ride is kept and goes on from 3.75 once the
    // mover is enabled, with no call to resume.
    m->setEnabled(false);
    EXPECT_FALSE(m->isMoving());
    frames(4);
    expectNear(position(), alongPolyline(kBend, 3.75f));
    m->setEnabled(true);
    EXPECT_TRUE(m->isMoving());
    frames(1);
    expectNear(position(), alongPolyline(kBend, 5.0f));

    m->stop();
    EXPECT_FALSE(m->isMoving());
    // Unlike pause, stop gives up the ride, so resume has nothing to continue.
    m->resume();
    frames(4);
    expectNear(position(), alongPolyline(kBend, 5.0f));
    EXPECT_EQ(hits(), std::vector<int>{0});

    m->startMove();  // a new ride from the start
    frames(1);
    expectNear(position(), alongPolyline(kBend, 1.25f));
    // The second 0 comes from the new ride. Resuming and enabling added none, as the check before
    // startMove shows.
    EXPECT_EQ(hits(), (std::vector<int>{0, 0}));
}

TEST_F(PathMoverTest, StartPointIsClampedToThePath) {
    struct Case {
        int startPoint;
        int expected;
    };
    for (const Case& c : {Case{-3, 0}, Case{1, 1}, Case{2, 2}, Case{99, 2}}) {
        SCOPED_TRACE(c.startPoint);
        probe->hits.clear();
        PathMover* m = makeMover(makePath(kBend));
        m->startPoint = c.startPoint;
        // With no speed the mover stays where the ride puts it, so the position is the start point
        // itself.
        m->speed = 0.0f;
        m->startMove();
        world.step(0.25f);
        expectNear(position(), kBend[c.expected]);
        EXPECT_EQ(hits(), std::vector<int>{c.expected});
        world.destroy(&m->path->object());
        world.destroy(moverObject);
        world.step(0.25f);
    }
    // Checked after the loop, so it covers the four cases together: a start point out of range is
    // clamped without a log line.
    EXPECT_TRUE(world.log().lines().empty());
}

TEST_F(PathMoverTest, RotateToPathTurnsAlongTheTravel) {
    PathMover* m = makeMover(makePath(kBend));
    m->rotateToPath = true;
    m->startMove();
    world.step(0.25f);
    expectNear(moverObject->transform().forward(), {1, 0, 0});
    // Nine frames make 11.25 units, which is 1.25 past the corner.
    frames(8);  // on the second side
    expectNear(moverObject->transform().forward(), {0, 0, 1});
}

TEST_F(PathMoverTest, AnEventThatStopsTheMoverEndsThatFramesMovement) {
    PathMover* m = makeMover(nullptr);
    m->path = makePath({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {15, 0, 0}});
    m->speed = 40.0f;  // ten units a frame
    PathWaypointEvent stop;
    stop.waypoint = 1;
    // The event calls Stop on the mover that is running it, so the ride ends in the middle of its
    // own movement.
    stop.event.bindings.push_back(Binding{Ref<SceneObject>(moverObject), "PathMover", "Stop", Value{}});
    m->events = {stop, hitEvent(probeObject, 2, 2)};
    m->startMove();
    world.step(0.25f);
    // The frame had 10 units to spend and would have reached waypoint 2. The stop at 5 drops the
    // rest, so the event there does not run.
    expectNear(position(), {5, 0, 0});
    EXPECT_FALSE(m->isMoving());
    frames(4);
    EXPECT_TRUE(hits().empty());
}

TEST_F(PathMoverTest, BadInputLogsOneLineAndLeavesTheMoverStanding) {
    struct Case {
        const char* name;
        std::function<void(PathMoverTest&, PathMover&)> call;
        const char* logged;
    };
    // Each call must be refused with one log line holding the given text. The unknown name goes
    // through the type info, with the path given as a string.
    const std::vector<Case> cases = {
        {"no path", [](PathMoverTest&, PathMover& m) { m.startMove(); }, "has no path to move on"},
        {"empty path",
         [](PathMoverTest& t, PathMover& m) {
             m.path = t.makePath({}, "Empty");
             m.startMove();
         },
         "has no waypoints"},
        {"setPath(nullptr)", [](PathMoverTest&, PathMover& m) { m.setPath(nullptr); }, "setPath without a path"},
        {"unknown path name", [](PathMoverTest&, PathMover& m) { m.typeInfo()->findMethod("SetPath")->call(m, {std::string("/Nowhere")}); },
         "no PathContainer at \"/Nowhere\""},
        {"negative speed", [](PathMoverTest&, PathMover& m) { m.setSpeed(-1.0f); }, "refused speed -1"},
        {"NaN speed", [](PathMoverTest&, PathMover& m) { m.setSpeed(std::nanf("")); }, "refused speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathMover* m = makeMover(nullptr, {1, 2, 3});
        // Drops lines from the setup, so the count below belongs to the call and the four frames
        // after it.
        world.log().takeNew();
        c.call(*this, *m);
        frames(4);
        const auto lines = world.log().takeNew();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("/Mover (PathMover)"), std::string::npos) << lines[0];
        EXPECT_FALSE(m->isMoving());
        // A refused speed leaves the old one in place.
        EXPECT_FLOAT_EQ(m->getSpeed(), 5.0f);
        expectNear(position(), {1, 2, 3});
        world.destroy(moverObject);
        world.step(0.25f);
    }
}

TEST_F(PathMoverTest, ContentMistakesInARideAreReportedOnce) {
    PathMover* m = makeMover(makePath(kBend));
    // Writing the field avoids the refusal in setSpeed, so the bad value is met during the ride
    // and counts as 0.
    m->speed = -4.0f;  // as content could set it
    m->events.push_back(hitEvent(probeObject, 7, 7));
    m->startMove();
    frames(5);
    // The index is 3 because the mover already had three events when this one was added. Five
    // frames pass, but each mistake is logged once.
    EXPECT_EQ(linesWith("events[3] names waypoint 7 but the path has 3; it never runs"), 1);
    EXPECT_EQ(linesWith("speed -4 is not a distance per second; it counts as 0"), 1);
    expectNear(position(), kBend[0]);
}

TEST_F(PathMoverTest, AWaypointDestroyedDuringTheRideEndsIt) {
    PathContainer* path = makePath(kBend);
    PathMover* m = makeMover(path);
    m->startMove();
    frames(2);
    // After 2.5 units the mover is still on its way to waypoint 1, so the ride loses the point it
    // is heading for.
    world.destroy(&path->object().transform().child(1).object());
    frames(3);
    EXPECT_FALSE(m->isMoving());
    EXPECT_EQ(linesWith("waypoint 1 of the ride is gone; the ride ends"), 1);
    const Vec3 stopped = position();
    frames(3);
    // Compared with where it stopped rather than a fixed point: what matters is that it no longer
    // moves.
    expectNear(position(), stopped);
}

// There is no call to startMove. The first step both begins the ride and moves 1.25 units, from z
// -5 to -3.75, with moveToPath already in force.
TEST_F(PathMoverTest, MoveOnStartBeginsBeforeTheFirstTick) {
    PathMover* m = makeMover(makePath(kBend), {0, 0, -5});
    m->moveOnStart = true;
    m->moveToPath = true;
    world.step(0.25f);
    expectNear(position(), {0, 0, -3.75f});
    EXPECT_TRUE(m->isMoving());
}

}  // namespace
}  // namespace rf
