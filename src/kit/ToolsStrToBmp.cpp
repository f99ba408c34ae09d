/*
 * Draws a text with a temporary TextField into a square bitmap, after lowering the caller's font
 * size until the measured width fits.
 */
#include "kit/Tools.h"

#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {
// Shrinking stops here: a text that cannot fit is drawn at this size and cut.
constexpr double kMinSize = 1;
} // namespace

std::shared_ptr<BitmapData> Tools::StrToBmp(const std::string& text, TextFormat& format, double size) {
    TextField field;
    field.setSelectable(false);
    field.setAutoSize(TextFieldAutoSize::Left);
    auto apply = [&] {
        field.setDefaultTextFormat(format);
        field.setText(text);
    };
    apply();
    while (field.width() > size) {
        const double current = format.size.value_or(field.getTextFormat().size.value_or(kMinSize));
        if (current <= kMinSize) break;
        // Whole points only: 50 becomes 49 and 12.5 becomes 11. The floor at kMinSize lets the
        // test above end the loop.
        format.size = std::max(kMinSize, std::trunc(current) - 1);
        apply();
    }
    // Only the width was fitted; a text taller than size gets a negative offset and loses its top
    // and bottom alike.
    const int side = std::max(1, static_cast<int>(std::trunc(size)));
    auto picture = BitmapData::create(side, side);
    picture->draw(field, Matrix::translation((size - field.width()) / 2, (size - field.height()) / 2));
    return picture;
}

} // namespace vaelgrim
