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

constexpr double kPi = std::numbers::pi;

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
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.35, w / 2,
                                                     h / 2, std::hypot(w, h) * 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, strength);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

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
        col = v < 0.45 ? t.mix(m, v / 0.45) : m.mix(hz, std::min(1.0, (v - 0.45) / 0.3));
        const double n = clouds.fbm(x / w * 4, y / h * 8, 5);
        col = col.mix(t.scaled(0.6), smooth(0.05, 0.5, n) * 0.55 * (1 - v));
        col = col.mix(hz.mix(Rgb::hex(0xFFFFFF), 0.2), smooth(0.2, 0.6, -n) * 0.12);
    });
    Rng rng(seed);
    cairo_t* cr = c.cr();
    for (int i = 0; i < stars; ++i) {
        const double x = rng.uniform(0, w), y = rng.uniform(0, h * 0.5);
        const double r = rng.uniform(0.4, 1.4) * h / 1080;
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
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
        const double v = n.fbm(x / w * 3, 0.5f, 6, 0.55f);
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
        silhouette(c, e.option("flyer", "bat"), w * rng.uniform(0.28, 0.5), h * rng.uniform(0.1, 0.4), s,
                   0x0B0810, 0.9, i % 2);
    }
    ridge(c, seed + 1, 0.64, 0.3, 0x2E2140, 0.35, 0x6A4E78);
    ridge(c, seed + 2, 0.72, 0.18, 0x1F1630, 0.3, 0x4A3A5A);
    // The castle on its crag, with candle-lit windows.
    const std::string castle = e.icons.size() > 0 ? e.icons[0] : "castle";
    const double cs = h * 0.46, cx = w * 0.63, cy = h * 0.25;
    Backdrop::glow(c, cx + cs / 2, cy + cs * 0.6, cs * 0.8, Rgb::hex(0x8A3A6A), 0.25);
    // The crag the castle stands on.
    const double base = cy + cs * 0.86;
    cairo_move_to(cr, cx - cs * 0.9, h * 0.86);
    cairo_curve_to(cr, cx - cs * 0.4, h * 0.8, cx - cs * 0.1, base + cs * 0.08, cx + cs * 0.12, base);
    cairo_line_to(cr, cx + cs * 0.88, base);
    cairo_curve_to(cr, cx + cs * 1.1, base + cs * 0.08, cx + cs * 1.4, h * 0.8, cx + cs * 1.9, h * 0.86);
    cairo_close_path(cr);
    Rgb::hex(0x0E0A14).use(cr);
    cairo_fill(cr);
    AlphaMap keep = iconAt(c, castle, cx, cy, cs);
    GlyphPainter::paintMask(cr, keep, Rgb::hex(0x0E0A14), 1.0);
    for (int i = 0; i < 60; ++i) {
        const int x = static_cast<int>(rng.uniform(cx + cs * 0.1, cx + cs * 0.9));
        const int y = static_cast<int>(rng.uniform(cy + cs * 0.1, cy + cs * 0.8));
        // Only where the wall is solid all around, so windows never float in the sky.
        if (keep.at(x, y) > 0.99f && keep.at(x - 8, y) > 0.99f && keep.at(x + 8, y) > 0.99f &&
            keep.at(x, y - 10) > 0.99f && keep.at(x, y + 10) > 0.99f) {
            Backdrop::glow(c, x, y, h * 0.012, Rgb::hex(0xFFB040), 0.6);
            cairo_rectangle(cr, x - h * 0.0022, y - h * 0.004, h * 0.0044, h * 0.008);
            cairo_set_source_rgba(cr, 1.0, 0.85, 0.45, 0.95);
            cairo_fill(cr);
        }
    }
    ridge(c, seed + 3, 0.8, 0.08, 0x120C1A, 0.45, 0x8A7A98);
    // Graveyard and dead trees in the foreground.
    const std::vector<std::string> graves =
        e.icons.size() > 1 ? std::vector<std::string>(e.icons.begin() + 1, e.icons.end())
                           : std::vector<std::string>{"tombstone"};
    for (int i = 0; i < 9; ++i) {
        const double s = h * rng.uniform(0.07, 0.12);
        const double x = rng.uniform(w * 0.28, w * 0.95);
        const double y = h * rng.uniform(0.8, 0.9) - s;
        silhouette(c, graves[static_cast<size_t>(i) % graves.size()], x, y, s, 0x0A070E, 1.0, i % 2);
    }
    silhouette(c, e.option("tree", "dead-tree"), -h * 0.08, h * 0.45, h * 0.6, 0x08060B, 1.0);
    silhouette(c, e.option("tree", "dead-tree"), w - h * 0.4, h * 0.52, h * 0.5, 0x08060B, 1.0, true);
    // Pale ground mist, thickest at the lower left where the version label sits.
    Noise mist(seed + 8, 4);
    Canvas fog(c.width(), c.height());
    fog.shade([&](int x, int y, Rgb& col, double& a) {
        const double v = y / h, u = x / w;
        const double n = mist.fbm(static_cast<float>(u * 5), static_cast<float>(v * 10), 5);
        const double band = smooth(0.72, 1.0, v) * (0.55 + 0.45 * smooth(0.6, 0.0, u));
        a = std::clamp(band * (0.75 + 0.5 * n), 0.0, 0.92);
        col = Rgb::hex(0x9A90AA).mix(Rgb::hex(0xD8D2E0), smooth(0.85, 1.0, v));
    });
    cairo_set_source_surface(cr, fog.surface(), 0, 0);
    cairo_paint(cr);
    vignette(c, 0.55);
}

void ScenePainter::ending(Canvas& c, const ManifestEntry& e, uint32_t seed, bool victory) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    if (victory) {
        sky(c, seed, 0x1A0E24, 0x7A3A3A, 0xE8A050, 120);
        Backdrop::glow(c, w / 2, h * 0.62, h * 0.9, Rgb::hex(0xFFD27A), 0.55);
        // Rays of the rising sun.
        for (int i = 0; i < 18; ++i) {
            const double a = kPi + i * kPi / 17;
            cairo_move_to(cr, w / 2, h * 0.62);
            cairo_line_to(cr, w / 2 + std::cos(a - 0.03) * w, h * 0.62 + std::sin(a - 0.03) * w);
            cairo_line_to(cr, w / 2 + std::cos(a + 0.03) * w, h * 0.62 + std::sin(a + 0.03) * w);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 1.0, 0.9, 0.6, 0.07);
            cairo_fill(cr);
        }
        ridge(c, seed + 1, 0.72, 0.12, 0x3A1E24, 0.3, 0xE0906A);
        ridge(c, seed + 2, 0.86, 0.08, 0x1A0C10, 0.2, 0x7A4A4A);
        // The undead host on the hill, weapons raised.
        Rng crowd(seed + 4);
        for (int i = 0; i < 16; ++i) {
            const double s = h * crowd.uniform(0.17, 0.24);
            silhouette(c, e.option("crowd", "skeleton"), w * (0.02 + i * 0.062) + crowd.uniform(-8, 8),
                       h * 0.93 - s, s, 0x120709, 1.0, i % 2);
        }
    } else {
        sky(c, seed, 0x050304, 0x2A0608, 0x6A1010, 60);
        Backdrop::glow(c, w / 2, h * 0.7, h * 0.8, Rgb::hex(0xB01A10), 0.4);
        ridge(c, seed + 1, 0.74, 0.12, 0x1A0606, 0.3, 0x6A1A14);
        if (e.icons.size() > 1) {
            silhouette(c, e.icons[1], w * 0.66, h * 0.36, h * 0.44, 0x0A0304, 1.0);
        }
        ridge(c, seed + 2, 0.88, 0.07, 0x080203, 0.25, 0x4A0A0A);
        // Ash drifting down.
        Rng rng(seed);
        for (int i = 0; i < 260; ++i) {
            cairo_arc(cr, rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.6, 2.2) * h / 720, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 0.7, 0.65, 0.62, rng.uniform(0.15, 0.6));
            cairo_fill(cr);
        }
    }
    if (!e.icons.empty()) {
        const double side = h * 0.5;
        AlphaMap emblem = iconAt(c, e.icons[0], (w - side) / 2, h * 0.16, side);
        GlyphLook look;
        look.glow = victory ? 0.6 : 0.45;
        look.glowSize = 0.12;
        GlyphPainter::paint(cr, emblem, Palette::tone(e.option("tone", victory ? "gold" : "ash")), side, look, seed);
    }
    vignette(c, 0.65);
}

void ScenePainter::logo(Canvas& c, const ManifestEntry& e) {
    const double w = c.width(), h = c.height();
    const std::string text = e.option("text", "VAELGRIM");
    // Letters into a mask, then dressed like every other glyph.
    Canvas letters(c.width(), c.height());
    cairo_t* lc = letters.cr();
    PangoLayout* layout = pango_cairo_create_layout(lc);
    PangoFontDescription* font = pango_font_description_from_string(e.option("font", "DejaVu Serif Bold").c_str());
    pango_font_description_set_absolute_size(font, h * 0.56 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    const double sx = std::min(1.0, (w * 0.9) / ink.width);
    cairo_save(lc);
    cairo_translate(lc, (w - ink.width * sx) / 2 - ink.x * sx, h * 0.4 - (ink.y + ink.height / 2.0));
    cairo_scale(lc, sx, 1.0);
    pango_cairo_layout_path(lc, layout);
    cairo_restore(lc);
    cairo_set_source_rgb(lc, 1, 1, 1);
    cairo_fill(lc);
    const double baseline = h * 0.4 + ink.height / 2.0;
    pango_font_description_free(font);
    g_object_unref(layout);
    // A blade-like rule under the name with a blood-red gem in its middle.
    const double ry = baseline + h * 0.1;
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
    GlyphPainter::paint(c.cr(), mask, tone, h, look, 7);
    AlphaMap gem(c.width(), c.height());
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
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
        const double d = rng.uniform(r0 * 1.05, std::max(r0 * 1.05, std::min(w, h) * 0.4 - r));
        drops.push_back({w / 2 + std::cos(a) * d, h / 2 + std::sin(a) * d, r});
    }
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const double dx = x - w / 2, dy = y - h / 2;
            const double ang = std::atan2(dy, dx);
            const double rr = r0 * (1 + 0.35 * n.fbm(static_cast<float>(std::cos(ang) * 2 + 3),
                                                     static_cast<float>(std::sin(ang) * 2 + 3), 4));
            double v = std::clamp((rr - std::hypot(dx, dy)) / 2.0, 0.0, 1.0);
            for (const Drop& d : drops) {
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
        const double wobble = n.at(static_cast<float>(ang * 12), 0.5f);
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
        cairo_arc(cr, w / 2 + std::cos(a) * d, h / 2 + std::sin(a) * d, rng.uniform(1, 3.5) * r / 256, 0, 2 * kPi);
        tone.light.use(cr, rng.uniform(0.5, 1.0));
        cairo_fill(cr);
    }
    if (!e.icons.empty()) {
        AlphaMap m = iconAt(c, e.icons[0], w * 0.3, h * 0.3, w * 0.4);
        GlyphPainter::paintMask(cr, m.blurred(2), tone.light, 0.35);
    }
}

void ScenePainter::pillar(Canvas& c, uint32_t seed) {
    // A carved column of stacked vertebrae: the info window's side posts.
    Noise n(seed, 8);
    const double w = c.width(), h = c.height();
    const double seg = w * 0.55;
    c.shade([&](int x, int y, Rgb& col, double& a) {
        const double u = (x - w / 2) / (w / 2);
        const double phase = std::fmod(y, seg) / seg;
        const double waist = 0.82 + 0.18 * std::cos(phase * 2 * kPi);
        const double edge = std::fabs(u) / waist;
        a = smooth(1.0, 0.94, edge);
        const double round = std::sqrt(std::max(0.0, 1 - edge * edge));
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

void ScenePainter::drawPicture(Canvas& c, const std::string& key, double x, double y, double w,
                               double h, bool hexClip) {
    cairo_surface_t* pic = lookup_(key);
    if (!pic) {
        throw std::runtime_error("help page needs " + key + " drawn before it in the manifest");
    }
    cairo_t* cr = c.cr();
    cairo_save(cr);
    if (hexClip) {
        hexPath(cr, x, y, w);
        cairo_clip(cr);
    }
    cairo_translate(cr, x, y);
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
        const int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
        const double s = std::min(w / (cols + 0.5), h / (rows * 0.775 + 0.225)) * 0.92;
        const double ox = (w - s * (cols + (rows > 1 ? 0.5 : 0))) / 2;
        const double oy = (h - s * (rows * 0.775 + 0.225)) / 2;
        for (size_t i = 0; i < cells.size(); ++i) {
            const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
            const double x = ox + col * s + (row % 2 ? s / 2 : 0), y = oy + row * s * 0.775;
            const auto parts = split(cells[i], ':');
            drawPicture(c, "Surface/" + parts[0], x, y, s, s, true);
            for (size_t p = 1; p < parts.size(); ++p) {
                drawPicture(c, parts[p], x, y, s, s, true);
            }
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
            aspect.push_back(pic ? static_cast<double>(cairo_image_surface_get_width(pic)) /
                                       cairo_image_surface_get_height(pic)
                                 : 1.0);
        }
        double units = 0.3;
        for (double a : aspect) {
            units += a;
        }
        const double s = std::min(h * 0.72, w / units);
        double x = (w - s * (units - 0.3)) / 2;
        for (size_t i = 0; i < items.size(); ++i) {
            const double iw = s * aspect[i];
            if (items[i] == ">") {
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
    vignette(c, 0.5);
    Backdrop::frame(c, e.option("frame", "iron"));
}

}  // namespace vaelgrim
