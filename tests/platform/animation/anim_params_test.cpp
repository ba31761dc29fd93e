/*
 * Exercises a component that holds named float, int, bool and trigger parameters: declared
 * defaults, access by name or by hash, trigger lifetime, and what misuse logs. The fixture gives
 * each test a fresh world with one object and five declared parameters; a test writes through the
 * setters, reads back through the getters and then inspects the world's log. Trigger lifetime is
 * measured in frames, so that test steps the world and uses small helper components to raise and
 * read the trigger at known points of a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/animation/animation.hpp"

namespace rf {
namespace {

// Leaving out def passes an empty Value, which the tests expect to read as false for a Bool or
// Trigger, as with Crouching below.
AnimParameter param(std::string name, AnimParamType type, Value def = Value{}) {
    return AnimParameter{std::move(name), type, std::move(def)};
}

// Reads a trigger during OnLateTick, the way an animation player later in the frame would.
struct LateReader : Component {
    Ref<AnimParams> params;
    std::vector<std::uint64_t> seenAt;  // frames the trigger read set
    void OnLateTick() override {
        // Records the frame number rather than a flag, so a test can tell which frame saw the
        // trigger and that no later frame did.
        if (params && params->getTrigger("Reloading")) seenAt.push_back(world().time().frameCount);
    }
};

class AnimParamsTest : public ::testing::Test {
public:
    void SetUp() override {
        registerAnimationTypes(TypeRegistry::global());
        params = world.createObject("Enemy")->addComponent<AnimParams>();
        // Forwards, Ammo and Engaging get non-zero defaults, so a test can tell a value kept from
        // the declaration from the zero or false that a failed read returns.
        params->setParameters({param("Forwards", AnimParamType::Float, 1.5f), param("Crouching", AnimParamType::Bool),
                               param("Ammo", AnimParamType::Int, 30), param("Reloading", AnimParamType::Trigger),
                               param("Engaging", AnimParamType::Bool, true)});
    }
    // Counts matching lines without draining the log, so repeated calls in one test see the same
    // lines.
    int linesWith(std::string_view text) {
        return static_cast<int>(std::count_if(world.log().lines().begin(), world.log().lines().end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    World world;
    // Points at the component on the Enemy object in world; SetUp fills it in before each test
    // body runs.
    AnimParams* params = nullptr;
};

TEST(AnimParamsHash, IsThe32BitFnv1aOfTheName) {
    // Published FNV-1a test vectors: the hash must never change between builds or machines.
    struct Case {
        const char* text;
        std::uint32_t fnv1a;
    };
    // For "a", the start value 0x811c9dc5 is xored with 0x61 and multiplied by 0x01000193, and the
    // low 32 bits are 0xe40c292c.
    for (const Case& c : {Case{"", 0x811c9dc5u}, Case{"a", 0xe40c292cu}, Case{"foobar", 0xbf9cf968u}}) {
        SCOPED_TRACE(c.text);
        // The cast compares bit patterns, so values with the top bit set, such as 0xe40c292c,
        // match whether hash returns a signed or an unsigned type.
        EXPECT_EQ(static_cast<std::uint32_t>(AnimParams::hash(c.text)), c.fnv1a);
    }
    // Names that differ in one character or only in case must stay apart, since a hash alone can
    // select a parameter.
    EXPECT_NE(AnimParams::hash("Hit1"), AnimParams::hash("Hit2"));
    EXPECT_NE(AnimParams::hash("fire"), AnimParams::hash("Fire"));
}

TEST_F(AnimParamsTest, DefaultsComeFromTheDeclaration) {
    EXPECT_FLOAT_EQ(params->getFloat("Forwards"), 1.5f);
    EXPECT_FALSE(params->getBool("Crouching"));
    EXPECT_TRUE(params->getBool("Engaging"));
    EXPECT_EQ(params->getInt("Ammo"), 30);
    EXPECT_FALSE(params->getTrigger("Reloading"));
    EXPECT_EQ(params->parameterType("Ammo"), AnimParamType::Int);
    EXPECT_EQ(params->parameterType("Nope"), std::nullopt);
}

// Access is crossed on purpose: when byHash is true the value is written by hash and read by name,
// and otherwise the reverse. A setter and getter that agreed only with themselves would fail here.
TEST_F(AnimParamsTest, EveryTypeRoundTripsByNameAndByHash) {
    struct Case {
        const char* name;
        // Each setter writes a value other than the default (-2.25 against 1.5, true against
        // false, -7 against 30), so reads is false before the write and true after it.
        std::function<void(AnimParams&, bool byHash)> set;
        std::function<bool(const AnimParams&, bool byHash)> reads;
    };
    auto key = [](const char* n) { return AnimParams::hash(n); };
    const std::vector<Case> cases = {
        {"Forwards",
         [&](AnimParams& p, bool h) { h ? p.setFloat(key("Forwards"), -2.25f) : p.setFloat("Forwards", -2.25f); },
         [&](const AnimParams& p, bool h) { return (h ? p.getFloat("Forwards") : p.getFloat(key("Forwards"))) == -2.25f; }},
        {"Crouching", [&](AnimParams& p, bool h) { h ? p.setBool(key("Crouching"), true) : p.setBool("Crouching", true); },
         [&](const AnimParams& p, bool h) { return h ? p.getBool("Crouching") : p.getBool(key("Crouching")); }},
        {"Ammo", [&](AnimParams& p, bool h) { h ? p.setInt(key("Ammo"), -7) : p.setInt("Ammo", -7); },
         [&](const AnimParams& p, bool h) { return (h ? p.getInt("Ammo") : p.getInt(key("Ammo"))) == -7; }},
        {"Reloading", [&](AnimParams& p, bool h) { h ? p.setTrigger(key("Reloading")) : p.setTrigger("Reloading"); },
         [&](const AnimParams& p, bool h) { return h ? p.getTrigger("Reloading") : p.getTrigger(key("Reloading")); }},
    };
    for (bool byHash : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byHash ? " by hash" : " by name"));
            // Without this the second pass would start from the values the first pass wrote, and
            // the check for false below would fail.
            params->setParameters(params->parameters());  // back to the defaults
            EXPECT_FALSE(c.reads(*params, byHash));
            c.set(*params, byHash);
            EXPECT_TRUE(c.reads(*params, byHash)) << "written one way, read the other";
            EXPECT_TRUE(params->hasParameter(c.name));
            EXPECT_TRUE(params->hasParameter(key(c.name)));
        }
    }
    // Correct use through either key must stay silent; any line here means a name or hash failed
    // to resolve or had the wrong type.
    EXPECT_TRUE(world.log().lines().empty());
}

// With before as N, the trigger set between frames is gone after frame N+1 and the reader never
// sees it. Frame N+2 lets the raiser begin, N+3 raises the trigger in OnTick, and the two frames
// after that must add nothing, so seenAt holds N+3 alone.
TEST_F(AnimParamsTest, TriggerLastsForTheFrameItWasSetIn) {
    auto* reader = world.createObject("Animator")->addComponent<LateReader>();
    reader->params = params;
    world.step(1.0f / 60);  // the reader begins
    const std::uint64_t before = world.time().frameCount;

    params->setTrigger("Reloading");  // between frames: belongs to the frame that ran last
    EXPECT_TRUE(params->getTrigger("Reloading"));
    world.step(1.0f / 60);
    EXPECT_FALSE(params->getTrigger("Reloading"));
    EXPECT_TRUE(reader->seenAt.empty());

    struct Raiser : Component {
        Ref<AnimParams> params;
        // While true the trigger is raised again on every tick, so the test holds it for exactly
        // one step.
        bool fire = false;
        void OnTick() override {
            if (fire) params->setTrigger("Reloading");
        }
    };
    auto* raiser = world.createObject("Raiser")->addComponent<Raiser>();
    raiser->params = params;
    world.step(1.0f / 60);
    raiser->fire = true;
    world.step(1.0f / 60);
    raiser->fire = false;
    world.step(1.0f / 60);
    world.step(1.0f / 60);
    EXPECT_EQ(reader->seenAt, (std::vector<std::uint64_t>{before + 3}))
        << "a trigger raised in OnTick is seen in that frame's OnLateTick, and only then";
    // Counts how often the trigger was set, not whether it is set now: once between frames and
    // once by the raiser.
    EXPECT_EQ(params->triggerCount("Reloading"), 2);
}

TEST_F(AnimParamsTest, ResetAndConsumeClearATriggerEarly) {
    params->setTrigger("Reloading");
    params->resetTrigger("Reloading");
    EXPECT_FALSE(params->getTrigger("Reloading"));

    params->setTrigger("Reloading");
    // The first consume returns true and clears the trigger, so the second returns false within
    // the same frame.
    EXPECT_TRUE(params->consumeTrigger("Reloading"));
    EXPECT_FALSE(params->consumeTrigger("Reloading"));
    EXPECT_FALSE(params->getTrigger("Reloading"));
    // Neither resetTrigger nor consumeTrigger lowers the count, so both sets still show.
    EXPECT_EQ(params->triggerCount("Reloading"), 2);
}

TEST_F(AnimParamsTest, UnknownNamesLogOncePerNameAndReadAsZero) {
    for (int frame = 0; frame < 5; ++frame) {
        // Writing to an undeclared name does not create it: the read that follows still gives zero
        // and hasParameter stays false.
        params->setFloat("Sprinting", 3.0f);
        EXPECT_EQ(params->getFloat("Sprinting"), 0.0f);
        params->setBool("Sprinting", true);
        EXPECT_FALSE(params->getBool("Sprinting"));
        EXPECT_EQ(params->getInt("Sprinting"), 0);
        params->setTrigger("Hit9");
        EXPECT_FALSE(params->getTrigger("Hit9"));
        EXPECT_FALSE(params->hasParameter("Sprinting"));
        // With only a hash there is no name to report, so the log line carries the number instead.
        params->setInt(12345, 4);
        world.step(1.0f / 60);
    }
    EXPECT_EQ(linesWith("no parameter \"Sprinting\""), 1);
    EXPECT_EQ(linesWith("no parameter \"Hit9\""), 1);
    EXPECT_EQ(linesWith("no parameter with hash 12345"), 1);
    // Five rounds of repeated calls leave three lines in total, one for each unknown key, however
    // many setters and getters touched it.
    EXPECT_EQ(world.log().lines().size(), 3u);
    // The first line comes from the setFloat call and must say which object and component it
    // concerns.
    EXPECT_NE(world.log().lines()[0].find("/Enemy (AnimParams)"), std::string::npos) << world.log().lines()[0];
}

TEST_F(AnimParamsTest, WrongTypeIsIgnoredWithOneLinePerParameter) {
    struct Case {
        const char* name;
        std::function<void(AnimParams&)> misuse;
        // Also reads the parameter through the wrong getter, which must give zero or false and add
        // no second line after the two misuses.
        std::function<bool(const AnimParams&)> unchanged;
    };
    const std::vector<Case> cases = {
        {"Crouching", [](AnimParams& p) { p.setFloat("Crouching", 1.0f); },
         [](const AnimParams& p) { return !p.getBool("Crouching") && p.getFloat("Crouching") == 0.0f; }},
        {"Forwards", [](AnimParams& p) { p.setInt("Forwards", 9); },
         [](const AnimParams& p) { return p.getFloat("Forwards") == 1.5f && p.getInt("Forwards") == 0; }},
        {"Ammo", [](AnimParams& p) { p.setTrigger("Ammo"); },
         [](const AnimParams& p) { return p.getInt("Ammo") == 30 && !p.getTrigger("Ammo"); }},
        {"Reloading", [](AnimParams& p) { p.setBool("Reloading", true); },
         [](const AnimParams& p) { return !p.getTrigger("Reloading") && !p.getBool("Reloading"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the lines of the previous case, so the count below belongs to this parameter
        // alone.
        world.log().takeNew();
        c.misuse(*params);
        c.misuse(*params);
        EXPECT_TRUE(c.unchanged(*params));
        const auto lines = world.log().takeNew();
        // ASSERT rather than EXPECT, because lines[0] below needs at least one line.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::string("parameter \"") + c.name + "\" is a"), std::string::npos) << lines[0];
    }
}

// The refused writes leave the last finite value, 4, in place rather than the default 1.5, and the
// two refusals share one log line.
TEST_F(AnimParamsTest, NonFiniteFloatsAreRefused) {
    params->setFloat("Forwards", 4.0f);
    params->setFloat("Forwards", std::numeric_limits<float>::quiet_NaN());
    params->setFloat("Forwards", std::numeric_limits<float>::infinity());
    EXPECT_EQ(params->getFloat("Forwards"), 4.0f);
    EXPECT_EQ(linesWith("refused a non-finite value"), 1);
}

TEST_F(AnimParamsTest, RedeclaringResetsValuesAndAddingKeepsThem) {
    params->setFloat("Forwards", 9.0f);
    params->addParameter(param("Sprinting", AnimParamType::Bool, true));
    EXPECT_EQ(params->getFloat("Forwards"), 9.0f);
    EXPECT_TRUE(params->getBool("Sprinting"));
    EXPECT_EQ(params->parameters().size(), 6u);

    // The list returned by parameters() includes the added Sprinting, so redeclaring keeps it
    // while Forwards falls from 9 back to its declared 1.5.
    params->setParameters(params->parameters());
    EXPECT_EQ(params->getFloat("Forwards"), 1.5f);
    EXPECT_TRUE(params->hasParameter("Sprinting"));
}

TEST_F(AnimParamsTest, DuplicatesAndBadDefaultsDeclaredInCodeLogAndKeepTheFirst) {
    world.log().takeNew();
    params->setParameters({param("Fire", AnimParamType::Bool, true), param("Fire", AnimParamType::Float, 2.0f),
                           param("", AnimParamType::Int), param("Speed", AnimParamType::Int, std::string("fast"))});
    EXPECT_EQ(params->parameterType("Fire"), AnimParamType::Bool);
    EXPECT_TRUE(params->getBool("Fire"));
    // A default of the wrong type is dropped, so the Int reads as zero.
    EXPECT_EQ(params->getInt("Speed"), 0);
    params->addParameter(param("Fire", AnimParamType::Trigger));
    EXPECT_EQ(params->parameterType("Fire"), AnimParamType::Bool);
    const auto lines = world.log().takeNew();
    // Three bad entries in the list and the repeated addParameter call give one line each.
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(AnimParamsTest, BoundMethodsReachTheSameValues) {
    const TypeInfo* type = params->typeInfo();
    ASSERT_NE(type, nullptr);
    auto call = [&](const char* method, std::vector<Value> args) {
        const MethodInfo* m = type->findMethod(method);
        // EXPECT is used because gtest's ASSERT macros need a function returning void; the next
        // line then avoids calling through a null method.
        EXPECT_NE(m, nullptr) << method;
        return m ? m->call(*params, args) : Value{};
    };
    call("SetFloat", {std::string("Forwards"), 0.5f});
    call("SetInteger", {std::string("Ammo"), 2});
    call("SetBool", {std::string("Crouching"), true});
    call("SetTrigger", {std::string("Reloading")});
    EXPECT_EQ(call("GetFloat", {std::string("Forwards")}), Value{0.5f});
    EXPECT_EQ(call("GetInteger", {std::string("Ammo")}), Value{2});
    EXPECT_EQ(call("GetBool", {std::string("Crouching")}), Value{true});
    EXPECT_EQ(call("GetTrigger", {std::string("Reloading")}), Value{true});
    call("ResetTrigger", {std::string("Reloading")});
    EXPECT_EQ(call("GetTrigger", {std::string("Reloading")}), Value{false});
    EXPECT_EQ(call("HasParameter", {std::string("Horizontal")}), Value{false});
}

}  // namespace
}  // namespace rf
