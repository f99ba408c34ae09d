/*
 * Paints the layers of a card background onto a Canvas: a mottled base, soft light spots and a
 * border. The base replaces every pixel of the canvas, so it has to come before anything that
 * should stay visible; the glow and the frame draw over what is there. Nothing is kept between
 * calls, and sizes in the frame follow the shorter side of the canvas.
 */
#include "Backdrop.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

void Backdrop::paint(Canvas& c, const std::string& kind, uint32_t seed) {
    Rgb centre, edge;
    Palette::backdrop(kind, centre, edge);
    Noise n(seed, 4);
    // A different seed keeps the fine grain from following the same pattern as the large blotches.
    Noise fine(seed + 1, 16);
    const double w = c.width(), h = c.height();
    const double diag = std::hypot(w, h) / 2;
    // The opacity is left at the 1.0 that shade() presets, so the result is opaque.
    c.shade([&](int x, int y, Rgb& col, double&) {
        // Distance from a point slightly above the middle, in units of half the diagonal. On a
        // square canvas the bottom corners reach about 1.08, so without noise the blend below is
        // already at its limit there.
        const double d = std::hypot(x - w * 0.5, y - h * 0.42) / diag;
        const double m = n.fbm(x / w * 3, y / h * 3, 5);
        const double f = fine.at(x / w * 16, y / h * 16);
        col = centre.mix(edge, std::clamp(d * 1.1 + m * 0.35, 0.0, 1.0));
        // This may push a channel above 1; the canvas clamps it when packing the pixel.
        col = col.scaled(1.0 + f * 0.06 + m * 0.1);
    });
}

// The opacity falls to 35 percent of alpha at half the radius and to zero at the rim, so the
// filled circle shows no edge.
void Backdrop::glow(Canvas& c, double cx, double cy, double radius, const Rgb& colour, double alpha) {
    cairo_t* cr = c.cr();
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(g, 0, colour.r, colour.g, colour.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.5, colour.r, colour.g, colour.b, alpha * 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so only ours is released here.
    cairo_pattern_destroy(g);
}

void Backdrop::frame(Canvas& c, const std::string& kind) {
    if (kind == "none") {
        return;
    }
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const double s = std::min(w, h);
    // A canvas with a shorter side of 512 gets a band of about 17.9 pixels; at 60 the share would
    // be 2.1, so the minimum of 3 applies.
    const double bw = std::max(3.0, s * 0.035);
    // These greys serve for iron and for any kind not named below.
    Rgb light = Rgb::hex(0xB8BEC6), dark = Rgb::hex(0x2A2E33);
    if (kind == "bone") {
        light = Rgb::hex(0xEADFC4);
        dark = Rgb::hex(0x6A5A40);
    } else if (kind == "gold") {
        light = Rgb::hex(0xF2D27A);
        dark = Rgb::hex(0x6A4512);
    } else if (kind == "blood") {
        light = Rgb::hex(0xC0303A);
        dark = Rgb::hex(0x3A0508);
    }
    // Inner shadow first, so the frame seems to stand above the picture.
    for (int i = 0; i < 6; ++i) {
        // Six rings step inwards by 0.35 of the band while each is 0.4 wide, so they overlap
        // without gaps. Their opacity drops from 0.16 to 0.035.
        const double inset = bw + i * bw * 0.35;
        cairo_rectangle(cr, inset, inset, w - 2 * inset, h - 2 * inset);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.16 - i * 0.025);
        cairo_set_line_width(cr, bw * 0.4);
        cairo_stroke(cr);
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, dark.r, dark.g, dark.b);
    cairo_pattern_add_color_stop_rgb(g, 1, light.r * 0.7, light.g * 0.7, light.b * 0.7);
    cairo_set_line_width(cr, bw);
    // A stroke is centred on its path, so an inset of half the band makes it cover exactly the
    // outer bw pixels. It also hides the part of the first shadow ring that lies under the band.
    cairo_rectangle(cr, bw / 2, bw / 2, w - bw, h - bw);
    cairo_set_source(cr, g);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, std::max(1.0, s * 0.004));
    cairo_rectangle(cr, bw + 0.5, bw + 0.5, w - 2 * bw - 1, h - 2 * bw - 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_stroke(cr);
    // Rivets in the corners.
    const double r = bw * 0.32;
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks left or right and i / 2 top or bottom, so i = 2 is the bottom left corner.
        const double x = (i % 2 == 0) ? bw / 2 : w - bw / 2;
        const double y = (i / 2 == 0) ? bw / 2 : h - bw / 2;
        // The bright inner circle sits up and to the left of the centre, which makes the rivet
        // look round and lit from there.
        cairo_pattern_t* rg = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r);
        cairo_pattern_add_color_stop_rgb(rg, 0, 1, 0.97, 0.9);
        cairo_pattern_add_color_stop_rgb(rg, 1, dark.r * 0.6, dark.g * 0.6, dark.b * 0.6);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_set_source(cr, rg);
        cairo_fill(cr);
        cairo_pattern_destroy(rg);
    }
}

}  // namespace vaelgrim
