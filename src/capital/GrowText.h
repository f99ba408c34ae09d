#pragma once

#include "platform/display/TextFormat.h"

#include <string>

namespace vaelgrim {

class TextField;

// Fits a text to a box by growing it: from the global text size upwards in steps of
// 2 points, ending at the largest size at which the text still fits, never below the
// global size. The capital's captions, counters and warnings are fitted this way.
class GrowText {
public:
    // Writes `text` into the field in `look` at the fitted size and returns the size.
    // A height of 0 leaves the height free; with `wrap` the text wraps at maxWidth.
    static double fit(TextField& field, const std::string& text, TextFormat look, double maxWidth,
                      double maxHeight, bool wrap = false);
};

} // namespace vaelgrim
