#include "world/sql/SqlText.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>

namespace vaelgrim {

std::string SqlText::literal(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
        return "null";
    case Value::Type::Integer:
        return std::to_string(v.asInt());
    case Value::Type::Real: {
        const double d = v.asDouble();
        if (!std::isfinite(d)) return "null";
        // Shortest form that reads back as the same double; always with a point or an
        // exponent so SQLite keeps it a real.
        std::string s = fmt::format("{}", d);
        if (s.find_first_of(".eE") == std::string::npos) s += ".0";
        return s;
    }
    case Value::Type::Text: {
        std::string out = "'";
        for (char c : v.text()) {
            if (c == '\'') out += '\'';
            out += c;
        }
        out += '\'';
        return out;
    }
    }
    return "null";
}

bool SqlText::isIdentifier(std::string_view name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

} // namespace vaelgrim
