/*
 * Keeps text as code points with one format per character, lays it out with Pango, draws it with
 * cairo and edits it from key, text and mouse events. Edits to the text or its formats end in
 * changed(), which drops the cached layout, clamps the caret, resizes an auto-sized box and asks
 * for a redraw. Layout is lazy: ensureLayout() rebuilds the paragraphs and lines on demand, and
 * the measuring, hit-testing and drawing methods call it before they read them. Indexes are in
 * characters, while Pango counts UTF-8 bytes, so each paragraph carries a table to convert between
 * the two.
 */
#include "platform/display/TextField.h"

#include "platform/display/FocusEvent.h"
#include "platform/display/FontLibrary.h"
#include "platform/display/HtmlText.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/StyleSheet.h"
#include "platform/display/TextEvent.h"
#include "platform/display/Utf8.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

// Turns "\r\n" and a lone "\r" into one "\n", so the rest of the class has a single break
// character to look for: "a\r\nb\rc" becomes "a\nb\nc".
std::u32string normalizeBreaks(std::u32string s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == U'\r') {
            out += U'\n';
            if (i + 1 < s.size() && s[i + 1] == U'\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// One context for every field: all text is laid out on the game thread.
PangoContext* sharedContext() {
    static PangoContext* context = nullptr;
    static PangoFontMap* map = nullptr;
    PangoFontMap* current = FontLibrary::fontMap();
    // A changed font map makes the old context stale, so a new one is built. Layouts made earlier
    // hold their own reference to the old context, so dropping this one does not pull it from
    // under them.
    if (!context || map != current) {
        if (context) g_object_unref(context);
        context = FontLibrary::createContext();
        map = current;
    }
    return context;
}

// Font size in pixels as Pango takes it: at least one pixel, and small enough that its
// Pango units fit an int (a huge HTML size would overflow).
double fontPixels(const TextFormat& f) {
    return std::min(std::max(1.0, f.size.value_or(12)), 4096.0);
}

// Pango measures in 1/1024 pixel, so 1536 units are 1.5 pixels.
double px(int pangoUnits) {
    return double(pangoUnits) / PANGO_SCALE;
}

void setRgb(cairo_t* cr, uint32_t c, double alpha = 1) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          alpha);
}

} // namespace

// The field edits itself through its own event listeners. Each one checks the field's type when
// the event arrives, so setType() needs no listeners added or removed.
TextField::TextField() {
    on(TextEvent::TEXT_INPUT, [this](Event& e) {
        auto& te = static_cast<TextEvent&>(e);
        if (type_ != TextFieldType::Input || e.isDefaultPrevented()) return;
        std::u32string typed = normalizeBreaks(Utf8::decode(te.text));
        // Breaks are already normalized to "\n" here, so removing that one character is enough to
        // keep a single-line field on one line: "a\r\nb" is inserted as "ab".
        if (!multiline_) typed.erase(std::remove(typed.begin(), typed.end(), U'\n'), typed.end());
        if (typed.empty()) return;
        insertText(typed, true);
    });
    on(KeyboardEvent::KEY_DOWN, [this](Event& e) {
        auto& ke = static_cast<KeyboardEvent&>(e);
        if (type_ != TextFieldType::Input) return;
        // Only keys the field used are stopped. Others, such as Enter in a single-line field,
        // travel on to listeners further up.
        if (handleKey(ke.keyCode, ke.shiftKey, ke.ctrlKey)) ke.stopPropagation();
    });
    on(MouseEvent::MOUSE_DOWN, [this](Event& e) {
        if (type_ != TextFieldType::Input && !selectable_) return;
        auto& me = static_cast<MouseEvent&>(e);
        Point local = globalToLocal({me.stageX, me.stageY});
        int index = getCharIndexAtPoint(local.x, local.y);
        // A press that hits no line, for example below the last one, puts the caret at the end of
        // the text.
        if (index < 0) index = length();
        if (type_ == TextFieldType::Input)
            if (Stage* s = stage(); s && s->focus() != this) s->setFocus(this);
        setSelection(index, index);
    });
    // Caret and selection are drawn only with the focus, so a focus change needs a redraw but no
    // new layout.
    on(FocusEvent::FOCUS_IN, [this](Event&) { invalidate(); });
    on(FocusEvent::FOCUS_OUT, [this](Event&) { invalidate(); });
}

TextField::~TextField() {
    freeLayout();
}

// Each paragraph owns one reference to its Pango layout, released here. It is const because the
// layout is a mutable cache that const getters may rebuild.
void TextField::freeLayout() const {
    for (auto& p : paragraphs_)
        if (p.layout) g_object_unref(p.layout);
    paragraphs_.clear();
    lines_.clear();
    layoutValid_ = false;
}

// Lays the default format over the initial one, so that fields the default leaves unset still get
// a value before they are stored per character.
TextFormat TextField::resolvedDefault() const {
    return TextFormat::initial().merged(defaultFormat_);
}

// The order matters: the layout must be marked stale before applyAutoSize(), which measures the
// text through ensureLayout(). Callers must have brought chars_ and formats_ to the same length by
// then, since the layout reads formats_ by character index.
void TextField::changed() {
    layoutValid_ = false;
    caret_ = std::clamp(caret_, 0, length());
    selAnchor_ = std::clamp(selAnchor_, 0, length());
    applyAutoSize();
    invalidate();
}

std::string TextField::text() const {
    std::string out;
    for (char32_t c : chars_)
        Utf8::append(out, c);
    return out;
}

void TextField::setText(const std::string& utf8) {
    chars_ = normalizeBreaks(Utf8::decode(utf8));
    formats_.assign(chars_.size(), resolvedDefault());
    // length() already counts the new text here, so a caret at 10 moves to 4 when the text shrinks
    // to 4 characters. Any selection collapses.
    caret_ = selAnchor_ = std::min(caret_, length());
    scrollX_ = 0;
    changed();
}

void TextField::appendText(const std::string& utf8) {
    std::u32string more = normalizeBreaks(Utf8::decode(utf8));
    // Appended text continues the format of the last character; the default applies only when the
    // field is empty.
    TextFormat f = formats_.empty() ? resolvedDefault() : formats_.back();
    chars_ += more;
    formats_.insert(formats_.end(), more.size(), f);
    changed();
}

std::string TextField::htmlText() const {
    return HtmlText::generate(chars_, formats_);
}

void TextField::setHtmlText(const std::string& html) {
    // The style sheet is read only during this parse. Setting another sheet later leaves the
    // present text as it is until HTML is set again.
    auto parsed = HtmlText::parse(html, resolvedDefault(), styleSheet_.get());
    chars_ = std::move(parsed.text);
    formats_ = std::move(parsed.formats);
    caret_ = selAnchor_ = std::min(caret_, length());
    scrollX_ = 0;
    changed();
}

namespace {
// A negative begin means the whole text, a negative end one character from begin.
void clampRange(int& begin, int& end, int n) {
    // With n = 5, (-1, 2) gives [0, 5) because a negative begin overrides end, (3, -1) gives [3,
    // 4), and (7, 9) gives the empty range [5, 5).
    if (begin < 0)
        begin = 0, end = n;
    else if (end < 0)
        end = begin + 1;
    begin = std::clamp(begin, 0, n), end = std::clamp(end, begin, n);
}
} // namespace

void TextField::setDefaultTextFormat(const TextFormat& format) {
    defaultFormat_.merge(format);
}

void TextField::setTextFormat(const TextFormat& format, int begin, int end) {
    int n = length();
    clampRange(begin, end, n);
    for (int i = begin; i < end; ++i)
        formats_[i].merge(format);
    changed();
}

TextFormat TextField::getTextFormat(int begin, int end) const {
    int n = length();
    clampRange(begin, end, n);
    // An empty range still yields a format: that of the character at begin, else of the last
    // character, else the resolved default for an empty field.
    if (begin == end) return begin < n ? formats_[begin] : (n ? formats_.back() : resolvedDefault());
    TextFormat f = formats_[begin];
    for (int i = begin + 1; i < end; ++i)
        f = f.common(formats_[i]);
    return f;
}

void TextField::setStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
    styleSheet_ = std::move(sheet);
}

void TextField::setAutoSize(TextFieldAutoSize v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    changed();
}

void TextField::setWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    changed();
}

void TextField::setType(TextFieldType v) {
    setDrawn(type_, v);
}

void TextField::setBackground(bool v) {
    setDrawn(background_, v);
}

void TextField::setBackgroundColor(uint32_t v) {
    // The mask drops bits above RRGGBB before the comparison, so values differing only there cause
    // no redraw.
    setDrawn(backgroundColor_, uint32_t(v & 0xFFFFFF));
}

void TextField::setBorder(bool v) {
    setDrawn(border_, v);
}

void TextField::setBorderColor(uint32_t v) {
    setDrawn(borderColor_, uint32_t(v & 0xFFFFFF));
}

double TextField::width() const {
    // The absolute value keeps the size positive when a negative scale mirrors the field.
    return boxWidth_ * std::abs(scaleX());
}
double TextField::height() const {
    return boxHeight_ * std::abs(scaleY());
}

void TextField::setWidth(double w) {
    w = std::max(0.0, w);
    if (w == boxWidth_) return;
    boxWidth_ = w;
    // Wrapping and alignment both depend on the box width, so the layout is stale. The height only
    // clips and bounds the box, which is why setHeight() keeps the layout.
    layoutValid_ = false;
    // A wrapped field that follows its text grows or shrinks to the new wrapping.
    if (wordWrap_) applyAutoSize();
    invalidate();
}

void TextField::setHeight(double h) {
    h = std::max(0.0, h);
    if (h == boxHeight_) return;
    boxHeight_ = h;
    invalidate();
}

// Fits the box to the text. With word wrap the width stays as set, since it decides the wrapping,
// and only the height follows. The layout stays valid after the resize because an unwrapped
// auto-sized field is aligned within its text width, not its box width.
void TextField::applyAutoSize() {
    if (autoSize_ == TextFieldAutoSize::None) return;
    ensureLayout();
    double newW = wordWrap_ ? boxWidth_ : textWidth_ + 2 * kGutter;
    double newH = textHeight_ + 2 * kGutter;
    if (!wordWrap_ && newW != boxWidth_) {
        // Moves the field so that its centre or right edge stays put. Going from 100 to 60 wide
        // shifts it by 20 for Center and 40 for Right, times the horizontal scale.
        double shift = autoSize_ == TextFieldAutoSize::Center  ? (boxWidth_ - newW) / 2
                       : autoSize_ == TextFieldAutoSize::Right ? boxWidth_ - newW
                                                               : 0;
        boxWidth_ = newW;
        if (shift != 0) setX(x() + shift * scaleX());
    }
    boxHeight_ = newH;
}

// Builds one Pango layout per "\n"-separated paragraph, stacks their lines from top to bottom,
// then aligns the lines in a second pass, because the width of the widest line is known only after
// the first. It returns at once while the cache is valid.
void TextField::ensureLayout() const {
    if (layoutValid_) return;
    freeLayout();
    PangoContext* context = sharedContext();
    const TextFormat fallback = resolvedDefault();
    double wrapWidth = boxWidth_ - 2 * kGutter;

    int n = length();
    int begin = 0;
    double y = kGutter;
    textWidth_ = 0;
    double lastLeading = 0;
    bool anyLine = false;
    // The loop runs at least once, so an empty text still gets a line for the caret to stand on. A
    // text ending in "\n" likewise gets an empty last paragraph, as the exit test comes only after
    // a paragraph is added.
    while (true) {
        int end = begin;
        while (end < n && chars_[end] != U'\n')
            ++end;
        Paragraph para;
        para.begin = begin, para.end = end;
        std::string utf8;
        for (int i = begin; i < end; ++i) {
            // Records where each character starts in the UTF-8 text. For "aéb" the table is 0, 1,
            // 3 and, with the closing entry for the end, 4. It is sorted, so a binary search turns
            // bytes back into characters.
            para.byteOfChar.push_back(int(utf8.size()));
            Utf8::append(utf8, chars_[i]);
        }
        para.byteOfChar.push_back(int(utf8.size()));
        // An empty paragraph takes the format of its break (or of the text before it).
        const TextFormat& pf = begin < n ? formats_[begin] : (n > 0 ? formats_[n - 1] : fallback);

        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, FontLibrary::resolve(pf.font.value_or("")).c_str());
        pango_font_description_set_absolute_size(desc, fontPixels(pf) * PANGO_SCALE);
        pango_font_description_set_weight(desc,
                                          pf.bold.value_or(false) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(desc,
                                         pf.italic.value_or(false) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);
        // Tab stops one em of the paragraph's font apart, so a run of tabs indents by a
        // few letters (Pango's own stops lie eight spaces apart).
        PangoTabArray* tabs =
            pango_tab_array_new_with_positions(1, TRUE, PANGO_TAB_LEFT, int(std::lround(fontPixels(pf))));
        pango_layout_set_tabs(layout, tabs);
        pango_tab_array_free(tabs);

        PangoAttrList* attrs = pango_attr_list_new();
        // Joins neighbouring characters of equal format into one run, so attributes are added per
        // run and not per character. Pango wants their range in bytes of the paragraph's text.
        for (int i = begin; i < end;) {
            int j = i;
            while (j < end && formats_[j] == formats_[i])
                ++j;
            const TextFormat& f = formats_[i];
            guint bs = guint(para.byteOfChar[i - begin]), be = guint(para.byteOfChar[j - begin]);
            auto add = [&](PangoAttribute* a) {
                a->start_index = bs, a->end_index = be;
                pango_attr_list_insert(attrs, a);
            };
            add(pango_attr_family_new(FontLibrary::resolve(f.font.value_or("")).c_str()));
            add(pango_attr_size_new_absolute(int(fontPixels(f) * PANGO_SCALE)));
            add(pango_attr_weight_new(f.bold.value_or(false) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
            add(pango_attr_style_new(f.italic.value_or(false) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL));
            if (f.underline.value_or(false)) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            uint32_t c = f.color.value_or(0);
            // Pango colours have 16 bits per channel; multiplying by 257 maps 0 to 0 and 255 to
            // 65535 exactly.
            add(pango_attr_foreground_new(guint16(((c >> 16) & 0xFF) * 257), guint16(((c >> 8) & 0xFF) * 257),
                                          guint16((c & 0xFF) * 257)));
            if (double ls = f.letterSpacing.value_or(0); ls != 0)
                add(pango_attr_letter_spacing_new(int(ls * PANGO_SCALE)));
            i = j;
        }
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);

        double lm = pf.leftMargin.value_or(0), rm = pf.rightMargin.value_or(0),
               indent = pf.indent.value_or(0);
        if (indent != 0) pango_layout_set_indent(layout, int(indent * PANGO_SCALE));
        if (wordWrap_) {
            // The width must stay positive: Pango reads -1 as no wrapping, which margins wider
            // than the box could otherwise bring about. The wrap mode below breaks inside a word
            // only when the word does not fit a line by itself.
            pango_layout_set_width(layout, int(std::max(1.0, wrapWidth - lm - rm) * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            if (pf.align == TextAlign::Justify) pango_layout_set_justify(layout, TRUE);
        }
        double leading = pf.leading.value_or(0);

        PangoLayoutIter* it = pango_layout_get_iter(layout);
        int lineNo = 0;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            int baseline = pango_layout_iter_get_baseline(it);
            PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(it);
            Line line;
            line.paragraph = int(paragraphs_.size());
            line.lineInParagraph = lineNo++;
            auto charOf = [&](int byte) {
                auto pos = std::lower_bound(para.byteOfChar.begin(), para.byteOfChar.end(), byte);
                return begin + int(pos - para.byteOfChar.begin());
            };
            line.begin = charOf(pl->start_index);
            line.end = charOf(pl->start_index + pl->length);
            line.width = px(logical.width);
            line.height = px(logical.height);
            // Both values are measured from the top of the paragraph's layout, so their difference
            // is the line's own ascent. The position in the field comes from y instead, which also
            // adds the leading.
            line.ascent = px(baseline - logical.y);
            line.descent = line.height - line.ascent;
            line.leading = leading;
            line.top = y;
            line.baseline = y + line.ascent;
            // x is the offset of the layout's origin for now; alignment follows below.
            line.x = line.layoutX = px(logical.x);
            y += line.height + leading;
            lastLeading = leading;
            textWidth_ = std::max(textWidth_, line.width + lm + rm + std::max(0.0, line.x));
            lines_.push_back(line);
            anyLine = true;
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        para.layout = layout;
        // The paragraph, and with it the layout reference, passes to paragraphs_, where
        // freeLayout() will find it.
        paragraphs_.push_back(std::move(para));
        if (end >= n) break;
        begin = end + 1;
    }
    textHeight_ = anyLine ? y - kGutter - lastLeading : 0;
    if (n == 0) textWidth_ = 0;

    // Align each line inside the text area (the text's own width when the box follows it).
    double inner =
        (autoSize_ != TextFieldAutoSize::None && !wordWrap_) ? textWidth_ : boxWidth_ - 2 * kGutter;
    for (auto& line : lines_) {
        const Paragraph& p = paragraphs_[line.paragraph];
        const TextFormat& pf = p.begin < n ? formats_[p.begin] : (n > 0 ? formats_[n - 1] : fallback);
        double lm = pf.leftMargin.value_or(0), rm = pf.rightMargin.value_or(0);
        double room = inner - lm - rm - line.width - line.x;
        double offset = 0;
        TextAlign align = pf.align.value_or(TextAlign::Left);
        if (!(wordWrap_ && align == TextAlign::Justify)) {
            if (align == TextAlign::Center)
                offset = room / 2;
            else if (align == TextAlign::Right)
                offset = room;
        }
        line.x = kGutter + lm + line.x + offset;
    }
    layoutValid_ = true;
}

double TextField::textWidth() const {
    ensureLayout();
    return textWidth_;
}

double TextField::textHeight() const {
    ensureLayout();
    return textHeight_;
}

int TextField::numLines() const {
    ensureLayout();
    return int(lines_.size());
}

TextLineMetrics TextField::getLineMetrics(int index) const {
    ensureLayout();
    if (index < 0 || index >= int(lines_.size())) return {};
    const Line& l = lines_[index];
    return {l.x, l.width, l.height, l.ascent, l.descent, l.leading};
}

std::string TextField::getLineText(int index) const {
    ensureLayout();
    if (index < 0 || index >= int(lines_.size())) return {};
    const Line& l = lines_[index];
    int end = l.end;
    // Include the paragraph break after the paragraph's last line.
    bool lastOfParagraph = index + 1 >= int(lines_.size()) || lines_[index + 1].paragraph != l.paragraph;
    // The break is not part of the line's range, so it is added here. The text's last line has
    // none, and the length check keeps the index in range.
    if (lastOfParagraph && end < length()) ++end;
    std::string out;
    for (int i = l.begin; i < end; ++i)
        Utf8::append(out, chars_[i]);
    return out;
}

// Needs a current layout. At a wrap point the index belongs to the line that starts there, while a
// paragraph's last line also claims its end index, where its break or the caret at the end sits.
int TextField::lineOf(int index) const {
    for (int i = 0; i < int(lines_.size()); ++i) {
        const Line& l = lines_[i];
        bool last = i + 1 >= int(lines_.size()) || lines_[i + 1].paragraph != l.paragraph;
        if (index >= l.begin && (index < l.end || (last && index <= l.end))) return i;
    }
    return lines_.empty() ? -1 : int(lines_.size()) - 1;
}

int TextField::getLineIndexOfChar(int index) const {
    ensureLayout();
    // Unlike a caret position, a character index must be below length(), so the end of the text
    // gives -1 here although lineOf() accepts it.
    if (index < 0 || index >= length()) return -1;
    return lineOf(index);
}

double TextField::caretX(int index, const Line& line) const {
    const Paragraph& p = paragraphs_[line.paragraph];
    // The clamp allows the table's closing entry, which stands for the position after the
    // paragraph's last character.
    int local = std::clamp(index - p.begin, 0, int(p.byteOfChar.size()) - 1);
    PangoRectangle pos;
    pango_layout_index_to_pos(p.layout, p.byteOfChar[local], &pos);
    // line.x is where the line's left edge (layoutX in the layout) sits in the field.
    return line.x + px(pos.x) - line.layoutX;
}

int TextField::getCharIndexAtPoint(double x, double y) const {
    ensureLayout();
    if (x < 0 || y < 0 || x > boxWidth_ || y > boxHeight_) return -1;
    for (const Line& l : lines_) {
        // The leading below a line counts as part of it, so with positive leading there is no dead
        // strip between lines.
        if (y < l.top || y >= l.top + l.height + l.leading) continue;
        const Paragraph& p = paragraphs_[l.paragraph];
        PangoLayoutLine* pl = pango_layout_get_line_readonly(p.layout, l.lineInParagraph);
        PangoRectangle logical;
        pango_layout_line_get_extents(pl, nullptr, &logical);
        int xInLine = int((x + scrollX_ - l.x) * PANGO_SCALE) + logical.x;
        int byte = 0, trailing = 0;
        pango_layout_line_x_to_index(pl, xInLine, &byte, &trailing);
        auto pos = std::lower_bound(p.byteOfChar.begin(), p.byteOfChar.end(), byte);
        // A point on the trailing half of a character gives the index after it, so a click sets
        // the caret at the nearer side. The clamp then keeps the result within this line.
        int index = p.begin + int(pos - p.byteOfChar.begin()) + (trailing > 0 ? 1 : 0);
        return std::clamp(index, l.begin, l.end);
    }
    return -1;
}

void TextField::setSelection(int begin, int end) {
    int n = length();
    // The ends are not sorted: begin becomes the anchor and end the caret, so setSelection(5, 2)
    // selects [2, 5) with the caret at 2.
    begin = std::clamp(begin, 0, n), end = std::clamp(end, 0, n);
    if (selAnchor_ == begin && caret_ == end) return;
    selAnchor_ = begin, caret_ = end;
    keepCaretVisible();
    invalidate();
}

bool TextField::hasFocus() const {
    Stage* s = stage();
    return s && s->focus() == this;
}

// The one path for typing, deleting and replacing: it swaps the selection for the given text, and
// an empty text just deletes. Characters and formats are replaced over the same range, so they
// stay in step.
void TextField::insertText(const std::u32string& typed, bool userEdit) {
    int b = selectionBeginIndex(), e = selectionEndIndex();
    std::u32string add = typed;
    if (maxChars_ > 0) {
        // The selected characters make room, as they are about to go. With maxChars 5, five
        // characters and two of them selected, room is 5 - (5 - 2) = 2.
        int room = maxChars_ - (length() - (e - b));
        if (room <= 0)
            add.clear();
        else if (int(add.size()) > room)
            add.resize(room);
    }
    if (add.empty() && b == e) return;
    TextFormat f = b < length() ? formats_[b] : (b > 0 ? formats_[b - 1] : resolvedDefault());
    if (userEdit && b == length()) f = resolvedDefault().merged(b > 0 ? formats_[b - 1] : TextFormat{});
    chars_.replace(b, e - b, add);
    formats_.erase(formats_.begin() + b, formats_.begin() + e);
    formats_.insert(formats_.begin() + b, add.size(), f);
    caret_ = selAnchor_ = b + int(add.size());
    changed();
    keepCaretVisible();
    if (userEdit) {
        // Sent last, so that listeners see the new text, caret and scroll position.
        Event change(Event::CHANGE, true);
        dispatchEvent(change);
    }
}

void TextField::replaceSelectedText(const std::string& utf8) {
    insertText(normalizeBreaks(Utf8::decode(utf8)), false);
}

// Returns true when the key was used, even if it changed nothing, such as Backspace at the start
// of the text.
bool TextField::handleKey(uint32_t key, bool shift, bool ctrl) {
    int n = length();
    auto move = [&](int to) {
        to = std::clamp(to, 0, n);
        // Shift keeps the anchor and moves only the caret, which extends or shrinks the selection;
        // without it both move together.
        if (shift)
            setSelection(selAnchor_, to);
        else
            setSelection(to, to);
    };
    switch (key) {
    case KeyboardEvent::BACKSPACE:
        if (selectionBeginIndex() == selectionEndIndex()) {
            if (caret_ == 0) return true;
            // Selects the character before the caret so that the empty insert deletes it. Delete
            // does the same with the one after; the anchor may lie on either side.
            selAnchor_ = caret_ - 1;
        }
        insertText(U"", true);
        return true;
    case KeyboardEvent::DELETE:
        if (selectionBeginIndex() == selectionEndIndex()) {
            if (caret_ >= n) return true;
            selAnchor_ = caret_ + 1;
        }
        insertText(U"", true);
        return true;
    case KeyboardEvent::LEFT:
        // Without Shift, an arrow key first collapses a selection to its near edge instead of
        // stepping on from the caret.
        if (!shift && selAnchor_ != caret_)
            move(selectionBeginIndex());
        else
            move(caret_ - 1);
        return true;
    case KeyboardEvent::RIGHT:
        if (!shift && selAnchor_ != caret_)
            move(selectionEndIndex());
        else
            move(caret_ + 1);
        return true;
    case KeyboardEvent::HOME:
        move(0);
        return true;
    case KeyboardEvent::END:
        move(n);
        return true;
    case KeyboardEvent::ENTER:
        if (multiline_) insertText(U"\n", true);
        return multiline_;
    default:
        if (ctrl && (key == 'A' || key == 'a')) {
            selectAll();
            return true;
        }
        return false;
    }
}

// Scrolls sideways by the least amount that shows the caret. Wrapped and auto-sized fields do not
// scroll, as their text follows the box or the box follows it.
void TextField::keepCaretVisible() {
    if (wordWrap_ || autoSize_ != TextFieldAutoSize::None) {
        scrollX_ = 0;
        return;
    }
    ensureLayout();
    int li = lineOf(caret_);
    if (li < 0) return;
    double cx = caretX(caret_, lines_[li]);
    double inner = boxWidth_ - 2 * kGutter;
    double old = scrollX_;
    // With a box 100 wide, inner is 96, so a caret at 150 scrolls to 150 - 2 - 96 = 52. Moving
    // back to 20 then lies left of the gutter, and the next line sets the scroll to 18.
    if (cx - scrollX_ > kGutter + inner) scrollX_ = cx - kGutter - inner;
    if (cx - scrollX_ < kGutter) scrollX_ = std::max(0.0, cx - kGutter);
    if (scrollX_ != old) invalidate();
}

Rect TextField::contentBounds() const {
    return {0, 0, boxWidth_, boxHeight_};
}

bool TextField::hitTestContent(const Point& local) const {
    // The whole box takes hits, also where there is neither text nor background.
    return contentBounds().contains(local);
}

// Paints back to front: background, selection, text, caret, border. The clip keeps long or
// scrolled text inside the box, and the save and restore pair confines it to this field.
void TextField::drawContent(cairo_t* cr) const {
    ensureLayout();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, boxWidth_, boxHeight_);
    cairo_clip(cr);
    if (background_) {
        setRgb(cr, backgroundColor_);
        cairo_paint(cr);
    }
    bool focused = hasFocus();
    bool showSelection = focused && (selectable_ || type_ == TextFieldType::Input) && selAnchor_ != caret_;
    if (showSelection) {
        int b = selectionBeginIndex(), e = selectionEndIndex();
        setRgb(cr, 0x3366CC, 0.6);
        for (const Line& l : lines_) {
            int from = std::max(b, l.begin), to = std::min(e, l.end);
            if (from >= to) continue;
            double x0 = caretX(from, l) - scrollX_, x1 = caretX(to, l) - scrollX_;
            cairo_rectangle(cr, std::min(x0, x1), l.top, std::abs(x1 - x0), l.height);
        }
        // All rectangles are filled as one path, so places where they overlap are not tinted twice
        // by the translucent colour.
        cairo_fill(cr);
    }
    for (const Line& l : lines_) {
        if (l.top > boxHeight_ || l.top + l.height < 0) continue;
        const Paragraph& p = paragraphs_[l.paragraph];
        PangoLayoutLine* pl = pango_layout_get_line_readonly(p.layout, l.lineInParagraph);
        PangoRectangle logical;
        pango_layout_line_get_extents(pl, nullptr, &logical);
        setRgb(cr, 0);
        // l.x is the line's visible left edge, whereas Pango draws from the line's origin, so the
        // offset between the two is taken off.
        cairo_move_to(cr, l.x - px(logical.x) - scrollX_, l.baseline);
        pango_cairo_show_layout_line(cr, pl);
    }
    if (focused && type_ == TextFieldType::Input) {
        int li = lineOf(caret_);
        if (li >= 0) {
            const Line& l = lines_[li];
            // A stroke one unit wide centred on a half coordinate fills exactly one pixel column
            // when unscaled: 10.3 becomes 10.5 and covers 10 to 11.
            double cx = std::round(caretX(caret_, l) - scrollX_) + 0.5;
            TextFormat f = caret_ > 0 && caret_ <= length() ? formats_[caret_ - 1] : resolvedDefault();
            setRgb(cr, f.color.value_or(0));
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, cx, l.top);
            cairo_line_to(cr, cx, l.top + l.height);
            cairo_stroke(cr);
        }
    }
    if (border_) {
        setRgb(cr, borderColor_);
        cairo_set_line_width(cr, 1);
        // Inset by half the line width so the whole stroke falls inside the clip: a box 100 wide
        // gets a line from 0.5 to 99.5, covering 0 to 100.
        cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, boxWidth_ - 1), std::max(0.0, boxHeight_ - 1));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

} // namespace vaelgrim
