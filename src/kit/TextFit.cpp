#include "kit/TextFit.h"

#include "platform/display/TextField.h"
#include "platform/display/Utf8.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

constexpr double kReadable = 11;
constexpr double kMostShrink = 0.6;
const char* const kEllipsis = "\xE2\x80\xA6";

void show(TextField& field, const std::string& text, const std::optional<TextFormat>& look) {
    field.setText(text);
    if (look && !text.empty()) field.setTextFormat(*look);
}

bool fits(TextField& field, const std::string& text, double width, const std::optional<TextFormat>& look) {
    show(field, text, look);
    return field.textWidth() <= width;
}

// The look of the text as it stands (its first character's), or the default format.
TextFormat lookOf(const TextField& field) {
    return field.text().empty() ? field.defaultTextFormat() : field.getTextFormat(0, 1);
}

} // namespace

double TextFit::leastSize(double size) {
    return std::min(size, std::max(kReadable, std::ceil(size * kMostShrink)));
}

std::string TextFit::ellipsize(TextField& field, const std::string& text, double width,
                               const std::optional<TextFormat>& look) {
    if (fits(field, text, width, look)) return text;
    const std::u32string chars = Utf8::decode(text);
    auto candidate = [&](size_t n) {
        std::u32string head = chars.substr(0, n);
        // No space or punctuation left hanging before the ellipsis.
        while (!head.empty() && (head.back() == U' ' || head.back() == U',' || head.back() == U'.' ||
                                 head.back() == U'-' || head.back() == U':'))
            head.pop_back();
        return Utf8::encode(head) + kEllipsis;
    };
    // The longest start that fits: widths grow with the number of characters kept.
    size_t lo = 0, hi = chars.size();
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (fits(field, candidate(mid), width, look)) lo = mid;
        else hi = mid - 1;
    }
    std::string shown = candidate(lo);
    if (!fits(field, shown, width, look)) shown.clear();
    show(field, shown, look);
    return shown;
}

void TextFit::apply(TextField& field, double width, double step) {
    const TextFormat now = lookOf(field);
    if (field.text() != shown_) {
        // Written by the screen: that is what is fitted from now on.
        written_ = shown_ = field.text();
        writtenLook_ = now;
        shownSize_ = now.size;
        if (field.textWidth() <= width) return;
    } else if (now.size != shownSize_) {
        writtenLook_ = now; // restyled by the screen: the same text in a new look
    } else if (shown_ == written_ && now.size == writtenLook_.size && field.textWidth() <= width) {
        return; // untouched and fitting: the text keeps the look it was written in
    }
    TextFormat look = writtenLook_;
    show(field, written_, look);
    if (look.size) {
        const double least = leastSize(*look.size);
        while (field.textWidth() > width && *look.size > least) {
            look.size = std::max(least, std::trunc(*look.size) - step);
            show(field, written_, look);
        }
    }
    shown_ = ellipsize(field, written_, width, look);
    shownSize_ = lookOf(field).size;
}

} // namespace vaelgrim
