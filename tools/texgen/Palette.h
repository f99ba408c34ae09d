#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace vaelgrim {

struct Rgb {
    double r = 0, g = 0, b = 0;

    static Rgb hex(uint32_t v) {
        return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
    }
    Rgb mix(const Rgb& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
    }
    Rgb scaled(double k) const { return {r * k, g * k, b * k}; }
    void use(cairo_t* cr, double alpha = 1.0) const { cairo_set_source_rgba(cr, r, g, b, alpha); }
};

// How a glyph is coloured: a top-to-bottom fill, the dark rim around it and an
// optional halo (candle light, witch fire) behind it.
struct Tone {
    Rgb light;
    Rgb dark;
    Rgb rim;
    Rgb glow;
    double glowAlpha = 0.0;
};

// The one palette every picture draws from, so the whole game reads as one set.
class Palette {
public:
    static Tone tone(const std::string& name);
    static Rgb colour(const std::string& name);
    // Two colours (centre, edge) of an opaque backdrop.
    static void backdrop(const std::string& name, Rgb& centre, Rgb& edge);
};

}  // namespace vaelgrim
