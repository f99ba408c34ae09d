/*
 * Converts and compares loosely typed values by switching on the type held. Texts are read as
 * numbers by two strict parsers, and integer reads fall back from the first to the second. Since
 * no conversion reports a failure, a caller that must tell null or unreadable text from 0 has to
 * check the type or the text itself.
 */
#include "platform/core/Value.h"
#include "platform/core/Text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

namespace vaelgrim {
namespace {

// Integer texts first, so "9007199254740993" keeps every digit; then reals.
bool parseInt(std::string_view s, std::int64_t& out) {
    s = trimBlank(s);
    // from_chars does not accept a leading plus sign, so it is dropped here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "12abc" is refused, and "1.5" stops at the point and is left
    // for parseReal().
    return ec == std::errc() && end == s.data() + s.size();
}

bool parseReal(std::string_view s, double& out) {
    s = trimBlank(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

std::int64_t realToInt(double d) {
    if (std::isnan(d)) return 0;
    // Casting a double outside the int64 range is undefined, so the bounds are tested first. This
    // literal rounds up to 2^63 as a double, which is why equality already counts as too large.
    if (d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

} // namespace

std::int64_t Value::asInt() const {
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return std::get<std::int64_t>(data_);
    case Type::Real:
        return realToInt(std::get<double>(data_));
    case Type::Text: {
        const auto& s = std::get<std::string>(data_);
        std::int64_t i = 0;
        if (parseInt(s, i)) return i;
        double d = 0;
        // Reached by "1e3", which gives 1000, and by integers too long for int64, which saturate:
        // "9223372036854775808" gives the int64 maximum.
        return parseReal(s, d) ? realToInt(d) : 0;
    }
    }
    return 0;
}

int Value::asInt32(int ifNull) const {
    // ifNull stands in for null alone; a text that spells no number still gives 0.
    return isNull() ? ifNull : static_cast<int>(asInt());
}

std::optional<int> Value::asOptInt32() const {
    if (isNull()) return std::nullopt;
    return asInt32();
}

double Value::asDouble() const {
    switch (type()) {
    case Type::Null:
        return 0.0;
    case Type::Integer:
        return static_cast<double>(std::get<std::int64_t>(data_));
    case Type::Real:
        return std::get<double>(data_);
    case Type::Text: {
        double d = 0;
        return parseReal(std::get<std::string>(data_), d) ? d : 0.0;
    }
    }
    return 0.0;
}

std::string Value::asString() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Integer:
        return fmt::format("{}", std::get<std::int64_t>(data_));
    case Type::Real:
        return fmt::format("{}", std::get<double>(data_));
    case Type::Text:
        return std::get<std::string>(data_);
    }
    return {};
}

bool Value::asBool() const {
    switch (type()) {
    case Type::Null:
        return false;
    case Type::Integer:
        return std::get<std::int64_t>(data_) != 0;
    case Type::Real:
        return std::get<double>(data_) != 0.0;
    case Type::Text: {
        const auto& s = std::get<std::string>(data_);
        // The text is compared, not parsed, so "0.0" and " 0" read as true.
        return !s.empty() && s != "0";
    }
    }
    return false;
}

const std::string& Value::text() const {
    static const std::string empty;
    return isText() ? std::get<std::string>(data_) : empty;
}

bool Value::operator==(const Value& other) const {
    if (isNumber() && other.isNumber()) {
        // Two integers are compared without going through double, which cannot tell
        // 9007199254740992 from 9007199254740993.
        if (isInt() && other.isInt())
            return std::get<std::int64_t>(data_) == std::get<std::int64_t>(other.data_);
        return asDouble() == other.asDouble();
    }
    if (type() != other.type()) return false;
    if (isText()) return std::get<std::string>(data_) == std::get<std::string>(other.data_);
    return true; // both null
}

std::string Value::debugString() const {
    return isNull() ? std::string("null") : asString();
}

std::ostream& operator<<(std::ostream& out, const Value& v) {
    // Quotes keep the text "1" apart from the integer 1 in the output.
    if (v.isText()) return out << '"' << v.text() << '"';
    return out << v.debugString();
}

} // namespace vaelgrim
