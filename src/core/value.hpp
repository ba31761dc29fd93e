#pragma once
// Value: an argument or return value of a bound method (none, bool, int, float or string).

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rf {

enum class ValueKind { None, Bool, Int, Float, String };

using Value = std::variant<std::monostate, bool, int, float, std::string>;

inline ValueKind kindOf(const Value& v) { return static_cast<ValueKind>(v.index()); }
const char* valueKindName(ValueKind k);

// `v` converted to `kind`: int widens to float, a float with no fraction narrows to int;
// nothing else converts. Empty when it cannot.
std::optional<Value> convertValue(const Value& v, ValueKind kind);

// Parses console text as `kind` (`true`/`false`, decimal ints, floats, any string).
std::optional<Value> parseValue(std::string_view text, ValueKind kind);

// Shortest decimal text that reads back as the same float (0.9f prints "0.9").
std::string formatFloat(float f);

// JSON text of a value: true, 5, 0.9, "text"; none prints as null.
std::string valueToJson(const Value& v);

}  // namespace rf
