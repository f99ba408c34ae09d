/*
 * Turns a small set of HTML into text plus one format for each character, and writes such a pair
 * back as markup. parse scans once: text bytes gather in pending and are flushed under the format
 * on top of a stack just before a tag can change that stack. Opening tags push a format built from
 * the enclosing one, the style sheet and the tag itself; closing tags pop. generate works the
 * other way, with one paragraph per line of text and one font element per run of equal formats.
 */
#include "platform/display/HtmlText.h"

#include "platform/display/StyleSheet.h"
#include "platform/display/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace vaelgrim {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
    std::map<std::string, std::string> attrs;
};

// Takes the text between the angle brackets. Tag and attribute names come out in lower case, while
// values keep their case.
Tag parseTag(const std::string& inner) {
    Tag t;
    size_t i = 0, n = inner.size();
    auto skipSpace = [&] {
        while (i < n && std::isspace(static_cast<unsigned char>(inner[i])))
            ++i;
    };
    skipSpace();
    if (i < n && inner[i] == '/') t.closing = true, ++i;
    size_t start = i;
    while (i < n && !std::isspace(static_cast<unsigned char>(inner[i])) && inner[i] != '/')
        ++i;
    t.name = lower(inner.substr(start, i - start));
    while (i < n) {
        skipSpace();
        // A slash between attributes marks the tag as self-closing; one inside an unquoted value
        // belongs to the value, which ends at white space.
        if (i < n && inner[i] == '/') {
            t.selfClosing = true;
            ++i;
            continue;
        }
        size_t ks = i;
        while (i < n && inner[i] != '=' && !std::isspace(static_cast<unsigned char>(inner[i])) &&
               inner[i] != '/')
            ++i;
        std::string key = lower(inner.substr(ks, i - ks));
        skipSpace();
        std::string value;
        if (i < n && inner[i] == '=') {
            ++i;
            skipSpace();
            if (i < n && (inner[i] == '"' || inner[i] == '\'')) {
                char q = inner[i++];
                size_t vs = i;
                while (i < n && inner[i] != q)
                    ++i;
                value = inner.substr(vs, i - vs);
                if (i < n) ++i;
            } else {
                size_t vs = i;
                while (i < n && !std::isspace(static_cast<unsigned char>(inner[i])))
                    ++i;
                value = inner.substr(vs, i - vs);
            }
        }
        // A repeated attribute keeps its last value, and a value without a name is dropped.
        if (!key.empty())
            t.attrs[key] = value;
        else if (i < n)
            ++i;
    }
    return t;
}

std::optional<uint32_t> htmlColor(std::string v) {
    if (!v.empty() && v[0] == '#')
        v = v.substr(1);
    else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X'))
        v = v.substr(2);
    // One to six digits are read as a plain number: #FF is 0x0000FF and F00 is 0x000F00, with no
    // short-form doubling.
    if (v.empty() || v.size() > 6 ||
        !std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    return uint32_t(std::strtoul(v.c_str(), nullptr, 16));
}

std::optional<TextAlign> htmlAlign(const std::string& v) {
    std::string a = lower(v);
    if (a == "left") return TextAlign::Left;
    if (a == "center") return TextAlign::Center;
    if (a == "right") return TextAlign::Right;
    if (a == "justify") return TextAlign::Justify;
    return std::nullopt;
}

// Element style, then class style, from the sheet.
TextFormat sheetFormat(const StyleSheet* styles, const Tag& tag) {
    TextFormat f;
    if (!styles) return f;
    f.merge(styles->transform(tag.name));
    if (auto it = tag.attrs.find("class"); it != tag.attrs.end() && !it->second.empty())
        f.merge(styles->transform("." + it->second));
    return f;
}

} // namespace

HtmlText::Result HtmlText::parse(const std::string& html, const TextFormat& base, const StyleSheet* styles) {
    Result out;
    struct Open {
        std::string name;
        TextFormat format;
    };
    // The bottom entry holds the base format and stays for the whole parse, so current() has
    // something to return.
    std::vector<Open> stack{{"", base}};
    auto current = [&]() -> const TextFormat& { return stack.back().format; };
    // Text and formats must grow together, one format for each code point.
    auto emit = [&](char32_t c) {
        out.text += c;
        out.formats.push_back(current());
    };
    // Whether the text ends a paragraph already (no empty paragraph before a <p>).
    auto atParagraphStart = [&] { return out.text.empty() || out.text.back() == U'\n'; };

    size_t i = 0, n = html.size();
    // Position of the line break written by the last closed p, or npos after a new p opens.
    size_t paragraphBreak = std::u32string::npos;
    std::string pending;
    // Bytes are decoded together so that a multi-byte character is not split.
    auto flushText = [&] {
        if (pending.empty()) return;
        std::u32string chars;
        chars += Utf8::decode(pending);
        pending.clear();
        for (char32_t c : chars)
            emit(c == U'\r' ? U'\n' : c);
    };
    while (i < n) {
        char c = html[i];
        if (c == '<') {
            size_t close = html.find('>', i);
            if (close == std::string::npos) {
                pending += html.substr(i);
                break;
            }
            flushText();
            std::string inner = html.substr(i + 1, close - i - 1);
            i = close + 1;
            if (!inner.empty() && (inner[0] == '!' || inner[0] == '?')) continue; // comments, declarations
            Tag tag = parseTag(inner);
            // Comes before the closing check, so a closing br breaks the line too.
            if (tag.name == "br") {
                emit(U'\n');
                continue;
            }
            if (tag.closing) {
                // Close up to the matching element; stray closing tags are ignored.
                auto it = std::find_if(stack.rbegin(), stack.rend(),
                                       [&](const Open& o) { return o.name == tag.name; });
                if (it == stack.rend() || stack.size() <= 1) continue;
                // Counts the entries below the match. With base, b and i open, closing b finds it
                // at reverse index 1, so keep is 3 - 1 - 1 = 1 and the inner i closes too.
                size_t keep = stack.size() - 1 - size_t(it - stack.rbegin());
                stack.resize(std::max<size_t>(keep, 1));
                if (tag.name == "p") {
                    emit(U'\n');
                    paragraphBreak = out.text.size() - 1;
                }
                continue;
            }
            // The tag's own settings are assigned last, so they win over inherited and sheet
            // values.
            TextFormat f = current();
            f.merge(sheetFormat(styles, tag));
            if (tag.name == "b")
                f.bold = true;
            else if (tag.name == "i")
                f.italic = true;
            else if (tag.name == "u")
                f.underline = true;
            else if (tag.name == "font") {
                if (auto it = tag.attrs.find("color"); it != tag.attrs.end())
                    if (auto col = htmlColor(it->second)) f.color = *col;
                if (auto it = tag.attrs.find("face"); it != tag.attrs.end() && !it->second.empty())
                    f.font = it->second;
                if (auto it = tag.attrs.find("size"); it != tag.attrs.end() && !it->second.empty()) {
                    const std::string& s = it->second;
                    double v = std::strtod(s.c_str() + ((s[0] == '+' || s[0] == '-') ? 1 : 0), nullptr);
                    // Signed sizes are relative to the enclosing format, not to the sheet's size:
                    // inside 12, +2 gives 14 and -2 gives 10, while 20 is taken as is. The
                    // enclosing format must have a size, so base has to set one.
                    double size = *current().size;
                    f.size = s[0] == '+' ? size + v : s[0] == '-' ? size - v : v;
                }
            } else if (tag.name == "p") {
                if (!atParagraphStart()) emit(U'\n');
                paragraphBreak = std::u32string::npos;
                if (auto it = tag.attrs.find("align"); it != tag.attrs.end())
                    if (auto a = htmlAlign(it->second)) f.align = *a;
            }
            // Unknown tags are pushed as well, so sheet styles apply to them and their closing
            // tags find a match.
            if (!tag.selfClosing) stack.push_back({tag.name, f});
            continue;
        }
        if (c == '&') {
            size_t semi = html.find(';', i);
            // A name of at most nine characters is looked up; otherwise, or when it is unknown,
            // the ampersand stays as text.
            if (semi != std::string::npos && semi - i <= 10) {
                std::string ent = html.substr(i + 1, semi - i - 1);
                std::string rep;
                if (ent == "lt")
                    rep = "<";
                else if (ent == "gt")
                    rep = ">";
                else if (ent == "amp")
                    rep = "&";
                else if (ent == "quot")
                    rep = "\"";
                else if (ent == "apos")
                    rep = "'";
                else if (ent == "nbsp")
                    rep = "\xC2\xA0";
                else if (ent.size() > 1 && ent[0] == '#') {
                    bool hex = ent[1] == 'x' || ent[1] == 'X';
                    // Both #65 and #x41 give A. Zero and values from 0x110000 up are refused and
                    // stay as text.
                    char32_t cp = char32_t(std::strtoul(ent.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10));
                    if (cp > 0 && cp < 0x110000) Utf8::append(rep, cp);
                }
                if (!rep.empty()) {
                    // The result goes to pending and is not scanned again, so a decoded lt cannot
                    // open a tag.
                    pending += rep;
                    i = semi + 1;
                    continue;
                }
            }
        }
        pending += c;
        ++i;
    }
    flushText();
    // A closing </p> at the very end adds no empty last paragraph.
    if (paragraphBreak != std::u32string::npos && paragraphBreak + 1 == out.text.size()) {
        // For two p elements holding a and b, the text is a, break, b, break at this point, and
        // only the last break goes.
        out.text.pop_back();
        out.formats.pop_back();
    }
    return out;
}

// formats needs an entry for each character of text, as the runs below index it directly.
std::string HtmlText::generate(const std::u32string& text, const std::vector<TextFormat>& formats) {
    auto escape = [](std::string& out, char32_t c) {
        switch (c) {
        case U'<':
            out += "&lt;";
            break;
        case U'>':
            out += "&gt;";
            break;
        case U'&':
            out += "&amp;";
            break;
        case U'"':
            out += "&quot;";
            break;
        default:
            Utf8::append(out, c);
        }
    };
    auto alignName = [](const std::optional<TextAlign>& a) {
        switch (a.value_or(TextAlign::Left)) {
        case TextAlign::Center:
            return "CENTER";
        case TextAlign::Right:
            return "RIGHT";
        case TextAlign::Justify:
            return "JUSTIFY";
        default:
            return "LEFT";
        }
    };
    auto hex = [](uint32_t c) {
        static const char* d = "0123456789ABCDEF";
        std::string s = "#";
        for (int k = 20; k >= 0; k -= 4)
            s += d[(c >> k) & 0xF];
        return s;
    };
    std::string out;
    size_t i = 0;
    const TextFormat& fallback = TextFormat::initial();
    do {
        size_t end = text.find(U'\n', i);
        if (end == std::u32string::npos) end = text.size();
        // Alignment comes from the paragraph's first character; an empty paragraph uses its line
        // break's format, and one past the end uses the last format.
        const TextFormat& pf =
            i < formats.size() ? formats[i] : (formats.empty() ? fallback : formats.back());
        out += "<P ALIGN=\"";
        out += alignName(pf.align);
        out += "\">";
        size_t k = i;
        while (k < end) {
            const TextFormat& f = formats[k];
            size_t run = k;
            while (run < end && formats[run] == f)
                ++run;
            // Unset values fall back to an empty face, size 12 and black; sizes are rounded, so
            // 12.5 becomes 13.
            out += "<FONT FACE=\"" + f.font.value_or("") + "\" SIZE=\"" +
                   std::to_string(int(f.size.value_or(12) + 0.5)) + "\" COLOR=\"" + hex(f.color.value_or(0)) +
                   "\">";
            if (f.bold.value_or(false)) out += "<B>";
            if (f.italic.value_or(false)) out += "<I>";
            if (f.underline.value_or(false)) out += "<U>";
            for (size_t j = k; j < run; ++j)
                escape(out, text[j]);
            if (f.underline.value_or(false)) out += "</U>";
            if (f.italic.value_or(false)) out += "</I>";
            if (f.bold.value_or(false)) out += "</B>";
            out += "</FONT>";
            k = run;
        }
        out += "</P>";
        // Skips the break. The loop runs once for empty text, and text that ends in a break gets a
        // last empty paragraph.
        i = end + 1;
    } while (i <= text.size());
    return out;
}

} // namespace vaelgrim
