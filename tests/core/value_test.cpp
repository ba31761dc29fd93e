/*
 * Checks the text and conversion rules for values: floats print briefly without losing their exact
 * value, text parses only when it fits the requested kind, and conversions that would lose
 * information are refused.
 */
#include <gtest/gtest.h>

#include "core/value.hpp"

using namespace rf;

TEST(Value, FloatsPrintInTheShortestFormThatReadsBack) {
    const std::vector<std::pair<float, std::string>> cases = {
        {0.9f, "0.9"}, {1.0f, "1"}, {0.1f, "0.1"}, {100.0f, "100"}, {-2.5f, "-2.5"}, {1e-7f, "1e-07"}, {0.0f, "0"}};
    for (auto& [f, text] : cases) {
        EXPECT_EQ(formatFloat(f), text);
        // Compared exactly, without tolerance, because the printed text must restore the same
        // float.
        EXPECT_EQ(std::stof(formatFloat(f)), f);
    }
}

TEST(Value, ParseAndConvertFollowTheKindRules) {
    struct Case {
        std::string text;
        ValueKind kind;
        bool ok;
    };
    // The whole text has to match: "1.5" fails as Int and does not yield 1.
    const std::vector<Case> cases = {{"12", ValueKind::Int, true},    {"1.5", ValueKind::Int, false},
                                     {"1.5", ValueKind::Float, true}, {"abc", ValueKind::Float, false},
                                     {"true", ValueKind::Bool, true}, {"yes", ValueKind::Bool, false},
                                     {"", ValueKind::Int, false},     {"any text", ValueKind::String, true}};
    for (auto& c : cases) EXPECT_EQ(parseValue(c.text, c.kind).has_value(), c.ok) << c.text;
    EXPECT_EQ(std::get<float>(*convertValue(Value{3}, ValueKind::Float)), 3.0f);
    EXPECT_EQ(std::get<int>(*convertValue(Value{4.0f}, ValueKind::Int)), 4);
    // 4.0 converts because it is a whole number; 4.5 is refused, not rounded, and a bool does not
    // pass as 0 or 1.
    EXPECT_FALSE(convertValue(Value{4.5f}, ValueKind::Int));
    EXPECT_FALSE(convertValue(Value{true}, ValueKind::Int));
    EXPECT_EQ(valueToJson(Value{std::string("a \"b\"")}), "\"a \\\"b\\\"\"");
    EXPECT_EQ(valueToJson(Value{}), "null");
}
