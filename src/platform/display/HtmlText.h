#pragma once

#include "platform/display/TextFormat.h"

#include <string>
#include <vector>

namespace vaelgrim {

class StyleSheet;

// The HTML subset of text fields: <b>, <i>, <u>, <font color size face>, <p align
// class>, <br>, <span class>, <body>, and the entities &lt; &gt; &amp; &quot; &apos;
// &nbsp; &#N; &#xN;. Unknown tags are dropped, their text kept.
class HtmlText {
public:
    struct Result {
        std::u32string text;             // paragraphs separated by '\n'
        std::vector<TextFormat> formats; // one per character, every field set
    };

    // `base` must have every field set; `styles` may be null.
    static Result parse(const std::string& html, const TextFormat& base, const StyleSheet* styles);
    // HTML for text with per-character formats.
    static std::string generate(const std::u32string& text, const std::vector<TextFormat>& formats);
};

} // namespace vaelgrim
