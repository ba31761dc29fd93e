/*
 * Converts, parses and prints Value, reporting a failed conversion or parse as an empty optional.
 * The code switches on kindOf, which casts the variant's index, so ValueKind must keep the order
 * of the variant's alternatives.
 */
#include "core/value.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace rf {

const char* valueKindName(ValueKind k) {
    switch (k) {
        case ValueKind::None: return "none";
        case ValueKind::Bool: return "bool";
        case ValueKind::Int: return "int";
        case ValueKind::Float: return "float";
        case ValueKind::String: return "string";
    }
    return "?";
}

std::optional<Value> convertValue(const Value& v, ValueKind kind) {
    if (kindOf(v) == kind) return v;
    if (kind == ValueKind::Float && std::holds_alternative<int>(v))
        return Value{static_cast<float>(std::get<int>(v))};
    if (kind == ValueKind::Int && std::holds_alternative<float>(v)) {
        const float f = std::get<float>(v);
        // 3.0f gives 3, while 3.5f, NaN and infinity give nothing. The literal rounds to
        // 2147483648 as a float, so the cast cannot overflow; -2147483648 is refused as well.
        if (std::isfinite(f) && std::floor(f) == f && std::fabs(f) < 2147483647.0f)
            return Value{static_cast<int>(f)};
    }
    return std::nullopt;
}

std::optional<Value> parseValue(std::string_view text, ValueKind kind) {
    switch (kind) {
        case ValueKind::None: return text.empty() ? std::optional<Value>(Value{}) : std::nullopt;
        case ValueKind::String: return Value{std::string(text)};
        case ValueKind::Bool:
            if (text == "true") return Value{true};
            if (text == "false") return Value{false};
            return std::nullopt;
        case ValueKind::Int: {
            int i = 0;
            auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
            // from_chars stops at the first character it cannot use, so "12x" leaves p short of
            // the end and is refused. A number too large for an int sets ec.
            if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
            return Value{i};
        }
        case ValueKind::Float: {
            float f = 0;
            auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
            if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
            return Value{f};
        }
    }
    return std::nullopt;
}

std::string formatFloat(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back the same. It adds no
    // terminating zero, hence the string built from buf up to p.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
    (void)ec;
    return std::string(buf, p);
}

std::string valueToJson(const Value& v) {
    switch (kindOf(v)) {
        case ValueKind::None: return "null";
        case ValueKind::Bool: return std::get<bool>(v) ? "true" : "false";
        case ValueKind::Int: return std::to_string(std::get<int>(v));
        case ValueKind::Float: return formatFloat(std::get<float>(v));
        // dump() adds the quotes and escapes what JSON requires.
        case ValueKind::String: return nlohmann::json(std::get<std::string>(v)).dump();
    }
    return "null";
}

}  // namespace rf
