#include "platform/display/BevelFilter.h"

#include "platform/display/FilterPixels.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

FilterMargins BevelFilter::margins(double scale) const {
    return FilterPixels::bevelMargins(type_, distance_, blurX_, blurY_, quality_, scale);
}

void BevelFilter::apply(cairo_surface_t* surface, double scale) const {
    FilterPixels::Plane source = FilterPixels::alpha(surface);
    FilterPixels::Plane relief = FilterPixels::relief(source, distance_ * scale, angle_, blurX_ * scale,
                                                      blurY_ * scale, quality_, strength_);
    auto rgb = [](uint32_t c, int shift) { return ((c >> shift) & 0xFF) / 255.0f; };
    float ha = float(std::clamp(highlightAlpha_, 0.0, 1.0)), sa = float(std::clamp(shadowAlpha_, 0.0, 1.0));
    auto mode = FilterPixels::bevelMode(type_, knockout_);
    FilterPixels::composite(surface, mode, [&](int x, int y) {
        size_t i = size_t(y) * source.width + x;
        float v = relief.v[i];
        float mask = FilterPixels::bevelMask(type_, source.v[i]);
        uint32_t c = v >= 0 ? highlightColor_ : shadowColor_;
        float a = (v >= 0 ? ha : sa) * std::abs(v) * mask;
        return FilterPixels::Effect{rgb(c, 16), rgb(c, 8), rgb(c, 0), a};
    });
}

} // namespace vaelgrim
