/*
 * Turns a glyph's coverage mask into a finished picture by stacking tinted masks on a cairo
 * context. paint() works from back to front: glow, shadow, rim, gradient body, mottling, then
 * bevel, each derived from the same mask and tinted through paintMask(). Most widths are shares of
 * box, so the look scales with the glyph. The order matters, since each layer covers part of those
 * before it.
 */
#include "GlyphPainter.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

// The mask is laid at the origin of the current transform. The temporary surface is released once
// the drawing is done.
void GlyphPainter::paintMask(cairo_t* cr, const AlphaMap& mask, const Rgb& colour, double alpha) {
    cairo_surface_t* m = mask.toSurface();
    colour.use(cr, alpha);
    cairo_mask_surface(cr, m, 0, 0);
    cairo_surface_destroy(m);
}

// The same with a pattern as paint, for gradients; the pattern remains the caller's to destroy.
void GlyphPainter::paintMask(cairo_t* cr, const AlphaMap& mask, cairo_pattern_t* source) {
    cairo_surface_t* m = mask.toSurface();
    cairo_set_source(cr, source);
    cairo_mask_surface(cr, m, 0, 0);
    cairo_surface_destroy(m);
}

// Copies the glyph into an empty mask of canvas size with its top left corner at x, y. Parts
// beyond the canvas are cut off, so negative offsets are allowed.
AlphaMap GlyphPainter::place(const AlphaMap& glyph, int canvasW, int canvasH, int x, int y) {
    AlphaMap out(canvasW, canvasH);
    for (int gy = 0; gy < glyph.height(); ++gy) {
        for (int gx = 0; gx < glyph.width(); ++gx) {
            const int cx = x + gx;
            const int cy = y + gy;
            if (cx >= 0 && cy >= 0 && cx < canvasW && cy < canvasH) {
                out.ref(cx, cy) = std::max(out.at(cx, cy), glyph.at(gx, gy));
            }
        }
    }
    return out;
}

void GlyphPainter::paint(cairo_t* cr, const AlphaMap& mask, const Tone& tone, double box,
                         const GlyphLook& look, uint32_t seed) {
    const int w = mask.width();
    const int h = mask.height();
    const int rim = std::max(1, static_cast<int>(std::lround(box * look.rim)));
    // Blurring softens the grown shape but also thins it, so the factor 1.6 brings the coverage
    // back up, cut at 1. With box 200 and a rim share of 0.02 the shape grows by 4 pixels.
    AlphaMap outline = mask.dilated(rim).blurred(std::max(1.0, rim * 0.6)).scaled(1.6f);

    // A negative look.glow means the tone's own strength; zero switches the glow off.
    const double glowAlpha = look.glow >= 0 ? look.glow : tone.glowAlpha;
    if (glowAlpha > 0) {
        AlphaMap halo = outline.dilated(std::max(1, rim)).blurred(box * look.glowSize);
        paintMask(cr, halo.scaled(1.4f), tone.glow, glowAlpha);
    }
    if (look.shadow > 0) {
        const int off = std::max(1, static_cast<int>(std::lround(box * 0.03)));
        // The shadow falls twice as far down as to the right: box 200 gives 6 pixels down and 3
        // across.
        AlphaMap shadow = outline.shifted(off / 2, off).blurred(std::max(1.5, box * 0.03));
        paintMask(cr, shadow, Rgb::hex(0x000000), look.shadow);
    }
    paintMask(cr, outline, tone.rim, 0.95);

    // Find the glyph's vertical extent so the gradient spans it and not the canvas.
    int top = h;
    // top starts at h and bottom at 0, so they stay crossed when no pixel exceeds 0.1.
    int bottom = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (mask.at(x, y) > 0.1f) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                // One covered pixel is enough to count the row.
                break;
            }
        }
    }
    // Without a body there is nothing to fill, so the mottling and bevel are left out as well.
    if (top > bottom) {
        return;
    }
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(fill, 0.0, tone.light.r, tone.light.g, tone.light.b);
    const Rgb mid = tone.light.mix(tone.dark, 0.45);
    cairo_pattern_add_color_stop_rgb(fill, 0.45, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(fill, 1.0, tone.dark.r, tone.dark.g, tone.dark.b);
    paintMask(cr, mask, fill);
    cairo_pattern_destroy(fill);

    if (look.grain > 0) {
        // Mottling: dark and light blotches at two scales, only inside the glyph.
        Noise noise(seed, 8);
        AlphaMap darkSpots(w, h);
        AlphaMap lightSpots(w, h);
        // Dividing by the longer side makes the noise coordinates run from 0 to 16 across it, so
        // blotches keep their size relative to the canvas. At 512 pixels, x = 256 maps to 8.
        const float scale = 8.0f / static_cast<float>(std::max(w, h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float m = mask.at(x, y);
                if (m <= 0.0f) {
                    continue;
                }
                const float n = noise.fbm(x * scale * 2.0f, y * scale * 2.0f, 4);
                // Positive noise goes to the dark mask and negative to the light one, so no pixel
                // gets both. Multiplying by m lets the blotches fade with the glyph's soft edge.
                darkSpots.ref(x, y) = m * std::clamp(n * 1.6f, 0.0f, 1.0f);
                lightSpots.ref(x, y) = m * std::clamp(-n * 1.2f, 0.0f, 1.0f);
            }
        }
        paintMask(cr, darkSpots, tone.dark.scaled(0.5), look.grain * 1.4);
        paintMask(cr, lightSpots, tone.light, look.grain * 0.6);
    }
    if (look.bevel > 0) {
        const int d = std::max(1, static_cast<int>(std::lround(box * 0.012)));
        // Subtracting a copy moved down and right leaves a strip along the upper left edges, which
        // becomes the lit side; the opposite shift gives the shaded side. For box 200 the strip is
        // 2 pixels wide.
        AlphaMap lit = mask.minus(mask.shifted(d, d)).blurred(std::max(1.0, d * 0.7));
        AlphaMap shade = mask.minus(mask.shifted(-d, -d)).blurred(std::max(1.0, d * 0.7));
        // The blur spreads the strip past the glyph, and multiplying by the mask cuts it back to
        // the inside.
        paintMask(cr, lit.times(mask), Rgb::hex(0xFFF6E0), look.bevel * 0.8);
        paintMask(cr, shade.times(mask), Rgb::hex(0x000000), look.bevel * 0.6);
    }
}

}  // namespace vaelgrim
