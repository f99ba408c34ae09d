/*
 * Turns CSS text into text formats stored by selector. parseCSS cuts the text into rules and
 * passes each selector with its properties to setStyle, which converts the known properties and
 * ignores others; transform returns the stored format. Selectors are trimmed and lower-cased on
 * storing and on lookup, so "H1" and " h1 " name the same entry.
 */
#include "platform/display/StyleSheet.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vaelgrim {

namespace {

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string trim(const std::string& s) { return std::string(trimBlank(s)); }

// Accepts one to six hex digits, bare or after # or 0x. Three digits are doubled, so "#f80"
// becomes ff8800. Anything else, including a colour name such as "red", gives no value.
std::optional<uint32_t> parseColor(std::string v) {
    v = trim(v);
    if (!v.empty() && v[0] == '#')
        v = v.substr(1);
    else if (v.size() > 2 && (v[0] == '0') && (v[1] == 'x' || v[1] == 'X'))
        v = v.substr(2);
    if (v.size() == 3) v = {v[0], v[0], v[1], v[1], v[2], v[2]};
    if (v.empty() || v.size() > 6 ||
        !std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    return uint32_t(std::strtoul(v.c_str(), nullptr, 16));
}

// strtod stops at the first character that doesn't fit, so "12px" gives 12, while "px" gives no
// value.
std::optional<double> parseNumber(const std::string& v) {
    std::string t = trim(v);
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    if (end == t.c_str()) return std::nullopt;
    return d;
}

} // namespace

// Drops hyphens and raises the letter after each: "font-size" becomes "fontSize", and names
// already in that form pass unchanged.
std::string StyleSheet::normalizeName(const std::string& property) {
    std::string out;
    bool upper = false;
    for (char c : trim(property)) {
        if (c == '-') {
            upper = true;
            continue;
        }
        out += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

// Builds a fresh format and replaces the selector's earlier one whole; nothing is merged. A colour
// or number that can't be parsed leaves its field as TextFormat sets it.
void StyleSheet::setStyle(const std::string& selector, const Properties& properties) {
    TextFormat f;
    for (auto& [rawName, value] : properties) {
        std::string name = normalizeName(rawName);
        std::string v = lower(trim(value));
        if (name == "color") {
            if (auto c = parseColor(value)) f.color = *c;
        } else if (name == "fontFamily") {
            // Only the first family of a list is kept, without quotes and with its case intact:
            // "'Foo Sans', serif" gives Foo Sans.
            std::string family = trim(value);
            if (auto comma = family.find(','); comma != std::string::npos)
                family = trim(family.substr(0, comma));
            family.erase(std::remove(family.begin(), family.end(), '"'), family.end());
            family.erase(std::remove(family.begin(), family.end(), '\''), family.end());
            f.font = family;
        } else if (name == "fontSize") {
            if (auto n = parseNumber(value)) f.size = *n;
        } else if (name == "fontWeight") {
            // Any other value sets the field to false instead of leaving it alone; italic and
            // underline work the same way.
            f.bold = v == "bold";
        } else if (name == "fontStyle") {
            f.italic = v == "italic";
        } else if (name == "textDecoration") {
            f.underline = v == "underline";
        } else if (name == "textAlign") {
            f.align = v == "center"    ? TextAlign::Center
                      : v == "right"   ? TextAlign::Right
                      : v == "justify" ? TextAlign::Justify
                                       : TextAlign::Left;
        } else if (name == "leading") {
            if (auto n = parseNumber(value)) f.leading = *n;
        } else if (name == "letterSpacing") {
            if (auto n = parseNumber(value)) f.letterSpacing = *n;
        } else if (name == "marginLeft") {
            if (auto n = parseNumber(value)) f.leftMargin = *n;
        } else if (name == "marginRight") {
            if (auto n = parseNumber(value)) f.rightMargin = *n;
        } else if (name == "textIndent") {
            if (auto n = parseNumber(value)) f.indent = *n;
        }
    }
    styles_[lower(trim(selector))] = f;
}

bool StyleSheet::hasStyle(const std::string& selector) const {
    return styles_.count(lower(trim(selector))) > 0;
}

// Returns false for a brace that is never closed or for text left after the last rule. Rules read
// before that point stay stored.
bool StyleSheet::parseCSS(const std::string& css) {
    size_t pos = 0;
    while (true) {
        size_t open = css.find('{', pos);
        if (open == std::string::npos) return trim(css.substr(pos)).empty();
        size_t close = css.find('}', open);
        if (close == std::string::npos) return false;
        std::string selectors = css.substr(pos, open - pos);
        Properties props;
        std::string body = css.substr(open + 1, close - open - 1);
        size_t p = 0;
        while (p < body.size()) {
            size_t semi = body.find(';', p);
            std::string decl = body.substr(p, semi == std::string::npos ? std::string::npos : semi - p);
            // Splits at the first colon, so later colons stay in the value. A piece without a
            // colon is skipped, and a repeated name keeps its last value.
            if (auto colon = decl.find(':'); colon != std::string::npos)
                props[trim(decl.substr(0, colon))] = trim(decl.substr(colon + 1));
            if (semi == std::string::npos) break;
            p = semi + 1;
        }
        size_t s = 0;
        // In "h1, h2" both selectors get the same properties. After a trailing comma s equals the
        // size, where substr still gives an empty string, which is skipped.
        while (s <= selectors.size()) {
            size_t comma = selectors.find(',', s);
            std::string sel =
                trim(selectors.substr(s, comma == std::string::npos ? std::string::npos : comma - s));
            if (!sel.empty()) setStyle(sel, props);
            if (comma == std::string::npos) break;
            s = comma + 1;
        }
        pos = close + 1;
    }
}

TextFormat StyleSheet::transform(const std::string& selector) const {
    auto it = styles_.find(lower(trim(selector)));
    // An unknown selector gives a default TextFormat; hasStyle tells the two cases apart.
    return it == styles_.end() ? TextFormat{} : it->second;
}

} // namespace vaelgrim
