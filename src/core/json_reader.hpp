#pragma once
// readJson: parses one content or settings file's JSON (comments allowed) without letting a
// hostile file escape as an exception or exhaust the stack later.
//
// Errors are content errors of the file, one line each, `FILE: /json/path: message`:
// - a syntax error (`FILE: /: syntax error: ...` with nlohmann's line and column);
// - a number past any type (`1e400`): "number out of range", at the path where it stands;
// - nesting deeper than kMaxJsonDepth arrays and objects, at the path where the limit is
//   passed. Everything the engine does with a JSON value afterwards (copying, walking) recurses,
//   so the limit keeps every later step's stack small.

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

// Arrays and objects nested deeper than this are refused (a scene object nested in another
// takes two levels: its "children" array and the object).
inline constexpr std::size_t kMaxJsonDepth = 128;

// The parsed value, or null with one line added to `errors` (`file` names the file in it).
nlohmann::json readJson(std::string_view text, const std::string& file, std::vector<std::string>& errors);

// Hands out the elements of one array while it is read, so that a big file's elements are
// never all in memory at once.
struct JsonStream {
    std::string key;  // the array under this key of the root object
    // Each element once complete, with its index; its place in the array is then null.
    std::function<void(const nlohmann::json& element, std::size_t index)> element;
    // The key was given a value (again): what came from an earlier one no longer counts.
    std::function<void()> restart;
};

// readJson, streaming the elements of `stream.key`. A file that fails to parse still ends as
// null with its one error line; whatever was handed out before then is to be dropped.
nlohmann::json readJson(std::string_view text, const std::string& file, std::vector<std::string>& errors,
                        const JsonStream& stream);

}  // namespace rf
