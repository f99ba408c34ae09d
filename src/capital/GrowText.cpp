#include "capital/GrowText.h"

#include "platform/display/TextField.h"
#include "shell/mainRoot.h"

#include <cmath>

namespace vaelgrim {

double GrowText::fit(TextField& field, const std::string& text, TextFormat look, double maxWidth, double maxHeight,
                     bool wrap) {
    const double global = std::floor(mainRoot::GlobalTextFormat.size.value_or(26));
    field.setMultiline(wrap);
    field.setWordWrap(wrap);
    if (wrap) field.setWidth(maxWidth);
    auto fits = [&](double size) {
        look.size = size;
        field.setDefaultTextFormat(look);
        field.setText(text);
        const double w = field.textWidth() + 2 * TextField::kGutter;
        const double h = field.textHeight() + 2 * TextField::kGutter;
        // A wrapped text that still breaks a word has outgrown its width.
        const bool wide = wrap ? field.textWidth() > maxWidth : w > maxWidth;
        return !wide && (maxHeight <= 0 || h <= maxHeight);
    };
    double size = global;
    if (text.empty()) maxWidth = 0;
    // The bound keeps an empty or degenerate text from growing without end.
    for (double next = global + 2; next < global + 400 && fits(next); next += 2)
        size = next;
    look.size = size;
    field.setDefaultTextFormat(look);
    field.setText(text);
    return size;
}

} // namespace vaelgrim
