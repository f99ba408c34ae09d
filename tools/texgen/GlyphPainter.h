#pragma once

#include "AlphaMap.h"
#include "Palette.h"

#include <cairo.h>

namespace vaelgrim {

struct GlyphLook {
    double rim = 0.022;      // rim width as a share of the glyph's box
    double shadow = 0.55;    // drop-shadow opacity
    double bevel = 0.5;      // strength of the lit and shaded edges
    double grain = 0.18;     // how much mottling roughens the fill
    double glow = -1.0;      // halo opacity; below 0 takes the tone's own
    double glowSize = 0.09;  // halo radius as a share of the box
};

// Paints one icon coverage mask as a finished game glyph: halo, drop shadow, dark rim,
// gradient fill, grain and a bevel lit from the top left (the game's candle light).
class GlyphPainter {
public:
    // `mask` covers the whole canvas; `box` is the glyph's height, which scales the effects.
    static void paint(cairo_t* cr, const AlphaMap& mask, const Tone& tone, double box,
                      const GlyphLook& look = {}, uint32_t seed = 1);

    static void paintMask(cairo_t* cr, const AlphaMap& mask, const Rgb& colour, double alpha);
    static void paintMask(cairo_t* cr, const AlphaMap& mask, cairo_pattern_t* source);

    // Places a mask of its own size at (x, y) inside a canvas-size mask.
    static AlphaMap place(const AlphaMap& glyph, int canvasW, int canvasH, int x, int y);
};

}  // namespace vaelgrim
