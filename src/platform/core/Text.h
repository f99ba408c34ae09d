#pragma once

#include <string>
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

// Text put into a message cut to at most `limit` bytes (on a UTF-8 character boundary)
// plus "…": a name read from a file can be megabytes long, and laying out all of it
// would stall the game for no use to the reader.
inline std::string shortened(std::string_view s, std::size_t limit = 80) {
    if (s.size() <= limit) return std::string(s);
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return std::string(s.substr(0, end)) + "\u2026";
}

// Every `what` in `text` replaced by `with`, left to right; what `with` brings in is not
// searched again.
inline void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty()) return;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace vaelgrim
