#pragma once

#include <string_view>

namespace vaelgrim {

// ASCII white space, as the settings, language, style-sheet and script readers all mean it.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The text without leading and trailing white space; a view into the same characters.
inline std::string_view trimBlank(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace vaelgrim
