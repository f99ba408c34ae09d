/*
 * Combines partly filled text formats field by field, through two helpers that treat an empty
 * optional as "not set" rather than as a default. Each operation lists the fields by hand, so a
 * field added to the struct must be added to both lists too.
 */
#include "platform/display/TextFormat.h"

namespace vaelgrim {

namespace {
template <class T> void take(std::optional<T>& into, const std::optional<T>& from) {
    if (from) into = from;
}
// Two unset values count as equal, while true against unset differs and leaves the field unset.
template <class T> void keepEqual(std::optional<T>& into, const std::optional<T>& other) {
    if (into != other) into.reset();
}
} // namespace

TextFormat& TextFormat::merge(const TextFormat& o) {
    take(font, o.font), take(size, o.size), take(color, o.color), take(bold, o.bold), take(italic, o.italic);
    take(underline, o.underline), take(align, o.align), take(leading, o.leading);
    take(letterSpacing, o.letterSpacing), take(leftMargin, o.leftMargin), take(rightMargin, o.rightMargin);
    take(indent, o.indent);
    return *this;
}

TextFormat TextFormat::common(const TextFormat& o) const {
    TextFormat f = *this;
    keepEqual(f.font, o.font), keepEqual(f.size, o.size), keepEqual(f.color, o.color),
        keepEqual(f.bold, o.bold);
    keepEqual(f.italic, o.italic), keepEqual(f.underline, o.underline), keepEqual(f.align, o.align);
    keepEqual(f.leading, o.leading), keepEqual(f.letterSpacing, o.letterSpacing);
    keepEqual(f.leftMargin, o.leftMargin), keepEqual(f.rightMargin, o.rightMargin),
        keepEqual(f.indent, o.indent);
    return f;
}

const TextFormat& TextFormat::initial() {
    // Built on the first call and shared afterwards. The constructor already sets bold, italic and
    // underline to false.
    static const TextFormat f = [] {
        TextFormat t("", 12, 0x000000);
        t.align = TextAlign::Left;
        t.leading = 0, t.letterSpacing = 0, t.leftMargin = 0, t.rightMargin = 0, t.indent = 0;
        return t;
    }();
    return f;
}

} // namespace vaelgrim
