/*
 * Exercises access to components by name. Types describe their fields and methods to a
 * TypeBuilder, the global registry keeps the resulting TypeInfo, and the tests then load and save
 * fields as JSON or call methods with loosely typed values through it. The fixture does this for
 * Gadget, while later tests register small components of their own to reach base classes,
 * overloads, faults and bindings. The registry outlives each test's World, so test types have
 * distinct names and adding one again must be harmless. Loading problems collect in a
 * WorldLoadContext, where the tests read them.
 */
#include <gtest/gtest.h>

#include <deque>

#include <functional>

#include "core/binding.hpp"
#include "core/instantiate.hpp"
#include "core/method_call.hpp"
#include "test_components.hpp"

using namespace rf;
using namespace rf::test;

namespace {

// Each test gets a new World and Gadget, while type points into the shared registry. Registration
// has to come before the lookup in SetUp, which finds the type by name.
struct ReflectionTest : ::testing::Test {
    World world;
    Gadget* g = nullptr;
    const TypeInfo* type = nullptr;
    void SetUp() override {
        registerTestTypes();
        type = TypeRegistry::global().find("Gadget");
        g = world.createObject("G")->addComponent<Gadget>();
    }
    // Follows the same path as a call by name: find the method, convert the values to its declared
    // parameter kinds, then call it with the converted list. Passing args straight on would skip
    // the int to float widening that Scale relies on.
    Value call(const std::string& method, std::vector<Value> args) {
        const MethodInfo* m = type->findMethod(method);
        EXPECT_NE(m, nullptr) << method;
        std::string error;
        auto converted = convertArguments(*m, args, error);
        EXPECT_TRUE(converted) << error;
        return m->call(*g, *converted);
    }
    // Loads one field from JSON text and returns the errors of that load alone, since the context
    // is new each time. The context name and the scope together form the prefix of a message, such
    // as "set: /count: ".
    std::vector<std::string> setField(const std::string& field, const std::string& json) {
        WorldLoadContext ctx(world, "set");
        LoadContext::Scope s(ctx, field);
        type->findField(field)->load(g, nlohmann::json::parse(json), ctx);
        return ctx.errors();
    }
};

}  // namespace

TEST_F(ReflectionTest, TheDescriptionListsFieldsAndMethodsWithTheirKinds) {
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name, "Gadget");
    EXPECT_NE(type->findField("speed"), nullptr);
    EXPECT_EQ(type->findField("missing"), nullptr);
    EXPECT_EQ(type->findMethod("Sum")->params.size(), 4u);
    EXPECT_EQ(type->findMethod("GetSpeed")->result, ValueKind::Float);
    EXPECT_TRUE(type->findMethod("Twice")->sequence);
    EXPECT_EQ(g->typeName(), "Gadget");
    EXPECT_EQ(g->typeInfo(), type);
}

TEST_F(ReflectionTest, BoundMethodsTakeAndReturnValues) {
    call("Add", {Value{5}});
    call("Scale", {Value{2}});  // int widens to float
    call("Name", {Value{std::string("box")}});
    call("Flag", {Value{true}});
    EXPECT_EQ(g->count, 5);
    EXPECT_EQ(g->speed, 3.0f);
    EXPECT_TRUE(g->flag);
    EXPECT_EQ(std::get<int>(call("Sum", {Value{1}, Value{2}, Value{3}, Value{4}})), 10);
    EXPECT_EQ(std::get<std::string>(call("Describe", {})), "box:5");
    call("Twice", {});
    EXPECT_EQ(g->calls, (std::vector<std::string>{"Twice 1"})) << "a sequence method starts as a sequence";
    // The direct call ran the sequence only up to its first pause; the rest needs a frame to pass.
    world.step(0.1f);
    EXPECT_EQ(g->calls.back(), "Twice 2");
}

TEST_F(ReflectionTest, ArgumentsThatDoNotFitAreRejected) {
    std::string error;
    const MethodInfo* add = type->findMethod("Add");
    EXPECT_FALSE(convertArguments(*add, {}, error));
    EXPECT_NE(error.find("takes 1 argument"), std::string::npos);
    EXPECT_FALSE(convertArguments(*add, {Value{std::string("x")}}, error));
    EXPECT_NE(error.find("must be int"), std::string::npos);
    // Conversion goes one way: an int widens to float, but 1.5 is not cut down to an int.
    EXPECT_FALSE(convertArguments(*add, {Value{1.5f}}, error));
}

TEST_F(ReflectionTest, FieldsReadAndWriteJson) {
    struct Case {
        std::string field, json, saved;
    };
    // The rows run in order on one Gadget, each overwriting what the last one left. The saved text
    // may differ from the input: keys come out sorted, an enum given as 1 is saved by its name
    // "Run", and omitted struct members are written out with their values. Speed must save as 0.9,
    // not as the 0.8999999761581421 that widening the float to double would print.
    const std::vector<Case> cases = {
        {"flag", "true", "true"},
        {"count", "7", "7"},
        {"speed", "0.9", "0.9"},
        {"label", "\"a b\"", "\"a b\""},
        {"offset", "[1, 2.5, -3]", "[1,2.5,-3]"},
        {"mode", "\"Hide\"", "\"Hide\""},
        {"mode", "1", "\"Run\""},
        {"list", "[3, 1, 2]", "[3,1,2]"},
        {"stats", "{\"hp\": 50}", "{\"armour\":0.5,\"hp\":50}"},
        {"squad", "[{\"hp\": 1}, {\"armour\": 2}]", "[{\"armour\":0.5,\"hp\":1},{\"armour\":2,\"hp\":100}]"},
        {"target", "{\"ref\": \"/G\"}", "{\"ref\":\"/G\"}"},
        {"peer", "{\"ref\": \"/G\", \"component\": \"Gadget\"}", "{\"component\":\"Gadget\",\"ref\":\"/G\"}"},
        {"target", "null", "null"},
    };
    for (const Case& c : cases) {
        auto errors = setField(c.field, c.json);
        EXPECT_TRUE(errors.empty()) << c.field << " " << c.json << ": " << (errors.empty() ? "" : errors[0]);
        EXPECT_EQ(type->findField(c.field)->save(g).dump(), c.saved) << c.field;
    }
    // The path "/G" names the object this Gadget sits on, so the loaded reference must resolve to
    // the Gadget itself.
    EXPECT_EQ(g->peer.get(), g);
}

TEST_F(ReflectionTest, WrongValuesReportTheirPathAndKeepTheField) {
    struct Case {
        std::string field, json, message;
    };
    // Each message is searched for as a part of the first error, so only some rows spell out the
    // full path. List positions in a path count from 0: "/list/1" is the second element.
    const std::vector<Case> cases = {
        {"count", "\"seven\"", "set: /count: expected int, got string"},
        {"count", "1.5", "expected int, got float"},
        {"speed", "true", "expected float, got bool"},
        {"offset", "[1, 2]", "expected an array of 3 numbers"},
        {"mode", "\"Fly\"", "unknown value \"Fly\" (one of: Walk, Run, Hide)"},
        {"list", "[1, \"x\"]", "set: /list/1: expected int, got string"},
        {"stats", "{\"hp\": 1, \"mana\": 2}", "set: /stats/mana: unknown field \"mana\""},
        {"target", "{\"ref\": \"/Nowhere\"}", "no object at \"/Nowhere\""},
        {"peer", "{\"ref\": \"/G\", \"component\": \"Listener\"}", "has no fitting component"},
        {"target", "\"/G\"", "expected a reference"},
    };
    for (const Case& c : cases) {
        const std::string before = type->findField(c.field)->save(g).dump();
        auto errors = setField(c.field, c.json);
        ASSERT_FALSE(errors.empty()) << c.field << " " << c.json;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        // The bad rows for stats and list also contain valid parts, such as "hp": 1 ahead of the
        // unknown "mana". Whether those parts were stored is not checked; for the other fields the
        // old value must survive.
        if (c.field != "stats" && c.field != "list") {
            EXPECT_EQ(type->findField(c.field)->save(g).dump(), before);
        }
    }
}

TEST(TypeRegistry, RegisteringTwiceKeepsOneEntryAndBasesLendTheirMembers) {
    struct Base : Component {
        int a = 1;
        void Hello() {}
        static void describe(TypeBuilder<Base>& t) {
            t.field("a", &Base::a);
            t.method("Hello", &Base::Hello);
        }
    };
    struct Derived : Base {
        int b = 2;
        static void describe(TypeBuilder<Derived>& t) { t.field("b", &Derived::b); }
    };
    auto& reg = TypeRegistry::global();
    const TypeInfo& base = reg.add<Base>("ReflBase");
    const TypeInfo& derived = reg.add<Derived, Base>("ReflDerived");
    // Compares addresses, not just contents: callers may hold on to a TypeInfo, so adding the type
    // again has to return the same entry.
    EXPECT_EQ(&reg.add<Base>("ReflBase"), &base);
    EXPECT_TRUE(derived.isA(base));
    EXPECT_FALSE(base.isA(derived));
    EXPECT_NE(derived.findField("a"), nullptr);
    EXPECT_NE(derived.findMethod("Hello"), nullptr);
    // One field of its own plus the one lent by the base.
    EXPECT_EQ(derived.allFields().size(), 2u);
    EXPECT_EQ(reg.find("ReflDerived"), &derived);
    EXPECT_EQ(reg.find(typeid(Derived)), &derived);
}

namespace {
// Has a virtual function and a data member, so as the first base of Mixed it takes up space ahead
// of the Component part. The junk value shows whether a write strayed into it.
struct Hook {
    virtual ~Hook() = default;
    int junk = 33;
};
struct Mixed : Hook, Component {
    int hp = 42;
    static void describe(TypeBuilder<Mixed>& t) { t.field("hp", &Mixed::hp); }
};
}  // namespace

TEST(TypeRegistry, FieldsWorkWhenComponentIsNotTheFirstBase) {
    World world;
    const TypeInfo& info = TypeRegistry::global().add<Mixed>("ReflMixed");
    // Held as a Component pointer on purpose. It differs in address from the Mixed object, so
    // field access has to convert it back properly; treating it as the start of a Mixed would read
    // and write the wrong bytes.
    Component* c = world.createObject("M")->addComponent<Mixed>();
    EXPECT_EQ(info.findField("hp")->save(c).get<int>(), 42);
    WorldLoadContext ctx(world, "set");
    info.findField("hp")->load(c, 7, ctx);
    EXPECT_EQ(static_cast<Mixed*>(c)->hp, 7);
    // Still 33, so storing 7 into hp did not touch the Hook part.
    EXPECT_EQ(static_cast<Mixed*>(c)->junk, 33);
}

namespace {
struct Overloaded : Component {
    std::vector<std::string> calls;
    void Alert() { calls.push_back("Alert()"); }
    void Alert(int a, int b) { calls.push_back("Alert(" + std::to_string(a) + "," + std::to_string(b) + ")"); }
    static void describe(TypeBuilder<Overloaded>& t) {
        // The casts pick one overload each; the bare member name would be ambiguous here.
        t.method("Alert", static_cast<void (Overloaded::*)()>(&Overloaded::Alert));
        t.method("Alert", static_cast<void (Overloaded::*)(int, int)>(&Overloaded::Alert));
    }
};
}  // namespace

TEST(TypeRegistry, OverloadsAreToldApartByArgumentCount) {
    World world;
    const TypeInfo& info = TypeRegistry::global().add<Overloaded>("ReflOverloaded");
    auto* o = world.createObject("O")->addComponent<Overloaded>();
    ASSERT_NE(info.findMethod("Alert", 2), nullptr);
    ASSERT_NE(info.findMethod("Alert", 0), nullptr);
    // With overloads of zero and two arguments, a count of one finds nothing instead of the
    // nearest match.
    EXPECT_EQ(info.findMethod("Alert", 1), nullptr);
    info.findMethod("Alert", 2)->call(*o, {Value{1}, Value{2}});
    o->invoke("Alert", 0.0f);  // delayed calls take the argument-less one
    world.step(0.1f);
    EXPECT_EQ(o->calls, (std::vector<std::string>{"Alert(1,2)", "Alert()"}));
}

TEST_F(ReflectionTest, CallMethodPicksTheOverloadAndReportsWhatDoesNotFit) {
    std::string error;
    EXPECT_EQ(std::get<int>(*callMethod(*g, "Sum", {Value{1}, Value{1}, Value{1}, Value{1}}, error)), 4);
    EXPECT_FALSE(callMethod(*g, "Nope", {}, error));
    EXPECT_EQ(error, "Gadget binds no method \"Nope\"");
    EXPECT_FALSE(callMethod(*g, "Add", {Value{std::string("x")}}, error));
    EXPECT_NE(error.find("must be int"), std::string::npos);
    // The refused argument was caught before the call, so Add did not run.
    EXPECT_EQ(g->count, 0);
}

namespace {
// Records each call as text, so a test can see which overload ran and with what converted
// argument: an int 2 passed to the float overload shows up as "Hit(2)". Boom throws, to provoke a
// fault.
struct Receiver : Component {
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping()"); }
    void Hit() { calls.push_back("Hit()"); }
    void Hit(float d) { calls.push_back("Hit(" + formatFloat(d) + ")"); }
    void Boom() { throw std::runtime_error("boom"); }
    static void describe(TypeBuilder<Receiver>& t) {
        t.method("Ping", &Receiver::Ping);
        t.method("Hit", static_cast<void (Receiver::*)()>(&Receiver::Hit));
        t.method("Hit", static_cast<void (Receiver::*)(float)>(&Receiver::Hit));
        t.method("Boom", &Receiver::Boom);
    }
};

// One row of the table below. What outcome is compared with depends on status: the recorded call
// for Done, otherwise the error text.
struct CallCase {
    const char* method;
    std::vector<Value> args;
    SpareArgument spare;
    CallStatus status;
    const char* outcome;  // the call the receiver saw, or the error
};

struct CallByName : ::testing::TestWithParam<CallCase> {};
}  // namespace

// Adds Receiver to the registry anew for each row, which works because a repeated add keeps the
// one entry. The whole call list is compared, so a second call or a call after a refusal fails the
// row.
TEST_P(CallByName, ChoosesTheOverloadConvertsAndReports) {
    const CallCase& k = GetParam();
    World world;
    TypeRegistry::global().add<Receiver>("ReflReceiver");
    auto* r = world.createObject("R")->addComponent<Receiver>();
    const CallResult result = callMethodGuarded(*r, k.method, k.args, k.spare);
    EXPECT_EQ(result.status, k.status) << result.error;
    if (k.status == CallStatus::Done) {
        EXPECT_EQ(r->calls, std::vector<std::string>{k.outcome});
    } else {
        EXPECT_TRUE(r->calls.empty());
        EXPECT_EQ(result.error, k.outcome);
    }
    // A fault is logged as well as returned, with the same text, while the exception itself does
    // not escape the call.
    if (k.status == CallStatus::Fault) {
        EXPECT_EQ(world.log().lines(), std::deque<std::string>{k.outcome});
    }
}

// Drop forgives just one extra value: Ping accepts one but not two. It is also a last resort. Hit
// with 2.5 reaches the float overload though Hit() exists, and Hit with "x" reports the failed
// conversion instead of dropping the value and calling Hit().
INSTANTIATE_TEST_SUITE_P(
    Rows, CallByName,
    ::testing::Values(
        CallCase{"Ping", {}, SpareArgument::Refuse, CallStatus::Done, "Ping()"},
        CallCase{"Ping", {Value{1}}, SpareArgument::Refuse, CallStatus::NoFit, "Ping takes 0 argument(s), got 1"},
        CallCase{"Ping", {Value{1}}, SpareArgument::Drop, CallStatus::Done, "Ping()"},
        CallCase{"Ping", {Value{1}, Value{2}}, SpareArgument::Drop, CallStatus::NoFit,
                 "Ping takes 0 argument(s), got 2"},
        CallCase{"Hit", {}, SpareArgument::Refuse, CallStatus::Done, "Hit()"},
        CallCase{"Hit", {Value{2.5f}}, SpareArgument::Drop, CallStatus::Done, "Hit(2.5)"},
        CallCase{"Hit", {Value{2}}, SpareArgument::Refuse, CallStatus::Done, "Hit(2)"},
        CallCase{"Hit", {Value{std::string("x")}}, SpareArgument::Drop, CallStatus::NoFit,
                 "Hit argument 1 must be float, got string"},
        CallCase{"Nope", {}, SpareArgument::Drop, CallStatus::NoFit, "ReflReceiver binds no method \"Nope\""},
        CallCase{"Boom", {}, SpareArgument::Refuse, CallStatus::Fault, "fault: /R (ReflReceiver).Boom: boom"}));

// Messages, bindings, delayed calls and the plain call all leave the same fault line.
TEST(CallByNameFaults, EveryCallerReportsTheSameLine) {
    World world;
    TypeRegistry::global().add<Receiver>("ReflReceiver");
    auto* r = world.createObject("R")->addComponent<Receiver>();
    const std::vector<std::function<void()>> callers = {
        [&] { world.sendToObject(r->object(), "Boom"); },
        [&] { Binding{Ref<SceneObject>(&r->object()), "ReflReceiver", "Boom", Value{}}.invoke(world); },
        [&] {
            // The delayed call does not throw here but inside the step that runs it, so this
            // caller has to advance a frame itself.
            r->invoke("Boom", 0.0f);
            world.step(0.1f);
        },
        [&] { callMethodGuarded(*r, "Boom", {}); },
    };
    for (std::size_t i = 0; i < callers.size(); ++i) {
        // Discards what the caller before left in the log, so the comparison below sees the lines
        // of one caller only.
        world.log().takeNew();
        callers[i]();
        EXPECT_EQ(world.log().takeNew(), std::vector<std::string>{"fault: /R (ReflReceiver).Boom: boom"})
            << "caller " << i;
    }
}

namespace {
// Only the version of Call without arguments counts, so calls tells which overload a binding
// reached.
struct Wide : Component {
    int calls = 0;
    void Call(int, int) {}
    void Call() { ++calls; }
    void Only(int, int) {}
    static void describe(TypeBuilder<Wide>& t) {
        t.method("Call", static_cast<void (Wide::*)(int, int)>(&Wide::Call));  // listed first on purpose
        t.method("Call", static_cast<void (Wide::*)()>(&Wide::Call));
        t.method("Only", &Wide::Only);
    }
};
}  // namespace

// A binding is checked against the overload invoking it will reach, not the first of its name.
TEST(BindingChecks, TheOverloadABindingReachesDecides) {
    struct Case {
        const char* json;
        const char* error;  // "" when it loads
    };
    // The first row must load although the first Call listed takes two arguments, because another
    // overload fits. Only has no such overload, so it is refused while loading and not later, when
    // invoked.
    const std::vector<Case> cases = {
        {R"({"target": {"ref": "/W"}, "component": "ReflWide", "method": "Call"})", ""},
        {R"({"target": {"ref": "/W"}, "component": "ReflWide", "method": "Only"})",
         "method: a binding calls methods of at most one argument"},
        {R"({"target": {"ref": "/W"}, "component": "ReflWide", "method": "Nope"})",
         "method: ReflWide binds no method \"Nope\""},
    };
    for (const Case& c : cases) {
        World world;
        TypeRegistry::global().add<Wide>("ReflWide");
        auto* w = world.createObject("W")->addComponent<Wide>();
        WorldLoadContext ctx(world, "test");
        Binding b;
        // The object "W" has to exist by now, since loading resolves the "/W" reference and checks
        // the method on the named component.
        FieldCodec<Binding>::load(b, nlohmann::json::parse(c.json), ctx);
        if (*c.error == '\0') {
            EXPECT_TRUE(ctx.errors().empty()) << c.json << ": " << ctx.errors().front();
            EXPECT_TRUE(b.invoke(world));
            // Exactly one counted call shows that invoking reached the overload that made the
            // binding acceptable.
            EXPECT_EQ(w->calls, 1);
        } else {
            ASSERT_EQ(ctx.errors().size(), 1u) << c.json;
            EXPECT_NE(ctx.errors().front().find(c.error), std::string::npos) << ctx.errors().front();
        }
    }
}
