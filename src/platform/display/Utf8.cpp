/*
 * Converts between UTF-8 bytes and code points. Decoding checks each sequence and drops malformed
 * ones, while encoding writes the values it is given unchecked, so a round trip returns the same
 * bytes only for well-formed input.
 */
#include "platform/display/Utf8.h"

namespace vaelgrim {

std::u32string Utf8::decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp;
        int len;
        if (c < 0x80)
            cp = c, len = 1;
        else if ((c >> 5) == 6)
            cp = c & 0x1F, len = 2;
        else if ((c >> 4) == 14)
            cp = c & 0x0F, len = 3;
        else if ((c >> 3) == 30)
            cp = c & 0x07, len = 4;
        else {
            // A stray continuation byte, or a lead byte from F8 up, which starts no valid
            // sequence.
            ++i;
            continue;
        }
        // Once false this also ends the loop below, so a sequence cut off by the end of the string
        // is never read past it.
        bool whole = i + len <= s.size();
        for (int k = 1; whole && k < len; ++k) {
            unsigned char cc = s[i + k];
            whole = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF would give Pango bad text.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // Indexed by sequence length: C0 AF decodes to 0x2F, below the 0x80 that two bytes
        // require, and is rejected.
        if (!whole || cp < kLeast[len] || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) {
            ++i; // skip the lead byte only: what follows may start a good character
            continue;
        }
        out += cp;
        i += len;
    }
    return out;
}

// Uses the shortest form for the value: 0xE9 becomes C3 A9.
void Utf8::append(std::string& out, char32_t c) {
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
        out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    else if (c < 0x10000)
        out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    else
        out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)),
            out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
}

std::string Utf8::encode(const std::u32string& text) {
    std::string out;
    for (char32_t c : text)
        append(out, c);
    return out;
}

} // namespace vaelgrim
