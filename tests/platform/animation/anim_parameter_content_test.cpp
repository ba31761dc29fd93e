/*
 * Tests how the parameters declared for an animated object are read from scene JSON and written
 * back. loadFields() finds each field through reflection and loads it under a context that tracks
 * the JSON path, so the tests can check both the resulting values and where an error is reported.
 * Good declarations must survive a save and a reload unchanged, and each broken one must give
 * exactly one error at its own path.
 */
#include <gtest/gtest.h>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/animation/animation.hpp"

namespace rf {
namespace {

nlohmann::json parse(const char* text) { return nlohmann::json::parse(text); }

// Loads `fields` into a fresh AnimParams the way a scene file would.
std::vector<std::string> loadFields(AnimParams& target, const nlohmann::json& fields) {
    // Starts at the path a component's fields have in a scene file, so reported errors carry a
    // full path and not just the field name.
    LoadContext ctx("scenes/Enemy.scene.json", "/objects/0/components/0/fields");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Adds the field's key to the path for this iteration only; leaving the loop body takes it
        // off again.
        LoadContext::Scope s(ctx, it.key());
        const FieldInfo* f = target.typeInfo()->findField(it.key());
        // ADD_FAILURE records the problem and carries on. An ASSERT cannot be used here because
        // the function returns a value.
        if (f == nullptr) ADD_FAILURE() << "no field " << it.key();
        else f->load(&target, it.value(), ctx);
    }
    return ctx.errors();
}

class AnimContentTest : public ::testing::Test {
public:
    void SetUp() override {
        // The registration comes before addComponent, because the tests find fields through the
        // component's type information.
        registerAnimationTypes(TypeRegistry::global());
        params = world.createObject("Enemy")->addComponent<AnimParams>();
    }
    World world;
    AnimParams* params = nullptr;
};

TEST_F(AnimContentTest, DeclaredParametersLoadWithTheirDefaultsAndSaveBack) {
    // The last two entries leave members out on purpose: a Trigger has no default to give, and
    // Horizontal names no type.
    const nlohmann::json fields = parse(R"({"parameters": [
        {"name": "Forwards", "type": "Float", "default": 2},
        {"name": "Crouching", "type": "Bool", "default": true},
        {"name": "Ammo", "type": "Int", "default": -3},
        {"name": "Reloading", "type": "Trigger"},
        {"name": "Horizontal"}]})");
    EXPECT_TRUE(loadFields(*params, fields).empty());
    EXPECT_FLOAT_EQ(params->getFloat("Forwards"), 2.0f);
    EXPECT_TRUE(params->getBool("Crouching"));
    EXPECT_EQ(params->getInt("Ammo"), -3);
    EXPECT_EQ(params->parameterType("Reloading"), AnimParamType::Trigger);
    EXPECT_EQ(params->parameterType("Horizontal"), AnimParamType::Float) << "the type defaults to Float";

    // Saves, loads into a second object and saves again. Comparing the two saved forms covers
    // every parameter, including types and defaults not read one by one.
    const nlohmann::json saved = params->typeInfo()->findField("parameters")->save(params);
    AnimParams* copy = world.createObject("Copy")->addComponent<AnimParams>();
    EXPECT_TRUE(loadFields(*copy, {{"parameters", saved}}).empty());
    EXPECT_EQ(copy->typeInfo()->findField("parameters")->save(copy), saved);
    EXPECT_FLOAT_EQ(copy->getFloat("Forwards"), 2.0f);
}

TEST_F(AnimContentTest, BrokenDeclarationsAreLoadErrorsAtTheirPath) {
    // A broken declaration, the path below the component's fields where its error belongs, and a
    // part of the message.
    struct Case {
        const char* json;
        const char* path;
        const char* message;
    };
    const std::vector<Case> cases = {
        {R"([{"name": "A", "type": "Float", "default": "x"}])", "/parameters/0/default", "a Float default is a number"},
        {R"([{"name": "A", "type": "Int", "default": 1.5}])", "/parameters/0/default", "an Int default is a whole number"},
        {R"([{"name": "A", "type": "Bool", "default": 1}])", "/parameters/0/default", "a Bool default is true or false"},
        {R"([{"name": "A", "type": "Trigger", "default": true}])", "/parameters/0/default", "a Trigger takes no default"},
        {R"([{"name": "A", "type": "Vector"}])", "/parameters/0/type", "unknown value \"Vector\""},
        {R"([{"type": "Bool"}])", "/parameters/0", "needs a \"name\""},
        {R"([{"name": ""}])", "/parameters/0/name", "not empty"},
        {R"([{"name": "A", "speed": 1}])", "/parameters/0/speed", "unknown member \"speed\""},
        {R"([{"name": "A"}, {"name": "B"}, {"name": "A", "type": "Bool"}])", "/parameters/2", "declared twice"},
        {R"(["Forwards"])", "/parameters/0", "expected a parameter object"},
        {R"({"name": "A"})", "/parameters", "expected an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto errors = loadFields(*params, {{"parameters", parse(c.json)}});
        ASSERT_EQ(errors.size(), 1u);
        // The colon closes the path, so an error at /parameters/0 cannot pass for one expected at
        // /parameters. For the repeated name the expected place is index 2, the second A and not
        // the first.
        EXPECT_NE(errors[0].find(std::string("/objects/0/components/0/fields") + c.path + ":"), std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

}  // namespace
}  // namespace rf
