/*
 * Checks how the input section of a settings file becomes an InputMapping. A table feeds faulty
 * entries through fromJson, which gathers errors in a LoadContext and carries on, so sound entries
 * beside a faulty one stay mapped. Further tests read back a fully filled axis, try the key and
 * source name checks, and load the shipped settings through fromSettings, which reports to a log
 * instead.
 */
#include "input_test_util.hpp"

using namespace rf;
using namespace rf::test;

namespace {

struct BadMappingCase {
    const char* json;
    const char* errorPath;  // the JSON path the one error names
    const char* kept;       // a name that must survive next to the bad entry ("" for none)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. A failing case is then shown by its path.
void PrintTo(const BadMappingCase& c, std::ostream* os) { *os << c.errorPath; }

class BadMappingTable : public ::testing::TestWithParam<BadMappingCase> {};

TEST_P(BadMappingTable, reportsTheEntryAndKeepsTheRest) {
    const BadMappingCase& c = GetParam();
    LoadContext ctx("settings.json", "/input");
    const InputMapping m = InputMapping::fromJson(nlohmann::json::parse(c.json), ctx);
    // Asserted rather than expected, because the next check indexes the first error.
    ASSERT_EQ(ctx.errors().size(), 1u) << c.json;
    // An error starts with the context's file label, then its base path extended down to the
    // faulty entry, as in "settings.json: /input/buttons/Jump/0".
    EXPECT_NE(ctx.errors()[0].find(std::string("settings.json: ") + c.errorPath), std::string::npos) << ctx.errors()[0];
    if (std::string(c.kept).size() > 0) {
        // The surviving name may be of either kind, so both maps are searched.
        EXPECT_TRUE(m.axes.contains(c.kept) || m.buttons.contains(c.kept)) << c.kept;
    }
}

// Each case holds a single fault, since the test wants exactly one error. Keys and analog sources
// are not interchangeable: LeftStickX is refused under positive and W under sources. A misspelt
// member such as gravty is an error too, while an axis with no members, like V, is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMappingTable,
    ::testing::Values(
        BadMappingCase{R"({"buttons": {"Jump": ["Spacebar"], "Fire": ["Mouse0"]}})", "/input/buttons/Jump/0", "Fire"},
        BadMappingCase{R"({"axes": {"H": {"positive": ["LeftStickX"]}, "V": {}}})", "/input/axes/H/positive/0", "V"},
        BadMappingCase{R"({"axes": {"H": {"sources": ["W"]}}})", "/input/axes/H/sources/0", ""},
        BadMappingCase{R"({"axes": {"H": {"sensitivity": 0}}})", "/input/axes/H/sensitivity", ""},
        BadMappingCase{R"({"axes": {"H": {"dead": 1.5}}})", "/input/axes/H/dead", ""},
        BadMappingCase{R"({"axes": {"H": {"sourceScales": {"W": 2}}}})", "/input/axes/H/sourceScales/W", ""},
        BadMappingCase{R"({"axes": {"H": {"sourceScales": {"RightStickX": "fast"}}}})", "/input/axes/H/sourceScales/RightStickX", ""},
        BadMappingCase{R"({"axes": {"H": {"sourceScales": [2]}}})", "/input/axes/H/sourceScales", ""},
        BadMappingCase{R"({"axes": {"H": {"gravty": 3}}, "buttons": {"B": ["F12"]}})", "/input/axes/H/gravty", "B"},
        BadMappingCase{R"({"axes": {}, "keys": {}})", "/input/keys", ""},
        BadMappingCase{R"({"buttons": {"Jump": "Space"}})", "/input/buttons/Jump", ""}));

// Values differ from one another so that a mixed-up member shows. A source's own scale replaces
// the axis scale instead of multiplying it: LeftStickX gives 5, not 5 times -2.
TEST(InputMapping, readsEveryAxisMember) {
    LoadContext ctx("t");
    const InputMapping m = InputMapping::fromJson(nlohmann::json::parse(R"({"axes": {"H": {
        "positive": ["D", "Right"], "negative": ["A"], "sources": ["LeftStickX"], "sensitivity": 2,
        "gravity": 4, "dead": 0.25, "scale": -2, "sourceScales": {"LeftStickX": 5}, "snap": true, "invert": true}}})"), ctx);
    ASSERT_FALSE(ctx.failed());
    const AxisMapping& a = m.axes.at("H");
    EXPECT_EQ(a.positive, (std::vector<std::string>{"D", "Right"}));
    EXPECT_EQ(a.negative, std::vector<std::string>{"A"});
    EXPECT_EQ(a.sources, std::vector<std::string>{"LeftStickX"});
    EXPECT_FLOAT_EQ(a.sensitivity, 2);
    EXPECT_FLOAT_EQ(a.gravity, 4);
    EXPECT_FLOAT_EQ(a.dead, 0.25f);
    EXPECT_FLOAT_EQ(a.scale, -2);
    EXPECT_FLOAT_EQ(sourceScaleOf(a, "LeftStickX"), 5);
    EXPECT_FLOAT_EQ(sourceScaleOf(a, "RightStickX"), -2) << "unlisted sources take scale";
    EXPECT_TRUE(a.snap);
    EXPECT_TRUE(a.invert);
}

TEST(InputNames, acceptDeviceNamesAndRefuseOthers) {
    for (const char* k : {"A", "Z", "0", "9", "F1", "F12", "Space", "Mouse0", "GamepadDpadLeft"})
        EXPECT_TRUE(isKeyName(k)) << k;
    // Names are case-sensitive, function keys run from F1 to F12 without a leading zero, and an
    // analog source is not a key.
    for (const char* k : {"", "a", "F0", "F13", "F01", "Spacebar", "LeftStickX", "AB"}) EXPECT_FALSE(isKeyName(k)) << k;
    for (const char* s : {"LeftStickX", "RightTrigger", "MouseWheel"}) EXPECT_TRUE(isAnalogSourceName(s)) << s;
    for (const char* s : {"Space", "MouseZ", ""}) EXPECT_FALSE(isAnalogSourceName(s)) << s;
}

// The shipped settings map every name the player input bridge reads.
TEST(ShippedSettings, mapTheGamesInputNamesWithoutErrors) {
    World world;
    const InputMapping m = InputMapping::fromSettings(ROUTEFIRE_CONTENT_DIR, world.log());
    // The message is built only when the check fails, so front() is not called on an empty log.
    EXPECT_TRUE(world.log().lines().empty()) << world.log().lines().front();
    for (const char* axis : {"Mouse X", "Mouse Y", "Mouse Scroll Wheel", "Xbox L Trigger", "Horizontal", "Vertical"})
        EXPECT_TRUE(m.axes.contains(axis)) << axis;
    for (const char* button : {"Fire", "Reload", "Fire Mode", "Jump", "Crouch", "Prone", "Zoom", "Select Next Weapon"})
        EXPECT_TRUE(m.buttons.contains(button)) << button;
}

TEST(ShippedSettings, aMissingFileOrSectionLogsOneLineAndMapsNothing) {
    World world;
    EXPECT_TRUE(InputMapping::fromSettings("", world.log()).axes.empty());
    // The log is not drained between the two halves, so the count goes from 1 here to 2 below.
    EXPECT_EQ(world.log().lines().size(), 1u);
    EXPECT_TRUE(installInput(world).mapping().buttons.empty());  // a World without content
    EXPECT_EQ(world.log().lines().size(), 2u);
}

}  // namespace
