#pragma once

#include "platform/display/TextFormat.h"

#include <optional>
#include <string>

namespace vaelgrim {

class TextField;

// Keeps one line of text inside a width: its size drops step by step to a least size
// that still reads, then the text is cut at a whole character and ends with an
// ellipsis. An instance remembers the text and look a screen last wrote into its
// field, so every later fit starts again from them rather than from its own cut.
class TextFit {
public:
    // The least size a text that starts at `size` is fitted down to: never below 11
    // pixels (or the starting size when that is smaller already), and at most 40 %
    // smaller than it started.
    static double leastSize(double size);

    // The longest start of `text` that, followed by an ellipsis, is no wider than
    // `width`; the whole text when it fits as it is. The field is left showing the
    // result, in `look` when given (else in its default format).
    static std::string ellipsize(TextField& field, const std::string& text, double width,
                                 const std::optional<TextFormat>& look = std::nullopt);

    // Fits the field's text to `width`: shrinks from the size it was written in, in
    // steps of `step`, down to leastSize, then ellipsizes.
    void apply(TextField& field, double width, double step = 1);

private:
    std::string written_;
    std::string shown_;
    TextFormat writtenLook_;
    std::optional<double> shownSize_;
};

} // namespace vaelgrim
