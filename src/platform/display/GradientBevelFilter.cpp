#include "platform/display/GradientBevelFilter.h"

#include "platform/display/FilterPixels.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

GradientBevelFilter::GradientBevelFilter(double distance, double angle, std::vector<GradientStop> stops,
                                         double blurX, double blurY, double strength, int quality,
                                         BevelType type, bool knockout)
    : distance_(distance), angle_(angle), stops_(std::move(stops)), blurX_(blurX), blurY_(blurY),
      strength_(strength), quality_(quality), type_(type), knockout_(knockout) {
    buildTable();
}

void GradientBevelFilter::setStops(std::vector<GradientStop> v) {
    stops_ = std::move(v);
    buildTable();
    changed();
}

void GradientBevelFilter::buildTable() {
    std::vector<GradientStop> s = stops_;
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
        float t = hi.ratio > lo.ratio ? float((i - lo.ratio) / (hi.ratio - lo.ratio)) : 0;
        Rgba a = rgba(lo), b = rgba(hi);
        table_[i] = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                     a.a + (b.a - a.a) * t};
    }
}

FilterMargins GradientBevelFilter::margins(double scale) const {
    return FilterPixels::bevelMargins(type_, distance_, blurX_, blurY_, quality_, scale);
}

void GradientBevelFilter::apply(cairo_surface_t* surface, double scale) const {
    FilterPixels::Plane source = FilterPixels::alpha(surface);
    FilterPixels::Plane relief = FilterPixels::relief(source, distance_ * scale, angle_, blurX_ * scale,
                                                      blurY_ * scale, quality_, strength_);
    auto mode = FilterPixels::bevelMode(type_, knockout_);
    FilterPixels::composite(surface, mode, [&](int x, int y) {
        size_t i = size_t(y) * source.width + x;
        int index = std::clamp(int(std::lround(127.5f + relief.v[i] * 127.5f)), 0, 255);
        float mask = FilterPixels::bevelMask(type_, source.v[i]);
        const Rgba& c = table_[index];
        return FilterPixels::Effect{c.r, c.g, c.b, c.a * mask};
    });
}

} // namespace vaelgrim
