// The console's commands against the Arena fixture scene: output formats, errors, sessions.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app_test_util.hpp"
#include "probe.hpp"

using namespace rf;
using namespace rf::test;

namespace {

// Sends console lines to a World that holds the Arena fixture scene and checks the printed text,
// the error line and the Probe components behind them. ArenaTest loads the scene before each test,
// which already runs one frame, and the parameterised suites derive from it, so each case loads it
// anew. Later tests put a second Console with its own frame time over the same World, or feed
// whole scripts to runConsole to check stopping, quitting and interrupts. Tests that must start
// without a scene use ConsoleFixture directly.
class ArenaTest : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so hub() is not reached
        // without a scene.
        ASSERT_EQ(query("load Arena"), "");
    }
    // Looks the component up on each call, so no reference from before a load is reused by
    // accident. Nothing is checked for null: call it only while /Hub exists and has a Probe.
    Probe& hub() { return *world->find("/Hub")->getComponent<Probe>(); }
};

// ---- output formats ----

struct OutputCase {
    const char* line;
    const char* out;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.line; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class OutputTest : public ArenaTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputTest, PrintsTheDocumentedFormat) {
    // One key of each type, set for the prefs rows of the table; prefs dump must list these three
    // and nothing else.
    prefs.setInt("Coins", 5);
    prefs.setFloat("Sensitivity", 0.9f);
    prefs.setString("PrivacyPolicy", "Set");
    EXPECT_EQ(query(GetParam().line), GetParam().out);
}

// The time row is the single frame that load ran: 1/60 s as a float prints as 0.016666668. /World
// stands at x = 10, so the crate's local [0,5,0] reads as [10,5,0]. find leaves out inactive
// objects, so /World/Hidden is not listed even for Transform, while active still answers for it. A
// method that returns nothing prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Commands, OutputTest,
    ::testing::Values(
        OutputCase{"scene", "Arena\n"},
        OutputCase{"time", "game=0.016666668 real=0.016666668 scale=1\n"},
        OutputCase{"get /Hub Probe count", "3\n"},
        OutputCase{"get /Hub Probe speed", "1.5\n"},
        OutputCase{"get /Hub Probe flag", "false\n"},
        OutputCase{"get /Hub Probe label", "\"probe\"\n"},
        OutputCase{"get /Hub Probe gait", "\"Walk\"\n"},
        OutputCase{"get /Hub Probe offset", "[0,0,0]\n"},
        OutputCase{"get /Hub Probe list", "[]\n"},
        OutputCase{"get /Hub Probe loadout", "{\"ammo\":30,\"spread\":0.5}\n"},
        OutputCase{"get /Hub Probe target", "{\"ref\":\"/World/Crate\"}\n"},
        OutputCase{"get /Hub Probe peer", "{\"component\":\"SubProbe\",\"ref\":\"/World/Crate\"}\n"},
        OutputCase{"get \"/World/Big Sign\" Probe label", "\"a sign\"\n"},
        OutputCase{"get /World/Crate Probe count", "0\n"},
        OutputCase{"get /World/Crate SubProbe extra", "0\n"},
        OutputCase{"get /World Transform rotation", "[0,90,0]\n"},
        OutputCase{"get /World/Crate Transform position", "[10,5,0]\n"},
        OutputCase{"get /World/Crate Transform localPosition", "[0,5,0]\n"},
        OutputCase{"get /World/Crate Transform localScale", "[1,1,1]\n"},
        OutputCase{"get /World/Crate Transform parent", "\"/World\"\n"},
        OutputCase{"get /Hub Transform parent", "null\n"},
        OutputCase{"call /Hub Probe Twice 21", "42\n"},
        OutputCase{"call /Hub Probe Half 1.8", "0.9\n"},
        OutputCase{"call /Hub Probe Not true", "false\n"},
        OutputCase{"call /Hub Probe Greet \"two words\"", "\"hello two words\"\n"},
        OutputCase{"call /Hub Probe Join a -2 0.5 true", "\"a|-2|5|yes\"\n"},
        OutputCase{"call /World/Crate SubProbe Twice 4", "8\n"},
        OutputCase{"call /Hub Probe Touch", ""},
        OutputCase{"find Probe", "/Hub\n/World/Crate\n/World/Big Sign\n"},
        OutputCase{"find SubProbe", "/World/Crate\n"},
        OutputCase{"find Transform", "/Hub\n/World\n/World/Crate\n/World/Big Sign\n"},
        OutputCase{"active /Hub", "true\n"},
        OutputCase{"active /World/Hidden", "false\n"},
        OutputCase{"active /World/Hidden/Inner", "false\n"},
        OutputCase{"prefs get Coins", "int 5\n"},
        OutputCase{"prefs get Sensitivity", "float 0.9\n"},
        OutputCase{"prefs get PrivacyPolicy", "string Set\n"},
        OutputCase{"prefs get Nothing", "missing\n"},
        OutputCase{"prefs dump", "Coins int 5\nPrivacyPolicy string Set\nSensitivity float 0.9\n"},
        OutputCase{"echo  some  text  ", "some  text\n"},
        OutputCase{"# only a comment", ""},
        OutputCase{"", ""}));

// ---- errors ----

struct ErrorCase {
    // Cases hold bare pointers, so the text behind them must outlive the run. Literals do, and so
    // does the namespace-scope kDeepJsonLine, where a string built inside its row would leave a
    // dangling pointer.
    const char* line;
    const char* message;  // the whole message, or its start when it ends in "..."
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.line; }

// A value nested past the JSON depth limit.
const std::string kDeepJsonLine = "set /Hub Probe kits " + std::string(300, '[') + std::string(300, ']');

class ErrorTest : public ArenaTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorTest, PrintsOneErrorLineWithTheLineNumber) {
    // 12 is a free choice of line number that must come back in the error text.
    LineResult r = run(GetParam().line, 12);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.out, "");
    std::string expected = std::string("error: 12: ") + GetParam().message;
    // The three dots are a marker, not part of the message: they are cut off and what remains is
    // compared as a prefix.
    if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0) {
        expected.resize(expected.size() - 3);
        EXPECT_EQ(r.err.rfind(expected, 0), 0u) << r.err;
        // The first line break must be the last character, so a message matched only by its start
        // is still shown to be a single line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    } else {
        EXPECT_EQ(r.err, expected + "\n");
    }
}

// The frame limit sets the wait limit: 100000 frames of 1/60 s are 1666.6667 s, so 1667 is
// refused. 1e39 does not fit a float, whose largest value is about 3.4e38, and so counts as no
// number, while 3e17 fits and meets the limit instead. 2147483648 and -2147483649 each lie one
// step outside the 32-bit range. Faults inside a value name the path to it, as in kits/1/ammo for
// the second element.
INSTANTIATE_TEST_SUITE_P(
    Commands, ErrorTest,
    ::testing::Values(
        ErrorCase{"bogus", "unknown command \"bogus\""},
        ErrorCase{"prefs frob x", "unknown command \"prefs frob\""},
        ErrorCase{"load", "usage: load SCENE"},
        ErrorCase{"load A B", "usage: load SCENE"},
        ErrorCase{"scene extra", "usage: scene"},
        ErrorCase{"get /Hub Probe", "usage: get PATH TYPE FIELD"},
        ErrorCase{"echo \"open", "unterminated quote starting at column 6"},
        ErrorCase{"frames x", "the frame count must be a whole number, got \"x\""},
        ErrorCase{"frames -1", "the frame count must not be negative"},
        ErrorCase{"wait -0.5", "the wait must not be negative"},
        ErrorCase{"wait inf", "the wait must be a number, got \"inf\""},
        ErrorCase{"wait nan", "the wait must be a number, got \"nan\""},
        ErrorCase{"wait 1e39", "the wait must be a number, got \"1e39\""},
        ErrorCase{"wait 3e17", "the wait must be at most 1666.6667 seconds (100000 frames), got 3e17"},
        ErrorCase{"wait 1667", "the wait must be at most 1666.6667 seconds (100000 frames), got 1667"},
        ErrorCase{"frames 100001", "the frame count must be at most 100000, got 100001"},
        ErrorCase{"frames 18446744073709551615", "the frame count must be at most 100000, got 18446744073709551615"},
        ErrorCase{"frames -99999999999999999999", "the frame count must not be negative"},
        ErrorCase{"frames 1e3", "the frame count must be a whole number, got \"1e3\""},
        ErrorCase{"set /Hub Probe count 18446744073709551615", "count: integer out of range (whole numbers within 32 bits)"},
        ErrorCase{"set /Hub Probe count 2147483648", "count: integer out of range (whole numbers within 32 bits)"},
        ErrorCase{"set /Hub Probe count -2147483649", "count: integer out of range (whole numbers within 32 bits)"},
        ErrorCase{"set /Hub Probe gait 18446744073709551615", "gait: expected an enum name, got int"},
        ErrorCase{"set /Hub Probe speed 1e39", "speed: float out of range"},
        ErrorCase{"load Missing", "scene \"Missing\" failed to load: scenes/Missing.scene.json: /: no such scene"},
        ErrorCase{"load Broken", "scene \"Broken\" failed to load: scenes/Broken.scene.json: "
                                 "/objects/0/components/0/fields/nope: unknown field \"nope\" of Probe"},
        ErrorCase{"load ../Arena", "scene \"../Arena\" failed to load: scene name \"../Arena\" is not a plain name"},
        ErrorCase{"get /Nope Probe count", "no object at \"/Nope\""},
        ErrorCase{"get Hub Probe count", "object paths start with '/', got \"Hub\""},
        ErrorCase{"get /Hub Nope count", "unknown type \"Nope\""},
        ErrorCase{"get /Hub SubProbe count", "/Hub has no SubProbe component"},
        ErrorCase{"get /Hub Probe nope", "Probe has no field \"nope\""},
        ErrorCase{"get /Hub Transform nope", "Transform has no field \"nope\""},
        ErrorCase{"set /Hub Transform parent \"/World\"", "Transform.parent is read only"},
        ErrorCase{"set /Hub Transform position [1, 2]", "position: expected an array of 3 numbers, got array"},
        ErrorCase{"set /Hub Probe count \"three\"", "count: expected int, got string"},
        ErrorCase{"set /Hub Probe count 2.5", "count: expected int, got float"},
        ErrorCase{"set /Hub Probe gait \"Fly\"", "gait: unknown value \"Fly\" (one of: Walk, Run, Crawl)"},
        ErrorCase{"set /Hub Probe kits [{\"ammo\": 1}, {\"ammo\": \"x\"}]", "kits/1/ammo: expected int, got string"},
        ErrorCase{"set /Hub Probe count {", "bad JSON: parse error at line 1, column 2: syntax error..."},
        ErrorCase{"set /Hub Probe speed 1e400", "bad JSON: /: number out of range: number overflow parsing '1e400'"},
        ErrorCase{"set /Hub Probe kits [{\"ammo\": -1e999}]", "bad JSON: /0/ammo: number out of range..."},
        ErrorCase{kDeepJsonLine.c_str(), "bad JSON: /0/0/0/0..."},
        ErrorCase{"set /Hub Probe target {\"ref\": \"/Nowhere\"}", "target: no object at \"/Nowhere\""},
        ErrorCase{"set /Hub Probe peer {\"ref\": \"/World\"}", "peer: \"/World\" has no fitting component"},
        ErrorCase{"call /Hub Probe Nope", "Probe binds no method \"Nope\""},
        ErrorCase{"call /Hub Probe Twice", "Twice takes 1 argument(s), got 0"},
        ErrorCase{"call /Hub Probe Twice 1 2", "Twice takes 1 argument(s), got 2"},
        ErrorCase{"call /Hub Probe Twice 1.5", "Twice argument 1 must be int, got \"1.5\""},
        ErrorCase{"call /Hub Probe Not yes", "Not argument 1 must be bool, got \"yes\""},
        ErrorCase{"call /Hub Probe Half nan", "Half argument 1 must be float, got \"nan\""},
        ErrorCase{"call /Hub Probe Explode", "fault: /Hub (Probe).Explode: kaboom"},
        ErrorCase{"find Nope", "unknown type \"Nope\""},
        ErrorCase{"active /World/Nope", "no object at \"/World/Nope\""},
        ErrorCase{"setactive /Hub maybe", "the active flag must be true or false, got \"maybe\""},
        ErrorCase{"prefs set K bool 1", "the type must be int, float or string, got \"bool\""},
        ErrorCase{"prefs set K int 5.5", "an int value must be a whole number, got \"5.5\""},
        ErrorCase{"prefs set K int", "an int value must be a whole number, got \"\""},
        ErrorCase{"prefs set K float nan", "a float value must be a finite number, got \"nan\""},
        ErrorCase{"prefs get", "usage: prefs get KEY"}));

TEST_F(ArenaTest, AFailedLoadKeepsTheCurrentSceneAndLogsWhy) {
    EXPECT_FALSE(run("load Broken").ok);
    // Name and objects are both checked: a failed load must neither rename nor clear the scene
    // that is running.
    EXPECT_EQ(query("scene"), "Arena\n");
    EXPECT_NE(world->find("/Hub"), nullptr);
    EXPECT_TRUE(log.contains("\"Broken\" failed to load"));
}

TEST_F(ArenaTest, AThrowingMethodLeavesTheFaultInTheLog) {
    EXPECT_FALSE(run("call /Hub Probe Explode").ok);
    // The same fault text that the error line shows must also reach the log, after the exception
    // has been caught and the command has failed.
    EXPECT_TRUE(log.contains("fault: /Hub (Probe).Explode: kaboom"));
}

// ---- set ----

struct SetCase {
    const char* set;
    // May read another field or object than set wrote, so a case can check a derived value, such
    // as localPosition after setting position.
    const char* get;
    const char* value;
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.set; }

class SetTest : public ArenaTest, public ::testing::WithParamInterface<SetCase> {};

// Equal JSON; arrays of numbers (poses) within a rounding tolerance.
void expectJsonNear(const std::string& actualText, const std::string& expectedText) {
    const auto actual = nlohmann::json::parse(actualText);
    const auto expected = nlohmann::json::parse(expectedText);
    // An empty array does not count as numbers and goes to the exact comparison below.
    const auto numbers = [](const nlohmann::json& j) {
        return j.is_array() && !j.empty() && std::all_of(j.begin(), j.end(), [](auto& e) { return e.is_number(); });
    };
    // Arrays of different length also end up here, which keeps the loop from indexing past the
    // shorter one. Single numbers such as 0.9 must match exactly.
    if (!numbers(actual) || !numbers(expected) || actual.size() != expected.size()) {
        EXPECT_EQ(actual, expected);
        return;
    }
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i].get<double>(), expected[i].get<double>(), 1e-4) << actualText;
}

TEST_P(SetTest, ReadsBackWhatWasSet) {
    // A set that succeeds prints nothing, so an empty result stands for success here.
    ASSERT_EQ(query(GetParam().set), "");
    const std::string printed = query(GetParam().get);
    ASSERT_EQ(printed.find('\n'), printed.size() - 1) << printed;
    expectJsonNear(printed, GetParam().value);
}

// /World stands at [10,0,0], turned 90 degrees about y, which carries local z onto world x. Local
// [0,0,4] thus lands at [14,0,0], and world [10,2,3] is local [-3,2,0]. A world rotation of 135
// under a parent at 90 leaves 45. The quaternion with w = 2 is read as no rotation. Doubling the
// parent's scale lifts the crate from 5 to 10. Members that the JSON leaves out, such as spread
// beside ammo 12, show their usual values.
INSTANTIATE_TEST_SUITE_P(
    Fields, SetTest,
    ::testing::Values(
        SetCase{"set /Hub Probe count 7", "get /Hub Probe count", "7"},
        SetCase{"set /Hub Probe speed 0.9", "get /Hub Probe speed", "0.9"},
        SetCase{"set /Hub Probe flag true", "get /Hub Probe flag", "true"},
        SetCase{"set /Hub Probe label \"x  y\"  # comment", "get /Hub Probe label", "\"x  y\""},
        SetCase{"set /Hub Probe gait \"Crawl\"", "get /Hub Probe gait", "\"Crawl\""},
        SetCase{"set /Hub Probe offset [1, -2.5, 3]", "get /Hub Probe offset", "[1,-2.5,3]"},
        SetCase{"set /Hub Probe list [3, 1, 2]", "get /Hub Probe list", "[3,1,2]"},
        SetCase{"set /Hub Probe loadout {\"ammo\": 12}", "get /Hub Probe loadout", "{\"ammo\":12,\"spread\":0.5}"},
        SetCase{"set /Hub Probe kits [{\"spread\": 0.1}]", "get /Hub Probe kits", "[{\"ammo\":30,\"spread\":0.1}]"},
        SetCase{"set /Hub Probe target {\"ref\": \"/World/Big Sign\"}", "get /Hub Probe target",
                "{\"ref\":\"/World/Big Sign\"}"},
        SetCase{"set /Hub Probe target null", "get /Hub Probe target", "null"},
        SetCase{"set /Hub Probe peer {\"ref\": \"/World/Hidden/Inner\", \"component\": \"Probe\"}",
                "get /Hub Probe peer", "{\"component\":\"Probe\",\"ref\":\"/World/Hidden/Inner\"}"},
        SetCase{"set /World/Crate SubProbe extra 4", "get /World/Crate SubProbe extra", "4"},
        SetCase{"set /World/Crate Transform position [1, 2, 3]", "get /World/Crate Transform position", "[1,2,3]"},
        SetCase{"set /World/Crate Transform position [10, 2, 3]", "get /World/Crate Transform localPosition",
                "[-3,2,0]"},
        SetCase{"set /World/Crate Transform localPosition [0, 0, 4]", "get /World/Crate Transform position",
                "[14,0,0]"},
        SetCase{"set /World/Crate Transform rotation [0, 135, 0]", "get /World/Crate Transform localRotation",
                "[0,45,0]"},
        SetCase{"set /World Transform rotation {\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 2}",
                "get /World Transform rotation", "[0,0,0]"},
        SetCase{"set /World Transform localScale [2, 2, 2]", "get /World/Crate Transform position", "[10,10,0]"}));

TEST_F(ArenaTest, SetPointsReferencesAtTheLiveObjects) {
    ASSERT_TRUE(run("set /Hub Probe peer {\"ref\": \"/World/Big Sign\"}").ok);
    // Comparing pointers shows that the reference was resolved to the object, where printed text
    // could also come from a stored path. The JSON names no component, so the Probe is found from
    // the field's own type.
    EXPECT_EQ(hub().peer.get(), world->find("/World/Big Sign")->getComponent<Probe>());
}

struct FailedSetCase {
    const char* field;
    const char* json;
};

void PrintTo(const FailedSetCase& c, std::ostream* os) { *os << c.json; }

// Holds set to all or nothing: a value that turns out bad partway through must not leave its good
// part in the field.
class FailedSetTest : public ArenaTest, public ::testing::WithParamInterface<FailedSetCase> {};

TEST_P(FailedSetTest, LeavesTheFieldAsItWas) {
    // Two known elements go in first, so a partial write would show. The bad kits value has three
    // elements and a valid ammo of 5 ahead of the faulty one; reading it straight into the field
    // would change what get prints.
    ASSERT_TRUE(run(std::string("set /Hub Probe kits [{\"ammo\": 1}, {\"ammo\": 2}]")).ok);
    ASSERT_TRUE(run(std::string("set /Hub Probe list [7, 8]")).ok);
    const std::string get = std::string("get /Hub Probe ") + GetParam().field;
    // The printed text serves as the snapshot, so the same check works for lists, structs, vectors
    // and references.
    const std::string before = query(get);
    EXPECT_FALSE(run(std::string("set /Hub Probe ") + GetParam().field + " " + GetParam().json).ok);
    EXPECT_EQ(query(get), before);
}

// The values fail for different reasons: a wrong type inside a list, struct or vector, a member
// name that does not exist, and a reference to a missing object.
INSTANTIATE_TEST_SUITE_P(
    HalfRead, FailedSetTest,
    ::testing::Values(FailedSetCase{"kits", "[{\"ammo\": 5}, {\"ammo\": \"x\"}, {}]"},
                      FailedSetCase{"list", "[1, \"two\", 3]"},
                      FailedSetCase{"loadout", "{\"ammo\": 5, \"spread\": \"wide\"}"},
                      FailedSetCase{"loadout", "{\"ammo\": 5, \"nope\": 1}"},
                      FailedSetCase{"offset", "[1, \"x\", 3]"},
                      FailedSetCase{"target", "{\"ref\": \"/Gone\"}"}));

// ---- lookups and activation ----

TEST_F(ArenaTest, FindAndActiveFollowActivation) {
    ASSERT_TRUE(run("setactive /World/Hidden true").ok);
    // Inner was off only because of its parent, so turning the parent on is enough.
    EXPECT_EQ(query("active /World/Hidden/Inner"), "true\n");
    // The order follows the tree: a parent comes before its children, and Hidden's child comes
    // before Hidden's next sibling.
    EXPECT_EQ(query("find Probe"), "/Hub\n/World/Crate\n/World/Hidden\n/World/Hidden/Inner\n/World/Big Sign\n");
    ASSERT_TRUE(run("setactive /World false").ok);
    // Switching off /World hides everything below it from find, though those objects keep their
    // own active flags.
    EXPECT_EQ(query("find Probe"), "/Hub\n");
    EXPECT_EQ(query("active /World/Crate"), "false\n");
    // An inactive object still answers get, set and call.
    EXPECT_EQ(query("call /World/Crate SubProbe Twice 2"), "4\n");
}

TEST_F(ArenaTest, PersistentObjectsAreRootsThatSurviveALoad) {
    // Only the root is marked, yet its children come through the load with it at the same paths.
    // /Hub was not marked, so the last line of the test expects it to be gone.
    world->makePersistent(world->find("/World"));
    ASSERT_TRUE(run("load Other").ok);
    // The objects carried over are listed before those of the newly loaded scene.
    EXPECT_EQ(query("find Probe"), "/World/Crate\n/World/Big Sign\n/Lone\n");
    EXPECT_EQ(query("get \"/World/Big Sign\" Probe label"), "\"a sign\"\n");
    EXPECT_FALSE(run("get /Hub Probe count").ok);
}

// ---- frames and time ----

TEST_F(ArenaTest, LoadRunsOneFrameOfTheNewScene) {
    // The one frame counted here was run by the load in SetUp.
    EXPECT_EQ(world->time().frameCount, 1u);
    EXPECT_EQ(hub().began, 1);
    ASSERT_TRUE(run("load Other").ok);
    // The count runs on across loads and does not start again with the new scene.
    EXPECT_EQ(world->time().frameCount, 2u);
    // The new scene's object has begun once within that same frame, so a script can query it right
    // after load.
    EXPECT_EQ(world->find("/Lone")->getComponent<Probe>()->began, 1);
}

struct StepCase {
    float frameTime;
    const char* line;
    std::uint64_t frames;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.line; }

class StepTest : public ArenaTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, StepsWholeFramesOfTheConsolesFrameTime) {
    // Frame time belongs to the Console and not to the World, so a second Console can step the
    // same World at another rate. It starts with its own command table, hence the install call.
    app::Console timed(*world, GetParam().frameTime);
    app::installConsoleCommands(timed);
    std::ostringstream out, err;
    // Frames and time are compared as differences because the load in SetUp has already advanced
    // both.
    const std::uint64_t before = world->time().frameCount;
    const float realBefore = world->time().realTime;
    ASSERT_TRUE(timed.execute(GetParam().line, 1, out, err)) << err.str();
    EXPECT_EQ(world->time().frameCount - before, GetParam().frames);
    // Time advances by whole frames, so it can exceed the wait that was asked for: 0.35 s at 0.1 s
    // a frame passes 0.4 s.
    EXPECT_FLOAT_EQ(world->time().realTime - realBefore, GetParam().frameTime * GetParam().frames);
}

// A wait is rounded up to whole frames: 0.26 s at 1/60 s is 15.6 frames and runs 16. Exact
// multiples must not gain a frame through float rounding, so 0.1 s at 0.02 s stays at 5 and one
// second at 1/60 s stays at 60.
INSTANTIATE_TEST_SUITE_P(Frames, StepTest,
                         ::testing::Values(StepCase{1.0f / 60, "wait 1", 60}, StepCase{1.0f / 60, "wait 0.25", 15},
                                           StepCase{1.0f / 60, "wait 0.26", 16}, StepCase{1.0f / 60, "wait 0", 0},
                                           StepCase{0.1f, "wait 0.35", 4}, StepCase{0.02f, "wait 0.1", 5},
                                           StepCase{0.25f, "frames 3", 3}, StepCase{1.0f / 60, "frames 0", 0}));

TEST_F(ArenaTest, TheLargestCountsStillRun) {
    app::Console coarse(*world, 1000.0f);  // long frames: the bound in seconds is large, the frames few
    app::installConsoleCommands(coarse);
    std::ostringstream out, err;
    const std::uint64_t before = world->time().frameCount;
    // 5000 s is three times what the default frame time allows, but here it is only five frames:
    // the limit counts frames, not seconds.
    ASSERT_TRUE(coarse.execute("wait 5000", 1, out, err)) << err.str();
    EXPECT_EQ(world->time().frameCount - before, 5u);
    EXPECT_FALSE(coarse.execute("wait 100001000", 2, out, err));  // 100001 frames: exact in float
    // Still five, so the refused wait ran no frames at all before it failed.
    EXPECT_EQ(world->time().frameCount - before, 5u);
}

// Raises the interrupt flag at the end of a chosen frame, as a Ctrl-C arriving then would.
struct InterruptAt : Service {
    // Not owned. While it is null the countdown stands still, so the service does nothing until
    // the test has set both fields.
    std::atomic<bool>* flag = nullptr;
    int framesLeft = 0;
    void onFrameEnd(World&) override {
        // Fires on the frame that brings the count to zero. Later frames take it below zero, so
        // the flag is not raised a second time.
        if (flag != nullptr && --framesLeft == 0) flag->store(true);
    }
};

TEST_F(ArenaTest, CtrlCStopsTheRunningLineAndTheSessionGoesOn) {
    std::atomic<bool> flag{false};
    // The World takes over the service, and the returned reference lets the test arm it
    // afterwards.
    auto& trip = world->addService(std::make_unique<InterruptAt>());
    trip.flag = &flag;
    trip.framesLeft = 3;
    const std::uint64_t before = world->time().frameCount;
    std::istringstream in("frames 100000\necho after\nframes 2\n");
    std::ostringstream out, err;
    // The leading false lets the session go on after a failing line, which the two lines after the
    // interrupt need in order to run.
    app::ConsoleSession s{false, nullptr, &flag};
    // An interrupted line counts as a failed one, so the session ends with 1 although the later
    // lines succeed.
    EXPECT_EQ(app::runConsole(*console, in, out, err, s), 1);
    EXPECT_EQ(err.str(), "error: 1: interrupted after 3 of 100000 frames\n");
    EXPECT_EQ(out.str(), "after\n");
    // Three frames before the interrupt and two from the last line.
    EXPECT_EQ(world->time().frameCount - before, 5u);
    // The flag has to be lowered once it has stopped a line, or the next frames command would be
    // stopped as well.
    EXPECT_FALSE(flag.load());

    // A Ctrl-C that came while no line ran (at the prompt) stops nothing.
    flag.store(true);
    std::istringstream again("frames 4\n");
    // A flag left over from before the line is dropped when the line starts: all four frames run,
    // which takes the count from 5 to 9.
    EXPECT_EQ(app::runConsole(*console, again, out, err, s), 0);
    EXPECT_EQ(world->time().frameCount - before, 9u);
}

TEST_F(ConsoleFixture, TimeFollowsTheTimeScale) {
    // Quarter-second frames keep the sums exact.
    app::Console timed(*world, 0.25f);
    app::installConsoleCommands(timed);
    // At half scale, four frames of 0.25 s make 1 s of real time and 0.5 s of game time. No scene
    // is loaded, so no frame from a load is mixed into the sums.
    world->setTimeScale(0.5f);
    std::ostringstream out, err;
    ASSERT_TRUE(timed.execute("frames 4", 1, out, err));
    ASSERT_TRUE(timed.execute("time", 2, out, err));
    EXPECT_EQ(out.str(), "game=0.5 real=1 scale=0.5\n");
}

TEST_F(ArenaTest, CalledSequencesRunOnLaterFrames) {
    ASSERT_EQ(query("call /Hub Probe Pulse"), "");
    // call returns once the sequence is started, so its effect shows only after wait has run
    // further frames.
    EXPECT_EQ(hub().pulses, 0);
    ASSERT_TRUE(run("wait 0.2").ok);
    EXPECT_EQ(hub().pulses, 1);
}

// ---- the log ----

TEST_F(ArenaTest, LogPrintsOnlyTheLinesSinceThePreviousLog) {
    // Reads off whatever SetUp logged, so that the next log command starts at "first".
    query("log");
    log.write("first");
    log.write("second");
    EXPECT_EQ(query("log"), "first\nsecond\n");
    // The previous log command moved the mark to the end, and nothing has been written since.
    EXPECT_EQ(query("log"), "");
    EXPECT_FALSE(run("load Missing").ok);
    // A failed load writes two lines, one with the file and JSON path and one saying that the
    // current scene stays.
    EXPECT_EQ(query("log"),
              "scene: scenes/Missing.scene.json: /: no such scene\n"
              "scene: \"Missing\" failed to load; the current scene stays\n");
}

// ---- sessions ----

struct SessionResult {
    int status;
    std::string out;
    std::string err;
};

// Plays a whole script through runConsole and collects the status and both outputs. The flag
// chooses between exec, which ends at the first failing line, and the console, which goes on.
SessionResult session(app::Console& console, const std::string& script, bool stopAtFirstError) {
    std::istringstream in(script);
    std::ostringstream out, err;
    const int status = app::runConsole(console, in, out, err, app::ConsoleSession{stopAtFirstError, nullptr});
    return {status, out.str(), err.str()};
}

TEST_F(ArenaTest, ExecStopsAtTheFirstFailingLine) {
    auto r = session(*console, "# a script\necho one\n\nbogus\necho two\nframes x\n", true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "one\n");
    EXPECT_EQ(r.err, "error: 4: unknown command \"bogus\"\n");
}

TEST_F(ArenaTest, ConsoleModeReportsEveryFailingLineAndGoesOn) {
    auto r = session(*console, "echo one\nbogus\necho two\nframes x\necho three\n", false);
    // The failures are remembered to the end: the last line succeeds and the status is still 1.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "one\ntwo\nthree\n");
    EXPECT_EQ(r.err,
              "error: 2: unknown command \"bogus\"\n"
              "error: 4: the frame count must be a whole number, got \"x\"\n");
}

TEST_F(ArenaTest, QuitEndsTheSessionWithSuccess) {
    // The first line ends in a carriage return and a line feed, and the carriage return must not
    // show up in the output. What follows quit is not run, so the bad last line leaves the status
    // at 0.
    auto r = session(*console, "echo one\r\nquit\necho two\nbogus\n", true);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "one\n");
    EXPECT_EQ(r.err, "");
}

// ---- the command table ----

TEST_F(ConsoleFixture, AddedCommandsJoinTheTable) {
    std::vector<std::string> seen;
    // Appends the arguments as the handler receives them, so the test sees what is left after
    // splitting and after the comment is dropped.
    auto record = [&seen](app::CommandCall& call) {
        for (const auto& a : call.args) seen.push_back(a);
    };
    // The two numbers bound the argument count, and the true makes the last argument the raw rest
    // of the line. "hello,  world" therefore arrives as one argument with its double blank, while
    // the quoted first argument loses its quotes.
    console->add({"say", "say WHO TEXT", "test", 1, 2, true, record});
    console->add({"prefs shout", "prefs shout", "test", 0, 0, false, [&seen](app::CommandCall&) { seen.push_back("!"); }});
    ASSERT_TRUE(run("say \"the lead\"  hello,  world  # done").ok);
    EXPECT_EQ(seen, (std::vector<std::string>{"the lead", "hello,  world"}));
    seen.clear();
    ASSERT_TRUE(run("prefs shout").ok);
    // "shout" is only a key here. No such preference exists, but get prints "missing" for that and
    // succeeds.
    ASSERT_TRUE(run("prefs get shout").ok) << "the two-word name must not hide prefs get";
    EXPECT_EQ(seen, (std::vector<std::string>{"!"}));
    // Adding under an existing name replaces it.
    console->add({"say", "say", "test", 0, 0, false, [&seen](app::CommandCall&) { seen.push_back("new"); }});
    // The limits are replaced along with the handler: the new entry takes no arguments, so the
    // word that the old one needed is now an error.
    EXPECT_FALSE(run("say x").ok);
    ASSERT_TRUE(run("say").ok);
    EXPECT_EQ(seen.back(), "new");
}

TEST_F(ConsoleFixture, CheckJudgesALineWithoutRunningIt) {
    EXPECT_EQ(console->check("frames 5"), std::nullopt);
    // Only the command name, the argument count and the quoting are judged. Whether the scene
    // exists is found out when load runs, so this line passes.
    EXPECT_EQ(console->check("load NoSuchScene"), std::nullopt);
    EXPECT_EQ(console->check("# note"), std::nullopt);
    EXPECT_EQ(console->check("frames"), "usage: frames N");
    EXPECT_EQ(console->check("lod Demo"), "unknown command \"lod\"");
    EXPECT_EQ(console->check("echo \"x"), "unterminated quote starting at column 6");
    // "frames 5" was accepted above, yet no frame has run.
    EXPECT_EQ(world->time().frameCount, 0u);
}

TEST_F(ConsoleFixture, HelpListsEveryCommandsUsage) {
    const std::string help = query("help");
    // Goes through the console's own table, so a command added later is covered without a change
    // here.
    for (const app::Command* c : console->commands())
        EXPECT_NE(help.find(c->usage + "  -- " + c->summary + "\n"), std::string::npos) << c->name;
}

}  // namespace
