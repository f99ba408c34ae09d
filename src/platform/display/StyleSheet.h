#pragma once

#include "platform/display/TextFormat.h"

#include <map>
#include <string>

namespace vaelgrim {

// Named styles for HTML text: element names ("body", "p", "span") and classes
// (".HTMLTitle"). Properties use CSS names: color ("#RRGGBB"), fontFamily, fontSize,
// fontWeight, fontStyle, textDecoration, textAlign, leading, letterSpacing, marginLeft,
// marginRight, textIndent (hyphenated forms such as font-size work too).
class StyleSheet {
public:
    using Properties = std::map<std::string, std::string>;

    void setStyle(const std::string& selector, const Properties& properties);
    bool hasStyle(const std::string& selector) const;
    // Reads rules such as `.HTMLTitle { color: #6633CC; font-weight: bold; }`.
    // Returns false when the text has a syntax error (rules before it are kept).
    bool parseCSS(const std::string& css);
    void clear() { styles_.clear(); }

    // The format a selector gives; empty when it is unknown.
    TextFormat transform(const std::string& selector) const;

private:
    static std::string normalizeName(const std::string& property);
    std::map<std::string, TextFormat> styles_; // keyed by lower-case selector
};

} // namespace vaelgrim
