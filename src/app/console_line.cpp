/*
 * Splits a line in one pass from left to right, building each word's unquoted text and noting
 * where its raw text begins. rest() uses those offsets on the stored text, so text may only ever
 * be cut at its end.
 */
#include "app/console_line.hpp"

namespace rf::app {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string ConsoleLine::rest(std::size_t index) const {
    if (index >= words.size()) return "";
    return text.substr(words[index].start);
}

bool splitConsoleLine(std::string_view line, ConsoleLine& out, std::string& error) {
    out = ConsoleLine{};
    std::size_t end = line.size();  // where the comment (if any) begins
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) break;
        if (line[i] == '#') {
            end = i;
            break;
        }
        ConsoleWord word;
        word.start = i;
        bool quoted = false;
        std::size_t quoteAt = 0;
        // A # met in here is an ordinary character: a#b is one word.
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            const char c = line[i];
            if (c == '"') {
                // Kept for the error message, which counts columns from 1.
                if (!quoted) quoteAt = i;
                quoted = !quoted;
                ++i;
            } else if (quoted && c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word.text += line[i + 1];
                i += 2;
            } else {
                word.text += c;
                ++i;
            }
        }
        if (quoted) {
            error = "unterminated quote starting at column " + std::to_string(quoteAt + 1);
            out = ConsoleLine{};
            return false;
        }
        out.words.push_back(std::move(word));
    }
    while (end > 0 && isBlank(line[end - 1])) --end;
    // For `echo "a b" # x` the comment begins at 11 and trimming moves end to 10; word 1 starts at
    // 5, so rest(1) is `"a b"` with its quotes.
    out.text = std::string(line.substr(0, end));
    return true;
}

}  // namespace rf::app
