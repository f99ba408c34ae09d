#pragma once

#include <fmt/format.h>

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vaelgrim {

// A loosely typed value as the database and the untyped records hand them around:
// null, a 64-bit integer, a double or a text. Null is its own state, distinct from 0 and "".
//
//   Value a;            // null
//   Value b = 42;       // integer
//   Value c = 1.5;      // real
//   Value d = "Ghoul";  // text
//   b.asInt() == 42; d.asString() == "Ghoul"; a.isNull();
//   fmt::format("{}", c) == "1.5"; fmt::format("{}", a) == "null"
//
// Conversions never fail: null reads as 0 / 0.0 / ""; a text reads as the number it
// spells (surrounding blanks allowed), otherwise 0; a real reads as an integer by
// cutting toward zero (saturating at the int64 range, NaN as 0).
class Value {
public:
    enum class Type { Null, Integer, Real, Text };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : data_(std::int64_t{v ? 1 : 0}) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) Value(T v)
        : data_(static_cast<std::int64_t>(v)) {}
    template <std::floating_point T> Value(T v) : data_(static_cast<double>(v)) {}
    Value(char) = delete; // a single char is almost always a mistake for a text
    Value(const char* v) : data_(std::string(v ? v : "")) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}
    // A nullable column's value: null when empty.
    template <class T>
    requires(!std::same_as<T, char>) Value(const std::optional<T>& v) {
        if (v) *this = Value(*v);
    }

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isInt() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isText() const { return type() == Type::Text; }
    bool isNumber() const { return isInt() || isReal(); }

    std::int64_t asInt() const;
    // asInt() as an int, for the ids, levels and counts the rows hold; null reads as `ifNull`.
    int asInt32(int ifNull = 0) const;
    // A nullable column: nothing for null, else asInt32().
    std::optional<int> asOptInt32() const;
    double asDouble() const;
    // Integers in decimal, reals in their shortest round-trip form (12.0 → "12"), null as "".
    std::string asString() const;
    // Null, 0, 0.0, "" and "0" read as false; everything else as true.
    bool asBool() const;

    // The text when this is a text, else "" (no conversion, no copy).
    const std::string& text() const;

    // Null equals only null; numbers compare by value across integer and real (1 == 1.0);
    // texts compare byte for byte and never equal a number.
    bool operator==(const Value& other) const;

    // For logs and test output: null prints as "null", everything else as asString().
    std::string debugString() const;

private:
    std::variant<std::monostate, std::int64_t, double, std::string> data_;
};

std::ostream& operator<<(std::ostream& out, const Value& v);

} // namespace vaelgrim

template <> struct fmt::formatter<vaelgrim::Value> : fmt::formatter<std::string_view> {
    template <typename Ctx> auto format(const vaelgrim::Value& v, Ctx& ctx) const {
        std::string s = v.debugString();
        return fmt::formatter<std::string_view>::format(s, ctx);
    }
};
