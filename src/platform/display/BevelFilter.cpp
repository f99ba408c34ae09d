/*
 * Supplies the two-colour rule for the shared relief painter: the sign of the relief picks
 * highlight or shadow, and its size sets the opacity.
 */
#include "platform/display/BevelFilter.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

void BevelFilter::apply(cairo_surface_t* surface, double scale) const {
    float ha = float(std::clamp(highlightAlpha_, 0.0, 1.0)), sa = float(std::clamp(shadowAlpha_, 0.0, 1.0));
    paintRelief(surface, scale, [&](float relief, float mask, float& r, float& g, float& b, float& a) {
        uint32_t c = relief >= 0 ? highlightColor_ : shadowColor_;
        r = ((c >> 16) & 0xFF) / 255.0f, g = ((c >> 8) & 0xFF) / 255.0f, b = (c & 0xFF) / 255.0f;
        // With shadow alpha 0.5, a relief of -0.5 under a full mask gives 0.25.
        a = (relief >= 0 ? ha : sa) * std::abs(relief) * mask;
    });
}

} // namespace vaelgrim
