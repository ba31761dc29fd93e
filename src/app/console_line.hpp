#pragma once
// ConsoleLine: one console command line split into words.
//
// Words are separated by blanks (spaces and tabs). Double quotes group a word that holds
// blanks ("Survival Mission"); inside quotes \" is a quote and \\ a backslash, any other
// backslash stays as it is. Quotes may sit inside a word (a"b c"d is the word `ab cd`), and ""
// is an empty word. A # that begins a word outside quotes starts a comment up to the end of
// the line. Some commands take their last argument as the rest of the line: the raw text from
// that word on (see rest()), so JSON and values with blanks need no extra quoting.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rf::app {

struct ConsoleWord {
    std::string text;       // the word with quotes removed
    std::size_t start = 0;  // offset of its first character in the line
};

struct ConsoleLine {
    std::string text;               // the line without its comment and trailing blanks
    std::vector<ConsoleWord> words;

    // True for blank and comment-only lines.
    bool empty() const { return words.empty(); }
    // Raw text from word `index` to the end of the line ("" when there is no such word).
    std::string rest(std::size_t index) const;
};

// Splits `line`. Returns false with `error` set when a quote is left open.
bool splitConsoleLine(std::string_view line, ConsoleLine& out, std::string& error);

}  // namespace rf::app
