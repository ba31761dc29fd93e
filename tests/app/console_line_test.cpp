// Splitting console lines: quoting, comments and the rest-of-line arguments.

#include <gtest/gtest.h>

#include "app/console_line.hpp"

using rf::app::ConsoleLine;
using rf::app::splitConsoleLine;

namespace {

// Checks splitConsoleLine, which cuts a console line into the words of a ConsoleLine or fails with
// an error text. One table compares the words once quotes, escapes and comments are resolved, the
// other compares rest(), the raw text from a given word on. This helper copies out the text of
// each word so that it can be compared with a plain list.
std::vector<std::string> words(const ConsoleLine& line) {
    std::vector<std::string> out;
    for (const auto& w : line.words) out.push_back(w.text);
    return out;
}

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

// GoogleTest finds PrintTo by argument-dependent lookup and uses it to show a case by its line.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.line; }

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SplitsIntoWords) {
    ConsoleLine line;
    std::string error;
    ASSERT_TRUE(splitConsoleLine(GetParam().line, line, error)) << error;
    EXPECT_EQ(words(line), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    ::testing::Values(
        SplitCase{"load Demo", {"load", "Demo"}},
        SplitCase{"  frames \t 5   ", {"frames", "5"}},
        SplitCase{"", {}},
        SplitCase{"   ", {}},
        SplitCase{R"(get "/World/Big Sign" Probe label)", {"get", "/World/Big Sign", "Probe", "label"}},
        SplitCase{R"(a"b c"d)", {"ab cd"}},
        SplitCase{R"(call x "" y)", {"call", "x", "", "y"}},
        SplitCase{R"(echo "say \"hi\"")", {"echo", R"(say "hi")"}},
        SplitCase{R"(echo "back\\slash" "keep\n")", {"echo", R"(back\slash)", R"(keep\n)"}},
        SplitCase{R"(echo C:\dir)", {"echo", R"(C:\dir)"}},
        SplitCase{"echo a#b", {"echo", "a#b"}},
        SplitCase{"echo a # a comment", {"echo", "a"}},
        SplitCase{"# a whole-line comment", {}},
        SplitCase{R"(echo "# quoted, not a comment")", {"echo", "# quoted, not a comment"}}));

struct RestCase {
    const char* line;
    // Index of a word, with the command itself as 0; it may lie past the last word.
    std::size_t from;
    const char* rest;
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.line; }

class RestTest : public ::testing::TestWithParam<RestCase> {};

TEST_P(RestTest, KeepsTheRawTextFromAWord) {
    ConsoleLine line;
    std::string error;
    ASSERT_TRUE(splitConsoleLine(GetParam().line, line, error)) << error;
    EXPECT_EQ(line.rest(GetParam().from), GetParam().rest);
}

// In the second row, index 3 skips prefs, set and K; the double blank inside survives and the
// trailing ones go.
INSTANTIATE_TEST_SUITE_P(
    Lines, RestTest,
    ::testing::Values(
        RestCase{R"(set /X T f {"a": [1, 2], "b": "x y"})", 4, R"({"a": [1, 2], "b": "x y"})"},
        RestCase{"prefs set K string  two  spaces  ", 3, "string  two  spaces"},
        RestCase{R"(prefs get "Quoted Key")", 2, R"("Quoted Key")"},
        RestCase{"set /X T f 5   # the new value", 4, "5"},
        RestCase{"echo", 1, ""},
        RestCase{"prefs get K", 7, ""}));

TEST(SplitConsoleLine, RefusesAnOpenQuoteNamingItsColumn) {
    ConsoleLine line;
    std::string error;
    EXPECT_FALSE(splitConsoleLine(R"(echo ok "never closed)", line, error));
    // Columns count from 1: "echo", "ok" and two blanks take eight characters.
    EXPECT_EQ(error, "unterminated quote starting at column 9");
    EXPECT_TRUE(line.empty());
}

}  // namespace
