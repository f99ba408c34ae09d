/*
 * Turns one manifest entry at a time into a picture file. The entry's style picks a drawing
 * routine, then the result is checked along its border, written out and copied into done_. Glyph
 * and token pictures are redrawn smaller until their border is clear, while tiles and fragments
 * are drawn once. Any style not handled here goes to ScenePainter, which can look up finished
 * pictures by "group/key", so an entry that reuses a picture has to be rendered after it.
 */
#include "Texgen.h"

#include "Backdrop.h"
#include "GlyphPainter.h"
#include "ImageWriter.h"
#include "LandPainter.h"
#include "Noise.h"
#include "ScenePainter.h"
#include "Shapes.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <stdexcept>

namespace vaelgrim {

namespace {

// A seed option wins; otherwise the seed is a hash of "group/key", so renaming or regrouping a
// picture changes its random details unless a seed is set.
uint32_t seedOf(const ManifestEntry& e) {
    // Stable per picture, so a change to one line redraws only that picture the same way.
    if (auto s = e.option("seed"); !s.empty()) {
        // Text that does not start with a number makes stoul throw, which fails this entry.
        return static_cast<uint32_t>(std::stoul(s));
    }
    // FNV-1a: the same on every compiler, unlike std::hash.
    uint32_t h = 2166136261u;
    for (char ch : e.group + "/" + e.key) {
        // Without the unsigned cast, bytes above 127 would be sign-extended where char is signed,
        // and the hash would differ between platforms.
        h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    }
    return h & 0x7FFFFFFF;
}

// Pictures drawn over something else must fade out before their edge: a glow or rim
// cut by the canvas shows as a straight line. Full backdrops (JPEG) and the window
// trim, which is stretched edge to edge, are opaque by design.
bool needsClearBorder(const ManifestEntry& e) {
    return e.format == "png" && e.style != "pillar" && e.style != "header";
}

// The largest opacity (0..255) on the picture's outermost ring of pixels.
int borderAlpha(cairo_surface_t* surface) {
    // Cairo may still hold back drawing, so flush before reading the pixels directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int most = 0;
    auto at = [&](int x, int y) {
        // Rows are stride bytes apart. Cairo's ARGB32 pixel is a native-endian 32-bit word with
        // alpha in its top byte, so the shift works on either byte order.
        const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        most = std::max(most, static_cast<int>(px >> 24));
    };
    for (int x = 0; x < w; ++x) {
        at(x, 0);
        at(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        at(0, y);
        at(w - 1, y);
    }
    return most;
}

}  // namespace

// Shared by fitted and render, so that a drawing accepted by the first also passes the second.
const int Texgen::kMaxBorderAlpha = 8;

// Only a reference to the icons is kept, so the IconSet has to outlive this object.
Texgen::Texgen(const IconSet& icons, std::string outDir) : icons_(icons), outDir_(std::move(outDir)) {}

Texgen::~Texgen() {
    for (auto& [name, surface] : done_) {
        cairo_surface_destroy(surface);
    }
}

// The surface stays owned by done_: callers must not destroy it, and it is valid only until the
// same name is rendered again or this object goes away.
cairo_surface_t* Texgen::picture(const std::string& groupAndKey) const {
    auto it = done_.find(groupAndKey);
    return it == done_.end() ? nullptr : it->second;
}

// The border check comes before the write and the copy, so a rejected picture is neither written
// nor offered for reuse.
void Texgen::render(const ManifestEntry& e) {
    Canvas c(e.width, e.height);
    const uint32_t seed = seedOf(e);
    if (e.style == "glyph") {
        glyph(c, e);
    } else if (e.style == "tile") {
        tile(c, e);
    } else if (e.style == "token") {
        token(c, e);
    } else if (e.style == "fragment") {
        fragment(c, e);
    } else if (e.style == "land") {
        LandPainter::paint(c, e.option("land"), seed);
    } else {
        // The lookup gives null for a picture that has not been drawn yet or has failed.
        ScenePainter scenes(icons_, [this](const std::string& k) { return picture(k); });
        scenes.paint(c, e, seed);
    }
    if (needsClearBorder(e)) {
        // An opacity of 8 passes and 9 throws. This also catches a glyph or token that was still
        // too large after the last attempt in fitted.
        if (const int alpha = borderAlpha(c.surface()); alpha > kMaxBorderAlpha) {
            throw std::runtime_error("drawn up to its edge (opacity " + std::to_string(alpha) +
                                     " of 255 on the border): shrink it or its glow");
        }
    }
    ImageWriter::write(c.surface(), outDir_ + "/" + e.relativePath(), e.format,
                       static_cast<int>(e.number("quality", 90)));

    const std::string name = e.group + "/" + e.key;
    // The canvas is local to this call, so later entries need a copy of their own. A new ARGB32
    // surface starts transparent, so painting over it reproduces the canvas exactly.
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width, e.height);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, c.surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // When a name comes up twice, the older copy is released first, since overwriting the map slot
    // alone would leak it.
    if (auto old = done_.find(name); old != done_.end()) {
        cairo_surface_destroy(old->second);
    }
    done_[name] = copy;
}

// Each icon is rendered as a mask at its box size, placed in a mask as large as the canvas, then
// painted in its tone. Icons after the second are ignored, and an entry without icons draws
// nothing.
void Texgen::glyphs(Canvas& c, const ManifestEntry& e, double x, double y, double side,
                    const std::string& defaultTone) {
    if (e.icons.empty()) {
        return;
    }
    Tone tone = Palette::tone(e.option("tone", defaultTone));
    if (auto halo = e.option("halo"); !halo.empty()) {
        // Replaces only the glow colour; the rest of the tone stays.
        tone.glow = Palette::colour(halo);
    }
    GlyphLook look;
    look.glow = e.number("glow", -1.0);
    look.grain = e.number("grain", look.grain);
    const bool mirror = e.option("mirror") == "1";
    const double degrees = e.number("rotate", 0.0);
    const int box = static_cast<int>(std::lround(side));
    // The mirror and rotate options go to the main icon only, not to the badge.
    AlphaMap main = icons_.render(e.icons[0], box, box, mirror, degrees);
    AlphaMap placed = GlyphPainter::place(main, c.width(), c.height(),
                                          static_cast<int>(std::lround(x)),
                                          static_cast<int>(std::lround(y)));
    GlyphPainter::paint(c.cr(), placed, tone, side, look, seedOf(e));
    if (e.icons.size() > 1) {
        const Tone badgeTone = Palette::tone(e.option("tone2", "blood"));
        const double bs = side * e.number("badge", 0.5);
        const int bbox = static_cast<int>(std::lround(bs));
        AlphaMap badge = icons_.render(e.icons[1], bbox, bbox);
        // The badge hangs over the corner by 8% of its size: with side 100 and badge 0.5 it is 50
        // wide, starts at x + 54 and ends at x + 104.
        AlphaMap at = GlyphPainter::place(badge, c.width(), c.height(),
                                          static_cast<int>(std::lround(x + side - bs * 0.92)),
                                          static_cast<int>(std::lround(y + side - bs * 0.92)));
        GlyphLook badgeLook;
        badgeLook.rim = 0.05;
        badgeLook.shadow = 0.8;
        GlyphPainter::paint(c.cr(), at, badgeTone, bs, badgeLook, seedOf(e) + 1);
    }
}

// The scale runs from 1.0 down to 0.95^11, about 0.57, in 12 attempts. If none clears the border,
// the last drawing stays on the canvas. The callback has to draw the whole picture each time,
// because the canvas is wiped before every call.
void Texgen::fitted(Canvas& c, const std::function<void(double)>& draw) {
    // Shrink until rim, shadow and glow fade out before the canvas edge.
    double shrink = 1.0;
    for (int attempt = 0; attempt < 12; ++attempt, shrink *= 0.95) {
        cairo_t* cr = c.cr();
        // Save and restore keep the CLEAR operator from reaching the callback; without the wipe,
        // the larger earlier attempt would show around the smaller one.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        draw(shrink);
        if (borderAlpha(c.surface()) <= kMaxBorderAlpha) {
            return;
        }
    }
}

void Texgen::unitBase(Canvas& c, const ManifestEntry& e, double radius) {
    // A dark disc with a pale ring under a fighter: it reads on the darkest forest and
    // the brightest snow alike at the battle's 30 pixels.
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0;
    const Tone tone = Palette::tone(e.option("tone", "bone"));
    // The shadow is the part that reaches furthest, 1.12 radii below the centre. On a 200 pixel
    // square the first radius is 91, so it ends 101.9 down, past the edge at 100; the next attempt
    // at 0.95 brings it to 96.8.
    cairo_arc(cr, cx + radius * 0.04, cy + radius * 0.08, radius * 1.04, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy - radius * 0.3, radius * 0.1, cx, cy, radius);
    const Rgb inner = tone.dark.scaled(0.35).mix(Rgb::hex(0x1A1620), 0.6);
    cairo_pattern_add_color_stop_rgba(g, 0, inner.r, inner.g, inner.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.03, 0.025, 0.04, 0.95);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    const Rgb ring = tone.light.mix(Rgb::hex(0xE8DCC0), 0.5);
    // Centred at 0.96 of the radius, this stroke covers 0.9225 to 0.9975 and so stays just inside
    // the disc.
    cairo_set_line_width(cr, radius * 0.075);
    cairo_arc(cr, cx, cy, radius * 0.96, 0, 2 * M_PI);
    ring.use(cr, 0.9);
    cairo_stroke(cr);
    cairo_set_line_width(cr, radius * 0.025);
    cairo_arc(cr, cx, cy, radius * 0.87, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
    cairo_stroke(cr);
}

void Texgen::glyph(Canvas& c, const ManifestEntry& e) {
    const bool base = e.option("base") == "1";
    fitted(c, [&](double shrink) {
        const double s = std::min(c.width(), c.height());
        if (base) {
            unitBase(c, e, s * 0.455 * shrink);
        }
        // With a base the default is smaller, so that the glyph sits mostly within the ring.
        const double side = s * e.number("scale", base ? 0.66 : 0.84) * shrink;
        // The offsets are not multiplied by shrink, so a large dx or dy keeps the glyph close to
        // the edge however small it gets.
        const double x = (c.width() - side) / 2 + e.number("dx", 0.0) * c.width();
        const double y = (c.height() - side) / 2 + e.number("dy", 0.0) * c.height();
        glyphs(c, e, x, y, side, "bone");
    });
}

// Painted from back to front: background, light, glyph or watermark, then the frame, which has to
// come last to lie over everything else.
void Texgen::tile(Canvas& c, const ManifestEntry& e) {
    const uint32_t seed = seedOf(e);
    Backdrop::paint(c, e.option("bg", "stone"), seed);
    const double side = std::min(c.width(), c.height()) * e.number("scale", 0.68);
    const double cx = c.width() * (0.5 + e.number("dx", 0.0));
    const double cy = c.height() * (0.5 + e.number("dy", 0.04));
    if (!e.icons.empty() && e.option("light", "1") == "1") {
        const Tone tone = Palette::tone(e.option("tone", "bone"));
        const Rgb glow = e.option("glowcol").empty() ? Palette::colour("candle")
                                                     : Palette::colour(e.option("glowcol"));
        (void)tone;
        Backdrop::glow(c, cx, cy, side * 0.75, glow, 0.38);
    }
    // The presence of the option switches to the watermark, and its number sets the opacity. Only
    // the first icon is stamped; halo, badge, mirror and rotate have no effect here.
    if (e.options.count("ghost") && !e.icons.empty()) {
        // A faint watermark for cards that carry their own caption and icon on top.
        const int box = static_cast<int>(std::lround(side));
        AlphaMap mark = GlyphPainter::place(icons_.render(e.icons[0], box, box), c.width(), c.height(),
                                            static_cast<int>(std::lround(cx - side / 2)),
                                            static_cast<int>(std::lround(cy - side / 2)));
        const Tone tone = Palette::tone(e.option("tone", "bone"));
        GlyphPainter::paintMask(c.cr(), mark.blurred(side * 0.01), tone.light, e.number("ghost", 0.2));
    } else {
        glyphs(c, e, cx - side / 2, cy - side / 2, side, "bone");
    }
    Backdrop::frame(c, e.option("frame", "iron"));
}

void Texgen::chart(Canvas& c, const ManifestEntry& e) {
    // An old hand-drawn map: parchment, a faint hex grid, landmarks stamped in ink and a
    // dotted trail that runs through every part to the grail's cross.
    Backdrop::paint(c, e.option("bg", "parchment"), 1234);
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const double cell = h / 5.0;
    cairo_set_line_width(cr, std::max(1.0, h * 0.003));
    // The slanted top of a hexagon is 0.45 of its half height, 0.225 of the cell, so rows 0.775
    // apart interlock. Starting at -1 covers the top and left edges.
    for (int row = -1; row * cell * 0.775 < h + cell; ++row) {
        for (int col = -1; col * cell < w + cell; ++col) {
            hexPath(cr, col * cell + (row % 2 ? cell / 2 : 0), row * cell * 0.775, cell);
        }
    }
    // All hexagons are stroked as one path, so edges shared by neighbours do not turn darker than
    // the rest.
    cairo_set_source_rgba(cr, 0.2, 0.12, 0.06, 0.22);
    cairo_stroke(cr);
    const Tone ink = Palette::tone(e.option("tone", "ink"));
    Rng rng(99);
    const int cols = static_cast<int>(e.number("cols", 3));
    const int rows = static_cast<int>(e.number("rows", 2));
    const double pw = w / cols, ph = h / rows;
    std::vector<std::pair<double, double>> trail;
    for (int part = 0; part < cols * rows; ++part) {
        // Snake through the parts so the trail is one unbroken line.
        const int r = part / cols;
        // With 3 columns, parts 0 to 5 visit columns 0, 1, 2, then 2, 1, 0.
        const int col = r % 2 == 0 ? part % cols : cols - 1 - part % cols;
        const double x0 = col * pw, y0 = r * ph;
        trail.push_back({x0 + pw * rng.uniform(0.35, 0.65), y0 + ph * rng.uniform(0.35, 0.65)});
        if (e.icons.empty()) {
            continue;
        }
        const double side = std::min(pw, ph) * rng.uniform(0.34, 0.44);
        // The side is at most 0.44 of the part's shorter dimension, so even a stamp starting at
        // 0.55 ends by 0.99 and is not cut by the next part.
        const double ix = x0 + pw * (rng.uniform() < 0.5 ? 0.1 : 0.55);
        const double iy = y0 + ph * (rng.uniform() < 0.5 ? 0.08 : 0.5);
        const int box = static_cast<int>(std::lround(side));
        AlphaMap stamp = GlyphPainter::place(
            icons_.render(e.icons[static_cast<size_t>(part) % e.icons.size()], box, box), c.width(),
            c.height(), static_cast<int>(ix), static_cast<int>(iy));
        GlyphPainter::paintMask(cr, stamp, ink.dark, 0.85);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Round caps add half the line width to each end, so dashes look about 0.02 of the height long
    // with gaps of 0.01.
    const double dash[] = {h * 0.012, h * 0.018};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, h * 0.008);
    // Relies on cols and rows both being at least 1, so that the trail has a first point.
    cairo_move_to(cr, trail[0].first, trail[0].second);
    for (size_t i = 1; i < trail.size(); ++i) {
        const auto& a = trail[i - 1];
        const auto& b = trail[i];
        // The control points make the trail leave each point downwards and reach the next from
        // above, which gives it its waves.
        cairo_curve_to(cr, a.first + (b.first - a.first) * 0.3, a.second + h * 0.12,
                       b.first - (b.first - a.first) * 0.3, b.second - h * 0.12, b.first, b.second);
    }
    cairo_set_source_rgba(cr, 0.25, 0.12, 0.05, 0.85);
    cairo_stroke(cr);
    // Back to a solid line, or the cross would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
    const auto [gx, gy] = trail.back();
    const double xs = h * 0.05;
    cairo_set_line_width(cr, h * 0.018);
    cairo_move_to(cr, gx - xs, gy - xs);
    cairo_line_to(cr, gx + xs, gy + xs);
    cairo_move_to(cr, gx + xs, gy - xs);
    cairo_line_to(cr, gx - xs, gy + xs);
    cairo_set_source_rgba(cr, 0.6, 0.0, 0.0, 0.9);
    cairo_stroke(cr);
}

void Texgen::fragment(Canvas& c, const ManifestEntry& e) {
    // The whole picture is drawn once at the grid's size and this part cut out of it,
    // so the parts laid side by side give the whole picture back.
    const int cols = static_cast<int>(e.number("cols", 3));
    const int rows = static_cast<int>(e.number("rows", 2));
    const int part = static_cast<int>(e.number("part", 0));
    Canvas big(c.width() * cols, c.height() * rows);
    chart(big, e);
    const double ox = (part % cols) * c.width();
    // Integer division gives the row: part 4 of 3 columns is column 1, row 1, so the chart moves
    // left by one width and up by one height.
    const double oy = (part / cols) * c.height();
    cairo_t* cr = c.cr();
    cairo_set_source_surface(cr, big.surface(), -ox, -oy);
    cairo_paint(cr);
    // Torn edges: the border eaten away by noise, with a dark scorched rim.
    Noise n(static_cast<uint32_t>(part) + 17, 8);
    const double w = c.width(), h = c.height();
    c.fadeAlpha([&](int x, int y) {
        const double d = std::min(std::min(x, c.width() - 1 - x), std::min(y, c.height() - 1 - y)) / std::min(w, h);
        const double edge = 0.035 + 0.03 * n.fbm(static_cast<float>(x / w * 8), static_cast<float>(y / h * 8), 3);
        // Opacity rises from 0 to 1 over 1/60 of the shorter side, 5 pixels on a 300 pixel part.
        // With an edge of 0.035 it starts 10.5 pixels in.
        return std::clamp((d - edge) * 60.0, 0.0, 1.0);
    });
}

void Texgen::token(Canvas& c, const ManifestEntry& e) {
    fitted(c, [&](double shrink) {
        const double s = std::min(c.width(), c.height());
        const double side = s * e.number("scale", 0.66) * shrink;
        const double cx = c.width() * (0.5 + e.number("dx", 0.0));
        const double cy = c.height() * (0.5 + e.number("dy", 0.02));
        cairo_t* cr = c.cr();
        // A patch of trodden ground under the object ties it to whatever land it stands on.
        if (e.option("ground", "1") == "1") {
            // The squash to 0.32 turns the circle into a flat ellipse: for side 100 it is 55 by
            // 17.6 in half-axes. It must be undone before the glyph is drawn.
            cairo_save(cr);
            cairo_translate(cr, cx, cy + side * 0.42);
            cairo_scale(cr, 1.0, 0.32);
            cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, side * 0.55);
            cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.6);
            cairo_pattern_add_color_stop_rgba(g, 0.7, 0, 0, 0, 0.35);
            // Fully clear at the arc's own radius, so the patch has no visible outline.
            cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
            cairo_arc(cr, 0, 0, side * 0.55, 0, 2 * M_PI);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            cairo_restore(cr);
        }
        glyphs(c, e, cx - side / 2, cy - side / 2, side, "stone");
    });
}

}  // namespace vaelgrim
