/*
 * Colours a bevel by looking up each pixel's relief in a 256-entry table made from the gradient
 * stops. The table is built in the constructor and again in setStops, and apply only reads it, so
 * stops_ must not change without a buildTable call. The relief itself comes from paintRelief in
 * the base class.
 */
#include "platform/display/GradientBevelFilter.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

GradientBevelFilter::GradientBevelFilter(double distance, double angle, std::vector<GradientStop> stops,
                                         double blurX, double blurY, double strength, int quality,
                                         BevelType type, bool knockout)
    : BevelFilterBase(distance, angle, blurX, blurY, strength, quality, type, knockout),
      stops_(std::move(stops)) {
    buildTable();
}

void GradientBevelFilter::setStops(std::vector<GradientStop> v) {
    stops_ = std::move(v);
    buildTable();
    changed();
}

void GradientBevelFilter::buildTable() {
    std::vector<GradientStop> s = stops_;
    // Stops may come in any order; a stable sort keeps equal ratios as given, which makes a hard
    // colour step between them.
    std::stable_sort(s.begin(), s.end(), [](auto& a, auto& b) { return a.ratio < b.ratio; });
    auto rgba = [](const GradientStop& g) {
        return Rgba{((g.color >> 16) & 0xFF) / 255.0f, ((g.color >> 8) & 0xFF) / 255.0f,
                    (g.color & 0xFF) / 255.0f, float(std::clamp(g.alpha, 0.0, 1.0))};
    };
    for (int i = 0; i < 256; ++i) {
        if (s.empty()) {
            table_[i] = {};
            continue;
        }
        if (i <= s.front().ratio) {
            table_[i] = rgba(s.front());
            continue;
        }
        if (i >= s.back().ratio) {
            table_[i] = rgba(s.back());
            continue;
        }
        size_t k = 1;
        while (k < s.size() && s[k].ratio < i)
            ++k;
        const auto &lo = s[k - 1], &hi = s[k];
        // Here lo.ratio < i <= hi.ratio: with stops at 0 and 128, i = 64 gives t = 0.5.
        float t = hi.ratio > lo.ratio ? float((i - lo.ratio) / (hi.ratio - lo.ratio)) : 0;
        Rgba a = rgba(lo), b = rgba(hi);
        table_[i] = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                     a.a + (b.a - a.a) * t};
    }
}

void GradientBevelFilter::apply(cairo_surface_t* surface, double scale) const {
    paintRelief(surface, scale, [&](float relief, float mask, float& r, float& g, float& b, float& a) {
        // Ratio 0 on the side turned away from the light, 255 facing it, 128 flat.
        int index = std::clamp(int(std::lround(127.5f + relief * 127.5f)), 0, 255);
        // A relief of 0.5 gives 191.25 and so entry 191; mask scales only the alpha.
        const Rgba& c = table_[index];
        r = c.r, g = c.g, b = c.b, a = c.a * mask;
    });
}

} // namespace vaelgrim
