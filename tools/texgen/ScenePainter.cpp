/*
 * Composes whole pictures on a Canvas from layers painted far to near, mixing per-pixel shading
 * with cairo paths. paint picks the painter from the style and kind of the manifest entry, and the
 * painters take their remaining choices from its options. Icons arrive as masks through icons_,
 * while help pages reuse finished pictures through lookup_, so those must exist beforehand. Random
 * sources are seeded, which makes the order of draws part of the picture: one more draw from an
 * Rng changes what follows it. Most lengths are shares of the canvas size, and y grows downwards.
 */
#include "ScenePainter.h"

#include "Backdrop.h"
#include "GlyphPainter.h"
#include "LandPainter.h"
#include "Noise.h"
#include "Shapes.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace vaelgrim {

namespace {

// cairo's angles run clockwise on a canvas whose y grows downwards, so the arcs from kPi to 2 *
// kPi below trace the upper half of a circle from left to right.
constexpr double kPi = std::numbers::pi;

// Empty parts are dropped, so "a,,b" gives two parts and an empty text gives none.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, sep);) {
        if (!part.empty()) {
            out.push_back(part);
        }
    }
    return out;
}

void vignette(Canvas& c, double strength) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // The darkness starts at 0.35 of the short side and would reach full strength at 0.55 of the
    // diagonal, a little beyond the corners at 0.5. On 1920x1080 that is a ramp from 378 to about
    // 1212 pixels with the corners at about 1101, so they get some 87% of the strength.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.35, w / 2,
                                                     h / 2, std::hypot(w, h) * 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, strength);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}


// A castle drawn as a solid silhouette: curtain wall, towers and a keep with their
// battlements and roofs, the moon's light on their left edges, and windows in rows on
// the towers (some candle-lit). A ruined castle has broken tops and no lit windows.
struct CastleLook {
    Rgb stone = Rgb::hex(0x110C18);
    Rgb rim = Rgb::hex(0x3A3050);
    Rgb window = Rgb::hex(0xFFB84A);
    bool ruined = false;
    double lit = 0.45;  // share of windows with a candle
};

void battlements(cairo_t* cr, double x0, double x1, double top, double merlon) {
    // Merlons along the top edge, from left to right, as part of the current path.
    const int n = std::max(2, static_cast<int>((x1 - x0) / (merlon * 1.6)));
    // n merlons and the n - 1 gaps between them share the width evenly, so the row begins and ends
    // with a merlon. A width of 100 with merlon 10 gives n = 6 and 11 steps of about 9.1.
    const double step = (x1 - x0) / (n * 2 - 1);
    for (int i = 0; i < n * 2 - 1; ++i) {
        const double xa = x0 + i * step;
        const double ya = i % 2 == 0 ? top - merlon : top;
        cairo_line_to(cr, xa, ya);
        cairo_line_to(cr, xa + step, ya);
    }
}

// One tower's outline (clockwise from the lower left) and the top it ends at.
void towerPath(cairo_t* cr, Rng& rng, double x, double w, double base, double top, bool roof, bool ruined) {
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x, top);
    if (ruined) {
        // A broken top: a jagged line falling away to one side.
        const int teeth = 5;
        for (int i = 1; i <= teeth; ++i) {
            // Odd points may drop by up to 0.6 w and even ones by 0.4 of that, which makes the
            // teeth. The last term lowers the whole line by 0.08 w per point, 0.4 w at the far
            // side. A ruin takes this branch even if the tower has a roof.
            cairo_line_to(cr, x + w * i / teeth, top + w * rng.uniform(0.0, 0.6) * (i % 2 ? 1 : 0.4) + i * w * 0.08);
        }
    } else if (roof) {
        cairo_line_to(cr, x - w * 0.12, top);
        // The roof rises 1.5 w above top and overhangs by 0.12 w on both sides. ending relies on
        // this height to plant its standard on the keep, so the two must change together.
        cairo_line_to(cr, x + w / 2, top - w * 1.5);
        cairo_line_to(cr, x + w * 1.12, top);
        cairo_line_to(cr, x + w, top);
    } else {
        battlements(cr, x - w * 0.08, x + w * 1.08, top, w * 0.18);
        cairo_line_to(cr, x + w * 1.08, top);
        cairo_line_to(cr, x + w, top + w * 0.15);
    }
    cairo_line_to(cr, x + w, base);
    cairo_close_path(cr);
}

void drawCastle(Canvas& c, uint32_t seed, double x, double base, double width, double height, const CastleLook& look) {
    cairo_t* cr = c.cr();
    Rng rng(seed);
    struct Tower { double x, w, top; bool roof; };
    // Towers from left to right; the keep stands tallest just right of the middle.
    const double u = width / 20;
    // Positions are in twentieths of the width: the last tower starts at 17.6 and is 2.4 wide,
    // which ends exactly at 20. The keep spans 8.2 to 11.8, so its middle is at 10. Roofs come on
    // top of these heights, so the castle stands taller than height.
    std::vector<Tower> towers = {
        {x, u * 2.2, base - height * 0.55, false},
        {x + u * 4.6, u * 2.0, base - height * 0.72, true},
        {x + u * 8.2, u * 3.6, base - height * 0.98, true},
        {x + u * 13.0, u * 2.0, base - height * 0.7, true},
        {x + u * 17.6, u * 2.4, base - height * 0.52, false},
    };
    const double wallTop = base - height * 0.34;
    std::vector<std::pair<double, double>> walls;  // wall spans between towers
    // Writing i + 1 < size avoids subtracting from an unsigned size. Five towers give four spans,
    // each from the right edge of one tower to the left edge of the next.
    for (size_t i = 0; i + 1 < towers.size(); ++i) {
        walls.push_back({towers[i].x + towers[i].w, towers[i + 1].x});
    }
    // Walls first, then towers over them.
    for (const auto& [a, b] : walls) {
        cairo_move_to(cr, a, base);
        if (look.ruined) {
            // Adding to wallTop lowers the stone, because y grows downwards. The middle point can
            // sink deepest, by up to 0.2 of the height, which leaves a breach in the wall.
            cairo_line_to(cr, a, wallTop + rng.uniform(0, height * 0.12));
            cairo_line_to(cr, (a + b) / 2, wallTop + rng.uniform(height * 0.05, height * 0.2));
            cairo_line_to(cr, b, wallTop + rng.uniform(0, height * 0.1));
        } else {
            cairo_line_to(cr, a, wallTop);
            battlements(cr, a, b, wallTop, u * 0.45);
            cairo_line_to(cr, b, wallTop);
        }
        cairo_line_to(cr, b, base);
        cairo_close_path(cr);
        look.stone.use(cr);
        cairo_fill(cr);
    }
    for (const Tower& t : towers) {
        towerPath(cr, rng, t.x, t.w, base, t.top, t.roof, look.ruined);
        look.stone.use(cr);
        cairo_fill(cr);
        // Moonlight on the left edge, a shade on the right.
        cairo_rectangle(cr, t.x, t.top + u * 0.2, std::max(1.0, t.w * 0.07), base - t.top - u * 0.2);
        look.rim.use(cr, 0.8);
        cairo_fill(cr);
        cairo_rectangle(cr, t.x + t.w * 0.8, t.top + u * 0.2, t.w * 0.2, base - t.top - u * 0.2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_fill(cr);
        // Arched windows in rows, on the tower's face.
        const double ww = std::max(2.0, t.w * 0.16), wh = ww * 2.0;
        // Only the keep, 3.6 units wide, passes this test and gets three columns of windows.
        const int cols = t.w > u * 3 ? 3 : 2;
        // Rows stop before a window would come within 0.6 u of the wall's top line, so the towers
        // show windows only above the curtain wall.
        for (double wy = t.top + u * 1.4; wy + wh < wallTop - u * 0.6; wy += wh * 2.4) {
            for (int k = 0; k < cols; ++k) {
                const double wx = t.x + t.w * (k + 1) / (cols + 1) - ww / 2;
                // The ruined test comes first, so a ruin draws no number here. Swapping the two
                // would shift the sequence that towerPath uses for the broken tops of the towers
                // still to come.
                const bool candle = !look.ruined && rng.uniform() < look.lit;
                if (candle) {
                    // The halo is painted before the pane, which then covers its middle and keeps
                    // a crisp edge.
                    Backdrop::glow(c, wx + ww / 2, wy + wh / 2, wh * 1.4, look.window, 0.35);
                }
                cairo_move_to(cr, wx, wy + wh);
                cairo_line_to(cr, wx, wy + ww / 2);
                cairo_arc(cr, wx + ww / 2, wy + ww / 2, ww / 2, kPi, 2 * kPi);
                cairo_line_to(cr, wx + ww, wy + wh);
                cairo_close_path(cr);
                if (candle) {
                    look.window.use(cr, 0.95);
                } else {
                    cairo_set_source_rgba(cr, 0.02, 0.015, 0.03, 1);
                }
                cairo_fill(cr);
            }
        }
    }
    // The gate in the keep's foot: a dark arch with the glow of the yard behind it.
    const Tower& keep = towers[2];
    // towers[2] is the keep by its place in the list above; inserting a tower before it would move
    // the gate. The arch is centred in the keep, 0.42 of its width across and 1.3 times as high as
    // it is wide.
    const double gw = keep.w * 0.42, gh = gw * 1.3, gx = keep.x + (keep.w - gw) / 2;
    cairo_move_to(cr, gx, base);
    cairo_line_to(cr, gx, base - gh + gw / 2);
    cairo_arc(cr, gx + gw / 2, base - gh + gw / 2, gw / 2, kPi, 2 * kPi);
    cairo_line_to(cr, gx + gw, base);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, base - gh, 0, base);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.03, 0.02, 0.04, 1);
    // The lower stop is the yard's glow, redder and dimmer for a ruin. The gradient runs down from
    // the arch's crown, so the light seems to come from the ground.
    cairo_pattern_add_color_stop_rgba(g, 1, look.ruined ? 0.35 : 0.45, look.ruined ? 0.08 : 0.25, 0.05, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Solid headstones, crosses and obelisks on low mounds, lit from the left by the moon.
void drawGrave(Canvas& c, Rng& rng, double x, double ground, double size, const Rgb& stone, const Rgb& rim) {
    cairo_t* cr = c.cr();
    // The mound.
    cairo_save(cr);
    cairo_translate(cr, x, ground);
    // The scale flattens the half circle into a low ellipse. A path is not part of the state that
    // cairo_save keeps, so it outlives the restore below and is filled there.
    cairo_scale(cr, 1.0, 0.22);
    cairo_arc(cr, 0, 0, size * 0.7, kPi, 2 * kPi);
    cairo_restore(cr);
    stone.scaled(0.8).use(cr);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, x, ground);
    // From here to the last restore, the origin is the foot of the stone and up is negative y. The
    // lean is at most 0.08 radians, under 5 degrees, to either side.
    cairo_rotate(cr, rng.uniform(-0.08, 0.08));
    const int kind = rng.range(0, 2);
    const double w = size * (kind == 1 ? 0.16 : 0.46), hgt = size * (kind == 1 ? 1.0 : 0.8);
    auto outline = [&]() {
        if (kind == 0) {  // rounded headstone
            cairo_move_to(cr, -w / 2, 0);
            cairo_line_to(cr, -w / 2, -hgt + w / 2);
            cairo_arc(cr, 0, -hgt + w / 2, w / 2, kPi, 2 * kPi);
            cairo_line_to(cr, w / 2, 0);
            cairo_close_path(cr);
        } else if (kind == 1) {  // cross
            const double arm = hgt * 0.62;
            cairo_rectangle(cr, -w / 2, -hgt, w, hgt);
            // The bar and the upright overlap. Both rectangles wind the same way, so the default
            // fill rule joins them into one shape without a hole.
            cairo_rectangle(cr, -arm / 2, -hgt * 0.78, arm, w);
        } else {  // gabled slab
            cairo_move_to(cr, -w / 2, 0);
            cairo_line_to(cr, -w / 2, -hgt * 0.78);
            cairo_line_to(cr, 0, -hgt);
            cairo_line_to(cr, w / 2, -hgt * 0.78);
            cairo_line_to(cr, w / 2, 0);
            cairo_close_path(cr);
        }
    };
    outline();
    stone.use(cr);
    cairo_fill(cr);
    // Moonlight catches the left side.
    cairo_save(cr);
    outline();
    cairo_clip(cr);
    // cairo_clip used up the previous path, so the outline is traced again, and once more moved
    // right by 0.05 of the size. Even-odd filling keeps what lies in only one of the two copies,
    // and the clip cuts off the part sticking out on the right. On a plain slab of size 100 this
    // leaves a strip 5 units wide on the left.
    outline();
    cairo_translate(cr, size * 0.05, 0);
    outline();
    // The fill rule belongs to the saved state, so the restore below puts the default back before
    // the next grave is drawn.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    rim.use(cr, 0.7);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_restore(cr);
}

}  // namespace

// The kind is looked at only for the style "scene"; a scene of some other kind runs through the
// whole chain and ends in the exception as well. help checks its own kind.
void ScenePainter::paint(Canvas& c, const ManifestEntry& e, uint32_t seed) {
    const std::string kind = e.option("kind");
    if (e.style == "scene" && kind == "menu") {
        menu(c, e, seed);
    } else if (e.style == "scene" && (kind == "victory" || kind == "defeat")) {
        ending(c, e, seed, kind == "victory");
    } else if (e.style == "logo") {
        logo(c, e);
    } else if (e.style == "cloud") {
        cloud(c, seed);
    } else if (e.style == "splat") {
        splat(c, e, seed);
    } else if (e.style == "burst") {
        burst(c, e, seed);
    } else if (e.style == "pillar") {
        pillar(c, seed);
    } else if (e.style == "header") {
        header(c, seed);
    } else if (e.style == "help") {
        help(c, e, seed);
    } else {
        throw std::runtime_error("unknown style \"" + e.style + "\"");
    }
}

// x and y give the top left corner of the icon's square box, not its centre. Everything is rounded
// to whole pixels, and a tiny side still gives a box of one pixel.
AlphaMap ScenePainter::iconAt(const Canvas& c, const std::string& icon, double x, double y,
                              double side, bool mirror) {
    const int box = std::max(1, static_cast<int>(std::lround(side)));
    return GlyphPainter::place(icons_.render(icon, box, box, mirror), c.width(), c.height(),
                               static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

void ScenePainter::silhouette(Canvas& c, const std::string& icon, double x, double y, double side,
                              uint32_t colour, double alpha, bool mirror) {
    GlyphPainter::paintMask(c.cr(), iconAt(c, icon, x, y, side, mirror), Rgb::hex(colour), alpha);
}

void ScenePainter::sky(Canvas& c, uint32_t seed, uint32_t top, uint32_t mid, uint32_t horizon,
                       int stars) {
    Noise clouds(seed, 4);
    const double w = c.width(), h = c.height();
    const Rgb t = Rgb::hex(top), m = Rgb::hex(mid), hz = Rgb::hex(horizon);
    c.shade([&](int x, int y, Rgb& col, double&) {
        const double v = y / h;
        // The top colour blends into the middle one over the upper 45% of the height, then into
        // the horizon's over the next 30%, and below 0.75 the horizon colour stays. At v = 0.6 the
        // second blend stands at 0.15 / 0.3, halfway.
        col = v < 0.45 ? t.mix(m, v / 0.45) : m.mix(hz, std::min(1.0, (v - 0.45) / 0.3));
        const double n = clouds.fbm(x / w * 4, y / h * 8, 5);
        // The dark clouds fade out towards the bottom through 1 - v. The pale ones on the next
        // line read the same noise with its sign turned, so they take the gaps between the dark
        // ones.
        col = col.mix(t.scaled(0.6), smooth(0.05, 0.5, n) * 0.55 * (1 - v));
        col = col.mix(hz.mix(Rgb::hex(0xFFFFFF), 0.2), smooth(0.2, 0.6, -n) * 0.12);
    });
    Rng rng(seed);
    cairo_t* cr = c.cr();
    for (int i = 0; i < stars; ++i) {
        const double x = rng.uniform(0, w), y = rng.uniform(0, h * 0.5);
        // Radii are meant for a height of 1080 and scale with the canvas, so the sky looks alike
        // at other sizes.
        const double r = rng.uniform(0.4, 1.4) * h / 1080;
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        // The last factor dims stars on their way down and reaches zero at half the height, which
        // is also the lowest place a star can get.
        cairo_set_source_rgba(cr, 1, 0.97, 0.9, rng.uniform(0.3, 0.9) * (1 - y / (h * 0.5)));
        cairo_fill(cr);
    }
}

void ScenePainter::ridge(Canvas& c, uint32_t seed, double base, double amplitude, uint32_t colour,
                         double mistAlpha, uint32_t mist) {
    Noise n(seed, 8);
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_move_to(cr, 0, h);
    for (int x = 0; x <= c.width(); x += 2) {
        // One row of the two-dimensional noise serves as the height line. At 0.5 the row runs
        // between two lattice lines; on a lattice line the first octave would be pinned to zero at
        // every whole x.
        const double v = n.fbm(x / w * 3, 0.5f, 6, 0.55f);
        // With v = 0 the crest lies half an amplitude above base: base 0.64 and amplitude 0.3 put
        // it at 0.49 of the height. It falls below base once v drops under about -0.28.
        cairo_line_to(cr, x, h * base - amplitude * h * (0.5 + 1.8 * v));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    Rgb::hex(colour).use(cr);
    cairo_fill(cr);
    if (mistAlpha > 0) {
        const Rgb m = Rgb::hex(mist);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, h * (base - amplitude * 0.3), 0, h * (base + 0.08));
        cairo_pattern_add_color_stop_rgba(g, 0, m.r, m.g, m.b, 0);
        cairo_pattern_add_color_stop_rgba(g, 1, m.r, m.g, m.b, mistAlpha);
        // The band starts above the base line and, for the bases of 0.64 to 0.9 used here, ends
        // past the bottom edge. Below the last stop the gradient keeps its final colour, so the
        // haze lies evenly over the lower part, including layers painted earlier.
        cairo_rectangle(cr, 0, h * (base - amplitude * 0.3), w, h * (0.38 + amplitude));
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

void ScenePainter::menu(Canvas& c, const ManifestEntry& e, uint32_t seed) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    sky(c, seed, 0x07060E, 0x221634, 0x5A3A5E, 500);
    // The moon, low on the left: the logo takes the top right corner.
    const double mx = w * 0.2, my = h * 0.24, mr = h * 0.075;
    Backdrop::glow(c, mx, my, mr * 6, Rgb::hex(0xB8A8D8), 0.35);
    Noise craters(seed + 5, 4);
    // The small inner circle sits up and to the left of the centre, which shades the disc like a
    // ball lit from that side.
    cairo_pattern_t* moon = cairo_pattern_create_radial(mx - mr * 0.3, my - mr * 0.3, mr * 0.1, mx, my, mr);
    cairo_pattern_add_color_stop_rgb(moon, 0, 0.98, 0.96, 0.9);
    cairo_pattern_add_color_stop_rgb(moon, 1, 0.78, 0.74, 0.7);
    cairo_arc(cr, mx, my, mr, 0, 2 * kPi);
    cairo_set_source(cr, moon);
    cairo_fill(cr);
    cairo_pattern_destroy(moon);
    Rng rng(seed);
    // Faint seas on the moon's face, clipped to its disc.
    cairo_save(cr);
    // The clip is needed because a patch centred at 0.6 of the radius with a size of 0.5 would
    // reach 1.1 radii and spill onto the sky.
    cairo_arc(cr, mx, my, mr, 0, 2 * kPi);
    cairo_clip(cr);
    for (int i = 0; i < 5; ++i) {
        const double a = rng.uniform(0, 2 * kPi), d = rng.uniform(0.1, 0.6) * mr;
        Backdrop::glow(c, mx + std::cos(a) * d, my + std::sin(a) * d, mr * rng.uniform(0.3, 0.5),
                       Rgb::hex(0x6A6470), 0.35);
    }
    cairo_restore(cr);

    for (int i = 0; i < 7; ++i) {
        const double s = h * rng.uniform(0.02, 0.045);
        // The flock keeps to the strip between the moon at 0.2 w and the castle, which begins at
        // 0.63 w.
        silhouette(c, e.option("flyer", "bat"), w * rng.uniform(0.28, 0.5), h * rng.uniform(0.1, 0.4), s,
                   0x0B0810, 0.9, i % 2);
    }
    ridge(c, seed + 1, 0.64, 0.3, 0x2E2140, 0.35, 0x6A4E78);
    ridge(c, seed + 2, 0.72, 0.18, 0x1F1630, 0.3, 0x4A3A5A);
    // The castle on its crag.
    const double cs = h * 0.46, cx = w * 0.63, cy = h * 0.25;
    Backdrop::glow(c, cx + cs / 2, cy + cs * 0.6, cs * 0.8, Rgb::hex(0x8A3A6A), 0.25);
    const double base = cy + cs * 0.86;
    // The crag climbs from 0.86 h to a level top at base and falls away again on the right. It is
    // painted before the castle so that the towers stand in front of it.
    cairo_move_to(cr, cx - cs * 0.9, h * 0.86);
    cairo_curve_to(cr, cx - cs * 0.4, h * 0.8, cx - cs * 0.1, base + cs * 0.08, cx + cs * 0.12, base);
    cairo_line_to(cr, cx + cs * 0.88, base);
    cairo_curve_to(cr, cx + cs * 1.1, base + cs * 0.08, cx + cs * 1.4, h * 0.8, cx + cs * 1.9, h * 0.86);
    cairo_close_path(cr);
    Rgb::hex(0x0E0A14).use(cr);
    cairo_fill(cr);
    CastleLook castle;
    // The castle is set 0.02 cs lower than the rock's top, so its foot sinks into the crag and no
    // line of sky shows between them.
    drawCastle(c, seed + 9, cx, base + cs * 0.02, cs, cs * 0.7, castle);
    // This nearer ridge is filled down to the bottom edge and hides the crag's flat lower side
    // where it rises above it.
    ridge(c, seed + 3, 0.8, 0.08, 0x120C1A, 0.45, 0x8A7A98);
    // Graveyard and dead trees in the foreground, back rows first.
    struct Spot { double x, ground, size; };
    std::vector<Spot> spots;
    for (int i = 0; i < 11; ++i) {
        // All spots are drawn from rng before the first grave is painted, since drawGrave goes on
        // with the same source.
        spots.push_back({rng.uniform(w * 0.3, w * 0.95), h * rng.uniform(0.8, 0.9), h * rng.uniform(0.09, 0.14)});
    }
    // A larger ground means nearer to the viewer, so sorting by it lets near stones cover far
    // ones.
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.ground < b.ground; });
    for (const Spot& g : spots) {
        // The factor grows with nearness: 0.7 for a grave at 0.8 h, 1.1 for one at 0.9 h.
        drawGrave(c, rng, g.x, g.ground, g.size * (0.7 + (g.ground / h - 0.8) * 4), Rgb::hex(0x0C0910),
                  Rgb::hex(0x3A3248));
    }
    // Both trees are cut by the picture's edges on purpose of their numbers: the left one starts
    // at -0.08 h and the right one ends 0.1 h past the border. Their boxes also end below the
    // bottom, at 1.05 h and 1.02 h, so no foot floats in view.
    silhouette(c, e.option("tree", "dead-tree"), -h * 0.08, h * 0.45, h * 0.6, 0x08060B, 1.0);
    silhouette(c, e.option("tree", "dead-tree"), w - h * 0.4, h * 0.52, h * 0.5, 0x08060B, 1.0, true);
    // Pale ground mist, thickest at the lower left where the version label sits.
    Noise mist(seed + 8, 4);
    // The mist gets a canvas of its own, so its alpha can blend it over the finished scene in one
    // paint.
    Canvas fog(c.width(), c.height());
    fog.shade([&](int x, int y, Rgb& col, double& a) {
        const double v = y / h, u = x / w;
        const double n = mist.fbm(static_cast<float>(u * 5), static_cast<float>(v * 10), 5);
        const double band = smooth(0.72, 1.0, v) * (0.55 + 0.45 * smooth(0.6, 0.0, u));
        // The cap of 0.92 lets a little of the foreground show through even where the mist is
        // thickest.
        a = std::clamp(band * (0.75 + 0.5 * n), 0.0, 0.92);
        col = Rgb::hex(0x9A90AA).mix(Rgb::hex(0xD8D2E0), smooth(0.85, 1.0, v));
    });
    cairo_set_source_surface(cr, fog.surface(), 0, 0);
    cairo_paint(cr);
    vignette(c, 0.55);
}

void ScenePainter::banner(Canvas& c, const ManifestEntry& e, double poleX, double poleTop, double poleBottom,
                          double size, double tilt, bool torn, uint32_t seed) {
    // The undead's standard: a dark pole and a swallow-tailed violet cloth bearing the
    // emblem in bone.
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, poleX, poleBottom);
    // After these two calls the foot of the pole is the origin, the pole runs along negative y and
    // the cloth hangs to its right. A positive tilt leans the pole to the right.
    cairo_rotate(cr, tilt);
    const double len = poleBottom - poleTop;
    cairo_rectangle(cr, -size * 0.03, -len, size * 0.06, len);
    Rgb::hex(0x0A070C).use(cr);
    cairo_fill(cr);
    const double top = -len + size * 0.05, cw = size * 0.7, ch = size;
    cairo_move_to(cr, size * 0.03, top);
    cairo_line_to(cr, size * 0.03 + cw, top + ch * 0.05);
    cairo_line_to(cr, size * 0.03 + cw * (torn ? 0.8 : 0.95), top + ch);
    // The notch lies at 0.8 of the cloth's length between two tips that reach its full length,
    // which makes the swallow tail. Torn, the notch rises to 0.7 and the left tip ends at 0.85, so
    // the hem looks uneven.
    cairo_line_to(cr, size * 0.03 + cw * 0.5, top + ch * (torn ? 0.7 : 0.8));
    cairo_line_to(cr, size * 0.03 + cw * (torn ? 0.15 : 0.05), top + ch * (torn ? 0.85 : 1.0));
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, cw, top + ch);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.24, 0.1, 0.32);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.04, 0.14);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    if (!e.icons.empty()) {
        // The emblem sits upright on the cloth's middle.
        const double side = size * 0.42;
        // The restore above has undone the rotation, so the point on the cloth is turned by hand:
        // x' = cos * x - sin * y and y' = sin * x + cos * y, both from the pole's foot. With tilt
        // 0 the emblem's middle lies 0.03 + 0.7 * 0.48 = 0.366 of size to the right of the pole. A
        // change to the cloth's shape must be followed here.
        const double mx = poleX + std::cos(tilt) * (size * 0.03 + cw * 0.48) - std::sin(tilt) * (top + ch * 0.42);
        const double my = poleBottom + std::sin(tilt) * (size * 0.03 + cw * 0.48) + std::cos(tilt) * (top + ch * 0.42);
        AlphaMap emblem = iconAt(c, e.icons[0], mx - side / 2, my - side / 2, side);
        GlyphLook look;
        look.glow = 0.3;
        look.shadow = 0.4;
        GlyphPainter::paint(cr, emblem, Palette::tone("bone"), side, look, seed);
    }
}

void ScenePainter::ending(Canvas& c, const ManifestEntry& e, uint32_t seed, bool victory) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    if (victory) {
        // Dawn over the taken castle: the undead standard flies from its keep and the
        // host stands on the hill before it.
        sky(c, seed, 0x1A0E24, 0x7A3A3A, 0xE8A050, 120);
        Backdrop::glow(c, w * 0.3, h * 0.62, h * 0.9, Rgb::hex(0xFFD27A), 0.55);
        for (int i = 0; i < 18; ++i) {
            // Eighteen rays leave 17 gaps, so i = 0 points straight left, i = 17 straight right
            // and the rest fan out over the upper half. Each is 0.06 radians wide and one canvas
            // width long.
            const double a = kPi + i * kPi / 17;
            cairo_move_to(cr, w * 0.3, h * 0.62);
            cairo_line_to(cr, w * 0.3 + std::cos(a - 0.03) * w, h * 0.62 + std::sin(a - 0.03) * w);
            cairo_line_to(cr, w * 0.3 + std::cos(a + 0.03) * w, h * 0.62 + std::sin(a + 0.03) * w);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 1.0, 0.9, 0.6, 0.07);
            cairo_fill(cr);
        }
        ridge(c, seed + 1, 0.7, 0.12, 0x3A1E24, 0.3, 0xE0906A);
        CastleLook castle;
        castle.stone = Rgb::hex(0x1E1016);
        castle.rim = Rgb::hex(0x8A4A3A);
        castle.lit = 0.25;
        const double cw = h * 0.5, cx = w * 0.52, base = h * 0.76;
        drawCastle(c, seed + 9, cx, base, cw, cw * 0.8, castle);
        // The keep's top: the standard's pole rises from it.
        const double keepX = cx + cw / 20 * 10.0, keepTop = base - cw * 0.8 * 0.98 - cw / 20 * 3.6 * 1.5;
        // The pole's foot goes 0.02 h below the tip of the roof, so that the two overlap instead
        // of just touching.
        banner(c, e, keepX, keepTop - h * 0.17, keepTop + h * 0.02, h * 0.13, 0.0, false, seed);
        ridge(c, seed + 2, 0.88, 0.06, 0x1A0C10, 0.2, 0x7A4A4A);
        Rng crowd(seed + 4);
        for (int i = 0; i < 14; ++i) {
            const double s = h * crowd.uniform(0.13, 0.19);
            // Figures stand 0.07 w apart with a few pixels of jitter, and every second one is
            // mirrored so the row looks less uniform. Taking s from 0.96 h puts all their feet on
            // one line whatever their height.
            silhouette(c, e.option("crowd", "skeleton"), w * (0.02 + i * 0.07) + crowd.uniform(-8, 8),
                       h * 0.96 - s, s, 0x120709, 1.0, i % 2);
        }
    } else {
        // The capital burns: a ruined castle against a red sky, the standard fallen in
        // the ash before it.
        sky(c, seed, 0x050304, 0x2A0608, 0x6A1010, 60);
        Backdrop::glow(c, w / 2, h * 0.7, h * 0.8, Rgb::hex(0xB01A10), 0.45);
        ridge(c, seed + 1, 0.72, 0.12, 0x1A0606, 0.3, 0x6A1A14);
        CastleLook ruin;
        ruin.ruined = true;
        ruin.stone = Rgb::hex(0x0C0406);
        ruin.rim = Rgb::hex(0x6A1A10);
        const double cw = h * 0.7, cx = w * 0.5 - cw / 2, base = h * 0.8;
        drawCastle(c, seed + 9, cx, base, cw, cw * 0.75, ruin);
        // Fires in the broken towers.
        Rng fire(seed + 6);
        // Shares of the castle's width at or close to the five towers of drawCastle; 0.5 is the
        // middle of the keep. They have to follow if the towers are moved.
        for (double at : {0.12, 0.31, 0.5, 0.72, 0.93}) {
            const double fx = cx + cw * at, fy = base - cw * 0.75 * fire.uniform(0.35, 0.6);
            Backdrop::glow(c, fx, fy, h * 0.1, Rgb::hex(0xFF6A1A), 0.45);
            // Tongues of flame licking up from the broken top.
            for (int k = 0; k < 4; ++k) {
                const double fw = h * fire.uniform(0.012, 0.022), fh = h * fire.uniform(0.04, 0.08);
                const double bx = fx + fire.uniform(-h * 0.02, h * 0.02);
                cairo_move_to(cr, bx - fw, fy + h * 0.01);
                // Two curves meet at a tip that leans right by 0.3 fw, and the path closes along
                // the foot, 0.01 h below fy.
                cairo_curve_to(cr, bx - fw, fy - fh * 0.4, bx - fw * 0.2, fy - fh * 0.6, bx + fw * 0.3, fy - fh);
                cairo_curve_to(cr, bx + fw * 0.1, fy - fh * 0.5, bx + fw, fy - fh * 0.3, bx + fw, fy + h * 0.01);
                cairo_close_path(cr);
                cairo_pattern_t* flame = cairo_pattern_create_linear(0, fy - fh, 0, fy);
                // The tip is fully transparent and the foot nearly opaque, so the tongues melt
                // into the glow behind them.
                cairo_pattern_add_color_stop_rgba(flame, 0, 1.0, 0.5, 0.1, 0.0);
                cairo_pattern_add_color_stop_rgba(flame, 0.5, 1.0, 0.55, 0.15, 0.85);
                cairo_pattern_add_color_stop_rgba(flame, 1, 1.0, 0.9, 0.55, 0.95);
                cairo_set_source(cr, flame);
                cairo_fill(cr);
                cairo_pattern_destroy(flame);
            }
        }
        ridge(c, seed + 2, 0.9, 0.05, 0x080203, 0.25, 0x4A0A0A);
        // A tilt of 0.42 radians is about 24 degrees. Painted after the last ridge, the fallen
        // standard lies in front of the hills.
        banner(c, e, w * 0.16, h * 0.56, h * 0.95, h * 0.17, 0.42, true, seed);
        Rng rng(seed);
        for (int i = 0; i < 260; ++i) {
            cairo_arc(cr, rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.6, 2.2) * h / 720, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 0.7, 0.65, 0.62, rng.uniform(0.15, 0.6));
            cairo_fill(cr);
        }
    }
    // Darkening the rim comes last, so it covers sky, figures and ash alike.
    vignette(c, 0.6);
}

void ScenePainter::logo(Canvas& c, const ManifestEntry& e) {
    const double w = c.width(), h = c.height();
    const std::string text = e.option("text", "VAELGRIM");
    // Letters into a mask, then dressed like every other glyph.
    Canvas letters(c.width(), c.height());
    cairo_t* lc = letters.cr();
    PangoLayout* layout = pango_cairo_create_layout(lc);
    PangoFontDescription* font =
        pango_font_description_from_string(e.option("font", "Old Standard TT Bold").c_str());
    // The name at its own proportions: a size that fits the width, never squeezed.
    double size = h * 0.56;
    PangoRectangle ink, logical;
    // The first pass measures the text at the wished size; if it is too wide, the second uses a
    // size scaled by the overshoot. With w = 1000 an ink width of 1100 gives a factor of 880 /
    // 1100 = 0.8. ink keeps the measure of the last layout, which the placing below depends on.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // An absolute size is in device units times PANGO_SCALE, so the letters do not depend on a
        // screen resolution setting.
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, text.c_str(), -1);
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        if (ink.width <= w * 0.88) {
            break;
        }
        size *= w * 0.88 / ink.width;
    }
    cairo_save(lc);
    // The ink rectangle may start off the layout's origin, so its x and y are taken away. That
    // centres the visible strokes, not the line box, at half the width and 0.4 of the height.
    cairo_translate(lc, (w - ink.width) / 2 - ink.x, h * 0.4 - (ink.y + ink.height / 2.0));
    pango_cairo_layout_path(lc, layout);
    cairo_restore(lc);
    cairo_set_source_rgb(lc, 1, 1, 1);
    cairo_fill(lc);
    // This is the lower edge of the ink, so a letter reaching below the line would push the rule
    // and the gem down with it.
    const double baseline = h * 0.4 + ink.height / 2.0;
    pango_font_description_free(font);
    g_object_unref(layout);
    // A blade-like rule under the name with a blood-red gem in its middle.
    const double ry = baseline + h * 0.1;
    // The rule is one closed shape: the upper side runs to the right, the lower side back again.
    // It comes to a point at both ends and is thickest in the middle, 0.05 h to either side, where
    // the gem will sit.
    cairo_move_to(lc, w * 0.06, ry);
    cairo_curve_to(lc, w * 0.3, ry - h * 0.03, w * 0.4, ry - h * 0.03, w * 0.5, ry - h * 0.05);
    cairo_curve_to(lc, w * 0.6, ry - h * 0.03, w * 0.7, ry - h * 0.03, w * 0.94, ry);
    cairo_curve_to(lc, w * 0.7, ry + h * 0.01, w * 0.6, ry + h * 0.01, w * 0.5, ry + h * 0.05);
    cairo_curve_to(lc, w * 0.4, ry + h * 0.01, w * 0.3, ry + h * 0.01, w * 0.06, ry);
    cairo_fill(lc);
    AlphaMap mask = AlphaMap::fromSurfaceAlpha(letters.surface());
    GlyphLook look;
    look.glow = 0.5;
    look.glowSize = 0.08;
    look.rim = 0.03;
    Tone tone = Palette::tone(e.option("tone", "bone"));
    tone.glow = Rgb::hex(0x8A4AD8);
    // The 7 stands where other calls pass the picture's seed. logo gets no seed from paint, so the
    // name looks the same whatever the seed is.
    GlyphPainter::paint(c.cr(), mask, tone, h, look, 7);
    AlphaMap gem(c.width(), c.height());
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            // The sum of the two shares is 1 along a diamond 0.07 h to each side and 0.1 h up and
            // down. The factor 6 on the next line gives a soft edge: d = 0.9 yields 0.6, and from
            // d = 5/6 inwards the gem is solid.
            const double d = std::fabs(x - w * 0.5) / (h * 0.07) + std::fabs(y - ry) / (h * 0.1);
            gem.ref(x, y) = static_cast<float>(std::clamp((1.0 - d) * 6, 0.0, 1.0));
        }
    }
    GlyphLook gemLook;
    gemLook.glow = 0.7;
    gemLook.grain = 0;
    GlyphPainter::paint(c.cr(), gem, Palette::tone("ruby"), h * 0.6, gemLook, 3);
}

void ScenePainter::cloud(Canvas& c, uint32_t seed) {
    Noise n(seed, 4);
    const double w = c.width(), h = c.height();
    c.shade([&](int x, int y, Rgb& col, double& a) {
        const double dx = (x - w / 2) / (w / 2), dy = (y - h / 2) / (h / 2);
        // dx and dy run from -1 to 1, so the falloff fits the canvas whatever its shape. The 1.1
        // makes the cloud end slightly before the upper and lower edges.
        const double fall = smooth(1.0, 0.35, std::hypot(dx, dy * 1.1));
        const double v = n.fbm(x / w * 3, y / h * 1.5f, 5, 0.5f);
        a = fall * smooth(-0.6, 0.35, v) * 0.8;
        col = Rgb::hex(0x9A94AE).mix(Rgb::hex(0xE0DCEA), smooth(0.0, 0.6, v));
    });
}

void ScenePainter::splat(Canvas& c, const ManifestEntry& e, uint32_t seed) {
    const double w = c.width(), h = c.height();
    const Tone tone = Palette::tone(e.option("tone", "blood"));
    Noise n(seed, 6);
    Rng rng(seed);
    AlphaMap mask(c.width(), c.height());
    const double r0 = std::min(w, h) * e.number("core", 0.3);
    struct Drop { double x, y, r; };
    std::vector<Drop> drops;
    for (int i = 0; i < static_cast<int>(e.number("drops", 14)); ++i) {
        // Every drop, with its rim and shadow, stays inside the canvas.
        const double a = rng.uniform(0, 2 * kPi), r = rng.uniform(0.03, 0.08) * std::min(w, h);
        // The upper bound keeps the drop's outer edge within 0.4 of the short side, and the inner
        // max stops that bound from falling below the lower one. With a short side of 100 and core
        // 0.3, a drop of radius 5 lands between 31.5 and 35; with core 0.36 both bounds become
        // 37.8.
        const double d = rng.uniform(r0 * 1.05, std::max(r0 * 1.05, std::min(w, h) * 0.4 - r));
        drops.push_back({w / 2 + std::cos(a) * d, h / 2 + std::sin(a) * d, r});
    }
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const double dx = x - w / 2, dy = y - h / 2;
            const double ang = std::atan2(dy, dx);
            // The noise is read along a circle instead of by the angle itself, so the outline
            // closes without a jump where atan2 leaps from kPi to -kPi. The + 3 keeps the
            // coordinates between 1 and 5, inside the period of 6.
            const double rr = r0 * (1 + 0.35 * n.fbm(static_cast<float>(std::cos(ang) * 2 + 3),
                                                     static_cast<float>(std::sin(ang) * 2 + 3), 4));
            double v = std::clamp((rr - std::hypot(dx, dy)) / 2.0, 0.0, 1.0);
            for (const Drop& d : drops) {
                // Taking the larger value merges drops and core into one mask, so an overlap is
                // not counted twice. The divisors, 1.5 here and 2.0 above, are the widths of the
                // soft edges in pixels.
                v = std::max(v, std::clamp((d.r - std::hypot(x - d.x, y - d.y)) / 1.5, 0.0, 1.0));
            }
            mask.ref(x, y) = static_cast<float>(v);
        }
    }
    GlyphLook look;
    look.shadow = e.number("shadow", 0.35);
    look.rim = 0.01;
    look.glow = 0;
    look.bevel = 0.7;
    GlyphPainter::paint(c.cr(), mask, tone, std::min(w, h), look, seed);
    if (e.number("alpha", 1.0) < 1.0) {
        const double f = e.number("alpha", 1.0);
        // Fading after the glyph is painted weakens fill, rim and shadow together, where a fainter
        // mask would not.
        c.fadeAlpha([f](int, int) { return f; });
    }
}

void ScenePainter::burst(Canvas& c, const ManifestEntry& e, uint32_t seed) {
    // A flare of witch fire: soft core, jagged rays and sparks, all fading to the edge.
    const double w = c.width(), h = c.height(), r = std::min(w, h) / 2;
    const Tone tone = Palette::tone(e.option("tone", "ghost"));
    Noise n(seed, 12);
    c.shade([&](int x, int y, Rgb& col, double& a) {
        const double dx = x - w / 2, dy = y - h / 2;
        const double d = std::hypot(dx, dy) / r;
        const double ang = std::atan2(dy, dx) / (2 * kPi) + 0.5;
        // ang runs from 0 to 1 around the centre, and 12 times that is exactly the noise period,
        // so both ends meet without a seam. reach below reads another row, 5.5, so that a ray's
        // length does not follow its bend.
        const double wobble = n.at(static_cast<float>(ang * 12), 0.5f);
        // The absolute cosine peaks 11 times per turn, and since its sign is dropped, ang = 0 and
        // ang = 1 agree. The fifth power narrows the peaks into rays: a cosine of 0.5 is left with
        // about 0.03.
        const double spikes = std::pow(std::fabs(std::cos(ang * kPi * 11 + wobble * 1.2)), 5.0);
        const double reach = 0.55 + 0.45 * (0.5 + 0.5 * n.at(static_cast<float>(ang * 12), 5.5f));
        const double core = smooth(0.45, 0.1, d);
        const double ray = spikes * smooth(reach, reach * 0.3, d);
        const double ring = smooth(0.08, 0.0, std::fabs(d - 0.42)) * 0.5;
        a = std::clamp(core + ray + ring, 0.0, 1.0);
        col = tone.dark.mix(tone.light, std::clamp(core * 1.3 + ray * 0.4, 0.0, 1.0));
    });
    Rng rng(seed);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 60; ++i) {
        const double a = rng.uniform(0, 2 * kPi), d = rng.uniform(0.2, 0.9) * r;
        // Spark sizes are meant for a radius of 256 pixels and scale with the canvas; their
        // distance ends at 0.9 r, short of the edge.
        cairo_arc(cr, w / 2 + std::cos(a) * d, h / 2 + std::sin(a) * d, rng.uniform(1, 3.5) * r / 256, 0, 2 * kPi);
        tone.light.use(cr, rng.uniform(0.5, 1.0));
        cairo_fill(cr);
    }
    if (!e.icons.empty()) {
        // The box starts at 0.3 and is 0.4 wide, so the icon is centred on a square canvas. The
        // blur makes it a faint shape inside the flare.
        AlphaMap m = iconAt(c, e.icons[0], w * 0.3, h * 0.3, w * 0.4);
        GlyphPainter::paintMask(cr, m.blurred(2), tone.light, 0.35);
    }
}

void ScenePainter::pillar(Canvas& c, uint32_t seed) {
    // A carved column of stacked vertebrae: the info window's side posts.
    Noise n(seed, 8);
    const double w = c.width(), h = c.height();
    // A bone's height depends on the width alone, so a taller post shows more bones, not longer
    // ones, and the bottom edge may cut the last one.
    const double seg = w * 0.55;
    c.shade([&](int x, int y, Rgb& col, double& a) {
        const double u = (x - w / 2) / (w / 2);
        const double phase = std::fmod(y, seg) / seg;
        // The half width is 1.0 at the joints, phase 0 and 1, and shrinks to 0.64 in the middle of
        // a bone. edge on the next line measures u against it, so the outline lies at edge = 1 all
        // the way down.
        const double waist = 0.82 + 0.18 * std::cos(phase * 2 * kPi);
        const double edge = std::fabs(u) / waist;
        a = smooth(1.0, 0.94, edge);
        // This is the depth of a round column at that point. The max holds back negative values
        // outside the outline, where sqrt would give NaN.
        const double round = std::sqrt(std::max(0.0, 1 - edge * edge));
        // The last factor runs from 1.0 at the left side to 0.5 at the right, so the light comes
        // from the left.
        const double light = 0.35 + 0.65 * round * (0.75 - 0.25 * u);
        const double groove = smooth(0.0, 0.08, phase) * smooth(1.0, 0.92, phase);
        const double m = 0.5 + 0.5 * n.fbm(x / w * 2, y / h * 16, 4);
        col = Rgb::hex(0x5A4E3C).mix(Rgb::hex(0xE4D6B4), light * (0.55 + 0.45 * groove))
                  .scaled(0.85 + 0.25 * m);
    });
}

void ScenePainter::header(Canvas& c, uint32_t seed) {
    // The caption band repeats this tile both ways and squeezes it sideways to the
    // band's height, so it wraps on all four edges: brushed dark iron, a joint at the
    // tile's left edge and one rivet in the middle.
    Noise n(seed, 4);
    const double w = c.width(), h = c.height();
    c.shade([&](int x, int y, Rgb& col, double&) {
        // Both coordinates cover 0 to 4, one full period of the noise, which is what lets the tile
        // join itself on all sides.
        const double brushed = n.fbm(static_cast<float>(x / w * 4), static_cast<float>(y / h * 4), 4);
        col = Rgb::hex(0x2A2C31).mix(Rgb::hex(0x4E525A), 0.5 + 0.6 * brushed);
        if (x == 0) {
            col = Rgb::hex(0x101114);
        } else if (x == 1) {
            col = Rgb::hex(0x6A6E76);
        }
    });
    cairo_t* cr = c.cr();
    const double r = std::min(w, h) * 0.14;
    // The shadow disc is set off to the right and down and painted first, so the rivet leaves only
    // a crescent of it in view.
    cairo_arc(cr, w / 2 + r * 0.2, h / 2 + r * 0.3, r, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2 - r * 0.3, h / 2 - r * 0.3, r * 0.1, w / 2, h / 2, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.95, 0.8);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.35, 0.28, 0.15);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Stretches a finished picture to the box at (x, y) with size w by h. The surface from lookup_ is
// only borrowed: it is not destroyed here.
void ScenePainter::drawPicture(Canvas& c, const std::string& key, double x, double y, double w,
                               double h, bool hexClip) {
    cairo_surface_t* pic = lookup_(key);
    if (!pic) {
        throw std::runtime_error("help page needs " + key + " drawn before it in the manifest");
    }
    cairo_t* cr = c.cr();
    cairo_save(cr);
    if (hexClip) {
        // The hexagon is given in page coordinates, so the clip has to be set before the translate
        // and scale below. The restore at the end removes it again.
        hexPath(cr, x, y, w);
        cairo_clip(cr);
    }
    cairo_translate(cr, x, y);
    // After the translate this maps the picture's own pixels onto the box, so the surface can be
    // set at 0, 0. The sides scale separately, so the shape is kept only if the caller passes
    // matching w and h.
    cairo_scale(cr, w / cairo_image_surface_get_width(pic), h / cairo_image_surface_get_height(pic));
    cairo_set_source_surface(cr, pic, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void ScenePainter::help(Canvas& c, const ManifestEntry& e, uint32_t seed) {
    Backdrop::paint(c, e.option("bg", "stone"), seed);
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const std::string kind = e.option("kind");
    if (kind == "cells") {
        // cells=<surface>[:<picture>],... laid out as rows of the map's hex grid.
        const auto cells = split(e.option("cells"), ',');
        const int cols = static_cast<int>(e.number("cols", 5));
        // Rounds up to whole rows: 7 cells in 5 columns give (7 + 4) / 5 = 2. cols must be at
        // least 1.
        const int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
        // Rows overlap, each starting 0.775 of a cell below the last, so rows take 0.775 * rows +
        // 0.225 cell heights: 1 for one row, 1.775 for two. The 0.5 leaves room for the shifted
        // rows, and 0.92 for a margin.
        const double s = std::min(w / (cols + 0.5), h / (rows * 0.775 + 0.225)) * 0.92;
        const double ox = (w - s * (cols + (rows > 1 ? 0.5 : 0))) / 2;
        const double oy = (h - s * (rows * 0.775 + 0.225)) / 2;
        for (size_t i = 0; i < cells.size(); ++i) {
            const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
            // Odd rows move half a cell to the right, which fits the slanted edges of neighbouring
            // rows into each other.
            const double x = ox + col * s + (row % 2 ? s / 2 : 0), y = oy + row * s * 0.775;
            const auto parts = split(cells[i], ':');
            // The first name is a ground and gets the Surface/ prefix; the names after it are full
            // keys and are painted over it in the order given.
            drawPicture(c, "Surface/" + parts[0], x, y, s, s, true);
            for (size_t p = 1; p < parts.size(); ++p) {
                drawPicture(c, parts[p], x, y, s, s, true);
            }
            // The border is stroked after the pictures, so it covers the edges left by the clip.
            hexPath(cr, x, y, s);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    } else if (kind == "row") {
        // pictures=a,b,>,c: a row of pictures at their own shape, ">" an arrow between them.
        const auto items = split(e.option("pictures"), ',');
        std::vector<double> aspect;
        for (const auto& item : items) {
            cairo_surface_t* pic = item == ">" ? nullptr : lookup_(item);
            // A picture that cannot be found counts as square here; drawPicture below then throws
            // and names it.
            aspect.push_back(pic ? static_cast<double>(cairo_image_surface_get_width(pic)) /
                                       cairo_image_surface_get_height(pic)
                                 : 1.0);
        }
        // The row starts with 0.3 of a picture height to spare, which becomes a margin of 0.15 on
        // each side when the width sets the scale. Three square items on 660x400 make 3.3 units, s
        // = min(288, 200) = 200 and a start at x = 30.
        double units = 0.3;
        for (double a : aspect) {
            units += a;
        }
        const double s = std::min(h * 0.72, w / units);
        double x = (w - s * (units - 0.3)) / 2;
        for (size_t i = 0; i < items.size(); ++i) {
            const double iw = s * aspect[i];
            if (items[i] == ">") {
                // The arrow is a triangle within its own square slot, with free space left before
                // and after it.
                cairo_move_to(cr, x + s * 0.2, h / 2 - s * 0.15);
                cairo_line_to(cr, x + s * 0.75, h / 2);
                cairo_line_to(cr, x + s * 0.2, h / 2 + s * 0.15);
                cairo_close_path(cr);
                cairo_set_source_rgba(cr, 0.9, 0.82, 0.6, 0.9);
                cairo_fill(cr);
            } else {
                drawPicture(c, items[i], x, (h - s) / 2, iw, s, false);
            }
            x += iw;
        }
    } else {
        throw std::runtime_error("unknown help layout \"" + kind + "\"");
    }
    // The frame is painted after the vignette, so the dark rim does not dull it.
    vignette(c, 0.5);
    Backdrop::frame(c, e.option("frame", "iron"));
}

}  // namespace vaelgrim
