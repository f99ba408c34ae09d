#pragma once

#include "Canvas.h"

#include <string>

namespace vaelgrim {

// Opaque card backgrounds: a lit centre fading to dark edges, mottled like old stone or
// cloth, with an optional metal frame.
class Backdrop {
public:
    static void paint(Canvas& c, const std::string& kind, uint32_t seed);
    static void glow(Canvas& c, double cx, double cy, double radius, const Rgb& colour, double alpha);
    // frame: iron, bone, gold, blood or none
    static void frame(Canvas& c, const std::string& kind);
};

}  // namespace vaelgrim
