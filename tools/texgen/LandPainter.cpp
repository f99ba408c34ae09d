#include "LandPainter.h"

#include "Noise.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace vaelgrim {

namespace {

constexpr double kPi = std::numbers::pi;

constexpr double kRowStep = 0.775;  // rows of cells lie this share of a cell apart
constexpr double kSlant = 0.225;    // the slanted edges end this far down the square

// Runs `draw` at (x, y) and at every repeat of it that reaches into the picture, so
// marks crossing an edge come back in where the neighbouring cell goes on.
template <typename F>
void wrapped(const Canvas& c, const LandPainter::Lattice& l, double x, double y, double reach, F draw) {
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            const auto [ox, oy] = l.offset(c, i, j);
            const double px = x + ox, py = y + oy;
            if (px + reach < 0 || py + reach < 0 || px - reach > c.width() || py - reach > c.height()) {
                continue;
            }
            draw(px, py);
        }
    }
}

// Shades a land from a function of its lattice coordinates. In the picture's top
// corners, outside the cell's hexagon and so never shown on the map, the ground fades
// into what lies one picture further down: the battlefield tiles the picture as a
// rectangle, and its rows then meet too.
template <typename F>
void shadeLand(Canvas& c, const LandPainter::Lattice& l, F ground) {
    c.shade([&](int x, int y, Rgb& col, double&) {
        const auto [u, v] = l.at(c, x, y);
        col = ground(u, v);
        if (!l.hex) {
            return;
        }
        const double pu = (x + 0.5) / c.width(), pv = (y + 0.5) / c.height();
        const double edge = kSlant * std::fabs(1 - 2 * pu);  // the slanted edge's height here
        if (pv >= edge) {
            return;
        }
        const auto [u2, v2] = l.at(c, x, y + c.height());
        col = col.mix(ground(u2, v2), smooth(0, 1, 1 - pv / edge));
    });
}

// A place for a mark of the given reach that keeps it off the cell's edges, where a
// neighbour of another land would cut it.
std::pair<double, double> placeInside(const Canvas& c, const LandPainter::Lattice& l, Rng& rng, double reach) {
    double x = 0, y = 0;
    for (int tries = 0; tries < 200; ++tries) {
        x = rng.uniform(0, c.width());
        y = rng.uniform(0, c.height());
        if (l.inside(c, x, y, reach)) {
            break;
        }
    }
    return {x, y};
}

// The picture's corners outside the hexagon never show on the map, only on the
// battlefield, which tiles the picture as a rectangle. Marks there (a share of those
// inside, for the corners' share of the area) keep its ground alike everywhere; they
// repeat on the square and stay clear of the hexagon.
const LandPainter::Lattice kSquare{false};

int cornerMarks(const LandPainter::Lattice& l, int inside) {
    return l.hex ? static_cast<int>(std::lround(inside * kSlant / (1 - kSlant))) : 0;
}

std::pair<double, double> placeInCorner(const Canvas& c, const LandPainter::Lattice& l, Rng& rng, double reach) {
    double x = 0, y = 0;
    for (int tries = 0; tries < 400; ++tries) {
        x = rng.uniform(0, c.width());
        y = rng.uniform(0, c.height());
        bool clear = true;
        for (int j = -1; j <= 1 && clear; ++j) {
            for (int i = -1; i <= 1 && clear; ++i) {
                clear = l.outside(c, x + i * c.width(), y + j * c.height(), reach);
            }
        }
        if (clear) {
            break;
        }
    }
    return {x, y};
}

void blades(Canvas& c, const LandPainter::Lattice& lat, Rng& rng, int count, Rgb dark, Rgb light, double len, double alpha) {
    cairo_t* cr = c.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < count; ++i) {
        const double x = rng.uniform(0, c.width());
        const double y = rng.uniform(0, c.height());
        const double l = len * rng.uniform(0.5, 1.2);
        const double a = -kPi / 2 + rng.uniform(-0.6, 0.6);
        const double bend = rng.uniform(-0.3, 0.3);
        const Rgb col = dark.mix(light, rng.uniform(0, 1));
        const double width = rng.uniform(0.7, 1.5);
        wrapped(c, lat, x, y, l, [&](double px, double py) {
            cairo_move_to(cr, px, py);
            cairo_curve_to(cr, px + std::cos(a) * l * 0.5, py + std::sin(a) * l * 0.5,
                           px + std::cos(a + bend) * l * 0.8, py + std::sin(a + bend) * l * 0.8,
                           px + std::cos(a + bend * 2) * l, py + std::sin(a + bend * 2) * l);
            col.use(cr, alpha);
            cairo_set_line_width(cr, width);
            cairo_stroke(cr);
        });
    }
}

void pebbles(Canvas& c, const LandPainter::Lattice& l, Rng& rng, int count, Rgb base, double rmin, double rmax,
             double alpha) {
    cairo_t* cr = c.cr();
    const int corners = cornerMarks(l, count);
    for (int i = 0; i < count + corners; ++i) {
        const double r = rng.uniform(rmin, rmax);
        const bool corner = i >= count;
        const auto [x, y] = corner ? placeInCorner(c, l, rng, r * 1.6) : placeInside(c, l, rng, r * 1.6);
        const double squash = rng.uniform(0.55, 0.9);
        const Rgb col = base.scaled(rng.uniform(0.75, 1.2));
        wrapped(c, corner ? kSquare : l, x, y, r * 2, [&](double px, double py) {
            cairo_save(cr);
            cairo_translate(cr, px + r * 0.25, py + r * 0.3);
            cairo_scale(cr, 1.0, squash);
            cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
            cairo_restore(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, alpha * 0.45);
            cairo_fill(cr);
            cairo_save(cr);
            cairo_translate(cr, px, py);
            cairo_scale(cr, 1.0, squash);
            cairo_pattern_t* g = cairo_pattern_create_radial(-r * 0.3, -r * 0.4, r * 0.1, 0, 0, r);
            const Rgb hi = col.mix(Rgb::hex(0xFFF0D8), 0.35);
            cairo_pattern_add_color_stop_rgba(g, 0, hi.r, hi.g, hi.b, alpha);
            cairo_pattern_add_color_stop_rgba(g, 1, col.r * 0.6, col.g * 0.6, col.b * 0.6, alpha);
            cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            cairo_restore(cr);
        });
    }
}

// Soft round clumps seen from above: tree crowns, bushes, moss cushions.
void crowns(Canvas& c, const LandPainter::Lattice& l, Rng& rng, int count, Rgb dark, Rgb light, double rmin,
            double rmax) {
    cairo_t* cr = c.cr();
    const int corners = cornerMarks(l, count);
    for (int i = 0; i < count + corners; ++i) {
        const double r = rng.uniform(rmin, rmax);
        const bool corner = i >= count;
        const auto [x, y] = corner ? placeInCorner(c, l, rng, r * 1.7) : placeInside(c, l, rng, r * 1.7);
        const Rgb body = dark.mix(light, rng.uniform(0.2, 0.8));
        wrapped(c, corner ? kSquare : l, x, y, r * 1.6, [&](double px, double py) {
            cairo_pattern_t* sh = cairo_pattern_create_radial(px + r * 0.35, py + r * 0.45, 0,
                                                              px + r * 0.35, py + r * 0.45, r * 1.35);
            cairo_pattern_add_color_stop_rgba(sh, 0, 0, 0, 0, 0.55);
            cairo_pattern_add_color_stop_rgba(sh, 1, 0, 0, 0, 0);
            cairo_arc(cr, px + r * 0.35, py + r * 0.45, r * 1.35, 0, 2 * kPi);
            cairo_set_source(cr, sh);
            cairo_fill(cr);
            cairo_pattern_destroy(sh);
            // A crown made of a few lobes reads as foliage rather than a ball.
            for (int lobe = 0; lobe < 5; ++lobe) {
                const double a = lobe * 2 * kPi / 5 + rng.uniform(0, 1);
                const double lx = px + std::cos(a) * r * 0.45;
                const double ly = py + std::sin(a) * r * 0.45;
                const double lr = r * rng.uniform(0.5, 0.7);
                cairo_pattern_t* g =
                    cairo_pattern_create_radial(lx - lr * 0.35, ly - lr * 0.4, lr * 0.1, lx, ly, lr);
                const Rgb hi = body.mix(light, 0.6);
                cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
                cairo_pattern_add_color_stop_rgb(g, 1, body.r * 0.55, body.g * 0.55, body.b * 0.55);
                cairo_arc(cr, lx, ly, lr, 0, 2 * kPi);
                cairo_set_source(cr, g);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
            }
        });
    }
}

}  // namespace

std::pair<float, float> LandPainter::Lattice::at(const Canvas& c, double x, double y) const {
    const double u = x / c.width(), v = y / c.height();
    if (!hex) {
        return {static_cast<float>(u), static_cast<float>(v)};
    }
    // (u, v) = s * (1, 0) + t * (0.5, 0.775): whole steps of s or t land on the same
    // point of a neighbouring cell of the same land.
    const double t = v / kRowStep;
    return {static_cast<float>(u - 0.5 * t), static_cast<float>(t)};
}

std::pair<double, double> LandPainter::Lattice::offset(const Canvas& c, int i, int j) const {
    if (!hex) {
        return {i * c.width(), j * c.height()};
    }
    return {(i + 0.5 * j) * c.width(), j * kRowStep * c.height()};
}

namespace {

// Signed distances of a point to the lines of the cell's slanted edges (positive
// outside the hexagon), and to its vertical sides.
void edgeDistances(const Canvas& c, double x, double y, double slanted[4], double sides[2]) {
    const double w = c.width(), h = c.height();
    // The hexagon's corners clockwise from the top; edges 1 and 4 are the vertical sides.
    const double px[6] = {w / 2, w, w, w / 2, 0, 0};
    const double py[6] = {0, kSlant * h, (1 - kSlant) * h, h, (1 - kSlant) * h, kSlant * h};
    int s = 0, v = 0;
    for (int k = 0; k < 6; ++k) {
        const double ax = px[k], ay = py[k], bx = px[(k + 1) % 6], by = py[(k + 1) % 6];
        const double ex = bx - ax, ey = by - ay;
        const double d = ((x - ax) * ey - (y - ay) * ex) / std::hypot(ex, ey);
        if (k == 1 || k == 4) {
            sides[v++] = d;
        } else {
            slanted[s++] = d;
        }
    }
}

}  // namespace

bool LandPainter::Lattice::inside(const Canvas& c, double x, double y, double reach) const {
    if (!hex) {
        return true;
    }
    // Off the slanted edges; the vertical sides may be crossed, the mark goes on in the
    // neighbour beside.
    double slanted[4], sides[2];
    edgeDistances(c, x, y, slanted, sides);
    for (double d : slanted) {
        if (d > -reach) {
            return false;
        }
    }
    return sides[0] < 0 && sides[1] < 0;
}

bool LandPainter::Lattice::outside(const Canvas& c, double x, double y, double reach) const {
    if (!hex) {
        return true;
    }
    // Beyond one edge's line by the reach: then clear of the whole (convex) hexagon.
    double slanted[4], sides[2];
    edgeDistances(c, x, y, slanted, sides);
    return std::max({slanted[0], slanted[1], slanted[2], slanted[3], sides[0], sides[1]}) >= reach;
}

void LandPainter::paint(Canvas& canvas, const std::string& kind, uint32_t seed) {
    Lattice l;
    if (kind == "meadow") {
        meadow(canvas, l, seed);
    } else if (kind == "forest") {
        forest(canvas, l, seed);
    } else if (kind == "demon") {
        demon(canvas, l, seed, false);
    } else if (kind == "summon") {
        demon(canvas, l, seed, true);
    } else if (kind == "realm") {
        realm(canvas, l, seed);
    } else if (kind == "snow") {
        snow(canvas, l, seed);
    } else if (kind == "swamp") {
        swamp(canvas, l, seed);
    } else if (kind == "steppe") {
        steppe(canvas, l, seed);
    } else if (kind == "hills") {
        hills(canvas, l, seed);
    } else if (kind == "fog") {
        fog(canvas, l, seed);
    } else if (kind == "table") {
        table(canvas, seed);
    } else if (kind == "parchment") {
        parchment(canvas, seed);
    } else {
        throw std::runtime_error("unknown land \"" + kind + "\"");
    }
}

void LandPainter::meadow(Canvas& c, const Lattice& l, uint32_t seed) {
    Noise n(seed, 4);
    Noise patches(seed + 7, 3);
    const double s = c.width();
    const Rgb lo = Rgb::hex(0x2B3F1D), hi = Rgb::hex(0x5D7733), dry = Rgb::hex(0x7D7440);
    shadeLand(c, l, [&](float u, float v) {
        Rgb col;
        const double m = 0.5 + 0.5 * n.fbm(u * 4, v * 4, 5, 0.55f);
        const double d = smooth(0.15, 0.55, patches.fbm(u * 3, v * 3, 3));
        col = lo.mix(hi, m).mix(dry, d * 0.55);
        return col;
    });
    Rng rng(seed);
    blades(c, l, rng, static_cast<int>(s * s / 28), Rgb::hex(0x1E2E14), Rgb::hex(0x8FA653), s / 40, 0.55);
    pebbles(c, l, rng, 6, Rgb::hex(0x8A8270), 1.5, 3.5, 0.8);
    // Tiny pale flowers among the grass.
    cairo_t* cr = c.cr();
    for (int i = 0; i < 40; ++i) {
        const double x = rng.uniform(0, s), y = rng.uniform(0, s);
        const Rgb f = rng.uniform() < 0.5 ? Rgb::hex(0xD8CFA0) : Rgb::hex(0xB08AC8);
        wrapped(c, l, x, y, 3, [&](double px, double py) {
            cairo_arc(cr, px, py, s / 300 + 0.6, 0, 2 * kPi);
            f.use(cr, 0.75);
            cairo_fill(cr);
        });
    }
}

void LandPainter::forest(Canvas& c, const Lattice& l, uint32_t seed) {
    Noise n(seed, 4);
    const double s = c.width();
    shadeLand(c, l, [&](float u, float v) {
        Rgb col;
        const double m = 0.5 + 0.5 * n.fbm(u * 4, v * 4, 5);
        col = Rgb::hex(0x10200F).mix(Rgb::hex(0x2C4420), m);
        return col;
    });
    Rng rng(seed);
    blades(c, l, rng, static_cast<int>(s * s / 90), Rgb::hex(0x0C160A), Rgb::hex(0x4E6A30), s / 50, 0.5);
    // Many small, low-contrast crowns: the battlefield tiles this at full size under
    // 30-pixel fighters, who must still stand out.
    crowns(c, l, rng, 60, Rgb::hex(0x163219), Rgb::hex(0x4A7232), s * 0.035, s * 0.065);
    crowns(c, l, rng, 24, Rgb::hex(0x12291A), Rgb::hex(0x3A5F30), s * 0.025, s * 0.045);
}

void LandPainter::demon(Canvas& c, const Lattice& l, uint32_t seed, bool bright) {
    Noise n(seed, 4);
    Noise cracks(seed + 3, 3);
    const double s = c.width();
    shadeLand(c, l, [&](float u, float v) {
        Rgb col;
        const double m = 0.5 + 0.5 * n.fbm(u * 4, v * 4, 5);
        col = Rgb::hex(0x140807).mix(Rgb::hex(0x43201A), m);
        const double r = cracks.ridged(u * 3, v * 3, 3);
        const double lava = std::pow(smooth(bright ? 0.72 : 0.8, 0.98, r), 1.5);
        const double glow = smooth(0.6, 0.95, r) * (bright ? 0.55 : 0.35);
        col = col.mix(Rgb::hex(0x9A1A0A), glow).mix(Rgb::hex(0xFF8A2A), lava);
        if (lava > 0.7) {
            col = col.mix(Rgb::hex(0xFFE08A), (lava - 0.7) / 0.3 * 0.7);
        }
        return col;
    });
    Rng rng(seed);
    pebbles(c, l, rng, 14, Rgb::hex(0x2A1614), 2, 5, 0.85);
    if (bright) {
        // Summoning hexes carry a faint burning rune ring.
        cairo_t* cr = c.cr();
        cairo_set_line_width(cr, s * 0.012);
        cairo_arc(cr, s / 2, s / 2, s * 0.33, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1.0, 0.45, 0.1, 0.55);
        cairo_stroke(cr);
        for (int i = 0; i < 5; ++i) {
            const double a = -kPi / 2 + i * 4 * kPi / 5;
            const double x = s / 2 + std::cos(a) * s * 0.33, y = s / 2 + std::sin(a) * s * 0.33;
            i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1.0, 0.6, 0.2, 0.45);
        cairo_stroke(cr);
    }
}

void LandPainter::realm(Canvas& c, const Lattice& l, uint32_t seed) {
    Noise n(seed, 4);
    Noise veins(seed + 11, 2);
    const double s = c.width();
    shadeLand(c, l, [&](float u, float v) {
        Rgb col;
        const double m = 0.5 + 0.5 * n.fbm(u * 4, v * 4, 5);
        // A deep violet, warmer and more saturated than the grey fog beside it.
        col = Rgb::hex(0x1C0E26).mix(Rgb::hex(0x3C2450), m);
        const double r = veins.ridged(u * 2, v * 2, 3);
        col = col.mix(Rgb::hex(0x54D88A), smooth(0.86, 0.99, r) * 0.6);
        col = col.mix(Rgb::hex(0x8A4AB0), smooth(0.6, 0.85, r) * 0.3);
        return col;
    });
    Rng rng(seed);
    blades(c, l, rng, static_cast<int>(s * s / 160), Rgb::hex(0x1A0C24), Rgb::hex(0x7A5A90), s / 45, 0.45);
    pebbles(c, l, rng, 16, Rgb::hex(0x6E5880), 1.5, 4.5, 0.8);
    // Scattered bone shards: the dead walk this land.
    cairo_t* cr = c.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 6; ++i) {
        const double a = rng.uniform(0, kPi), len = s * rng.uniform(0.015, 0.025);
        const double knob = s / 150;
        const auto [x, y] = placeInside(c, l, rng, len + knob * 2);
        wrapped(c, l, x, y, len + knob * 2, [&](double px, double py) {
            const double ax = px - std::cos(a) * len, ay = py - std::sin(a) * len;
            const double bx = px + std::cos(a) * len, by = py + std::sin(a) * len;
            cairo_move_to(cr, ax, ay);
            cairo_line_to(cr, bx, by);
            cairo_set_line_width(cr, s / 130);
            cairo_set_source_rgba(cr, 0.8, 0.76, 0.66, 0.6);
            cairo_stroke(cr);
            for (double e : {-1.0, 1.0}) {
                const double ex = e < 0 ? ax : bx, ey = e < 0 ? ay : by;
                const double nx = -std::sin(a) * knob * 0.7, ny = std::cos(a) * knob * 0.7;
                cairo_new_sub_path(cr);
                cairo_arc(cr, ex + nx, ey + ny, knob, 0, 2 * kPi);
                cairo_new_sub_path(cr);
                cairo_arc(cr, ex - nx, ey - ny, knob, 0, 2 * kPi);
                cairo_fill(cr);
            }
        });
    }
}

void LandPainter::snow(Canvas& c, const Lattice& l, uint32_t seed) {
    Noise n(seed, 4);
    Noise drift(seed + 5, 2);
    const double s = c.width();
    shadeLand(c, l, [&](float u, float v) {
        Rgb col;
        const double m = 0.5 + 0.5 * n.fbm(u * 4, v * 4, 5);
        const double d = 0.5 + 0.5 * drift.fbm(u * 2, v * 2, 3);
        col = Rgb::hex(0x6F7C8E).mix(Rgb::hex(0xC9D3DE), m * 0.7 + d * 0.3);
        return col;
    });
    Rng rng(seed);
    pebbles(c, l, rng, 10, Rgb::hex(0x55595F), 2, 5, 0.9);
    blades(c, l, rng, static_cast<int>(s * s / 400), Rgb::hex(0x3A3A30), Rgb::hex(0x7A7050), s / 50, 0.6);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 120; ++i) {
        const double x = rng.uniform(0, s), y = rng.uniform(0, s), a = rng.uniform(0.4, 0.9);
        wrapped(c, l, x, y, 1, [&](double px, double py) {
            cairo_arc(cr, px, py, 0.7, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 1, 1, 1, a);
            cairo_fill(cr);
        });
    }
}

void LandPainter::swamp(Canvas& c, const Lattice& l, uint32_t seed) {
    Noise n(seed, 4);
    Noise pools(seed + 9, 3);
    const double s = c.width();
    shadeLand(c, l, [&](float u, float v) {
        Rgb col;
        const double m = 0.5 + 0.5 * n.fbm(u * 4, v * 4, 5);
        col = Rgb::hex(0x252C16).mix(Rgb::hex(0x4D5424), m);
        const double w = smooth(0.1, 0.25, pools.fbm(u * 3, v * 3, 4));
        const Rgb water = Rgb::hex(0x16251F).mix(Rgb::hex(0x2E4A3C), m);
        col = col.mix(water, w);
        col = col.mix(Rgb::hex(0x7A8A4A), (1 - std::fabs(w - 0.5) * 2) * 0.25);
        return col;
    });
    Rng rng(seed);
    blades(c, l, rng, static_cast<int>(s * s / 70), Rgb::hex(0x1A2010), Rgb::hex(0x8A8A48), s / 30, 0.5);
    crowns(c, l, rng, 6, Rgb::hex(0x20301A), Rgb::hex(0x5A6A30), s * 0.025, s * 0.045);
}

void LandPainter::steppe(Canvas& c, const Lattice& l, uint32_t seed) {
    Noise n(seed, 4);
    const double s = c.width();
    shadeLand(c, l, [&](float u, float v) {
        Rgb col;
        const double m = 0.5 + 0.5 * n.fbm(u * 4, v * 4, 5);
        col = Rgb::hex(0x5A4A2C).mix(Rgb::hex(0x9A8450), m);
        return col;
    });
    Rng rng(seed);
    blades(c, l, rng, static_cast<int>(s * s / 45), Rgb::hex(0x3E3320), Rgb::hex(0xC0A868), s / 35, 0.5);
    pebbles(c, l, rng, 18, Rgb::hex(0x8A7A68), 1.5, 4, 0.8);
}

void LandPainter::hills(Canvas& c, const Lattice& l, uint32_t seed) {
    Noise n(seed, 4);
    Noise rock(seed + 2, 3);
    const double s = c.width();
    shadeLand(c, l, [&](float u, float v) {
        Rgb col;
        const double m = 0.5 + 0.5 * n.fbm(u * 4, v * 4, 5);
        // Shading from the height's slope makes the ground look embossed.
        const double h0 = rock.fbm(u * 3, v * 3, 5);
        const double h1 = rock.fbm(u * 3 + 0.01f, v * 3 + 0.01f, 5);
        const double lit = std::clamp(0.5 + (h0 - h1) * 18, 0.0, 1.0);
        col = Rgb::hex(0x3A3A2E).mix(Rgb::hex(0x75705A), m).mix(Rgb::hex(0xA09A84), lit * 0.35);
        col = col.mix(Rgb::hex(0x1C1C16), (1 - lit) * 0.3);
        return col;
    });
    Rng rng(seed);
    blades(c, l, rng, static_cast<int>(s * s / 120), Rgb::hex(0x2A3018), Rgb::hex(0x6A7A40), s / 45, 0.5);
    pebbles(c, l, rng, 24, Rgb::hex(0x8A8678), 2, 6, 0.9);
}

void LandPainter::fog(Canvas& c, const Lattice& l, uint32_t seed) {
    // Unexplored land: a neutral grey veil with pale drifting wisps, far from the
    // violet of the player's land and the blue-white of the snow.
    Noise n(seed, 4);
    Noise wisps(seed + 1, 2);
    shadeLand(c, l, [&](float u, float v) {
        Rgb col;
        const double m = 0.5 + 0.5 * n.fbm(u * 4, v * 4, 6, 0.6f);
        const double w = smooth(-0.1, 0.55, wisps.fbm(u * 2, v * 2, 4));
        col = Rgb::hex(0x2C2D30).mix(Rgb::hex(0x5E6066), m).mix(Rgb::hex(0xA9ABAF), w * 0.7);
        return col;
    });
}

void LandPainter::table(Canvas& c, uint32_t seed) {
    // Dark oak planks running across, each with its own grain and a joint line.
    Noise grain(seed, 4);
    const double s = c.width();
    const int planks = 4;
    Rng rng(seed);
    double tint[planks];
    for (double& t : tint) {
        t = rng.uniform(0.8, 1.15);
    }
    c.shade([&](int x, int y, Rgb& col, double&) {
        const int p = std::min(planks - 1, static_cast<int>(y / (s / planks)));
        const double local = std::fmod(y, s / planks) / (s / planks);
        const float u = x / s, v = y / s;
        const double g = grain.fbm(u * 4, v * 16 + p * 3, 4);
        const double rings = 0.5 + 0.5 * std::sin((v * 60 + g * 6) * kPi);
        col = Rgb::hex(0x1E130B).mix(Rgb::hex(0x4A2E18), rings * 0.6 + 0.2).scaled(tint[p]);
        col = col.mix(Rgb::hex(0x0A0604), smooth(0.9, 1.0, local) * 0.8 + smooth(0.06, 0.0, local) * 0.5);
    });
}

void LandPainter::parchment(Canvas& c, uint32_t seed) {
    Noise n(seed, 4);
    Noise stains(seed + 4, 2);
    const double s = c.width();
    c.shade([&](int x, int y, Rgb& col, double&) {
        const float u = x / s, v = y / s;
        const double m = 0.5 + 0.5 * n.fbm(u * 4, v * 4, 6, 0.55f);
        const double st = smooth(0.15, 0.45, stains.fbm(u * 2, v * 2, 4));
        // Dark, smoke-stained vellum: the windows write white text on it.
        col = Rgb::hex(0x1E150E).mix(Rgb::hex(0x46331F), m).mix(Rgb::hex(0x120C08), st * 0.45);
    });
}

}  // namespace vaelgrim
