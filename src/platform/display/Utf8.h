#pragma once

#include <string>

namespace vaelgrim {

// UTF-8 <-> code points for text layout; malformed bytes are skipped.
class Utf8 {
public:
    static std::u32string decode(const std::string& utf8);
    static void append(std::string& out, char32_t c);
    static std::string encode(const std::u32string& text);
};

} // namespace vaelgrim
