/*
 * Paints a one-colour rim from a blurred copy of the surface's alpha plane, and tells how much
 * room that blur takes outside the shape. The unblurred plane is kept beside the blurred one,
 * because the final coverage needs both.
 */
#include "platform/display/GlowFilter.h"

#include "platform/display/FilterPixels.h"

#include <algorithm>

namespace vaelgrim {

FilterMargins GlowFilter::margins(double scale) const {
    if (inner_) return {};
    int mx = FilterPixels::spread(blurX_ * scale, quality_),
        my = FilterPixels::spread(blurY_ * scale, quality_);
    return {mx, my, mx, my};
}

void GlowFilter::apply(cairo_surface_t* surface, double scale) const {
    FilterPixels::Plane source = FilterPixels::alpha(surface);
    FilterPixels::Plane glow = source;
    if (inner_)
        for (float& v : glow.v)
            v = 1 - v; // the glow grows in from outside the shape
    // The last argument equals the value empty pixels have in the plane: 1 after the inversion, 0
    // otherwise.
    FilterPixels::blur(glow, blurX_ * scale, blurY_ * scale, quality_, inner_ ? 1.0f : 0.0f);
    float r = ((color_ >> 16) & 0xFF) / 255.0f, g = ((color_ >> 8) & 0xFF) / 255.0f,
          b = (color_ & 0xFF) / 255.0f;
    float a = float(std::clamp(alpha_, 0.0, 1.0)), s = float(std::max(strength_, 0.0));
    auto mode = knockout_ ? FilterPixels::Mode::Replace
                : inner_  ? FilterPixels::Mode::Over
                          : FilterPixels::Mode::Under;
    FilterPixels::composite(surface, mode, [&](int x, int y) {
        size_t i = size_t(y) * source.width + x;
        // With strength 2 a blurred value of 0.3 gives 0.6, and 0.5 or more is capped at full.
        float k = std::min(1.0f, glow.v[i] * s);
        // Inner glow stays inside the shape; a knocked-out outer glow leaves the shape empty.
        float cover = inner_ ? k * source.v[i] : knockout_ ? k * (1 - source.v[i]) : k;
        return FilterPixels::Effect{r, g, b, cover * a};
    });
}

} // namespace vaelgrim
