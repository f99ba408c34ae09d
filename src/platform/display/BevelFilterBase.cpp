/*
 * Turns a surface's alpha into a signed relief and composites the colours a derived filter picks
 * for it. Lengths are given in local units and multiplied by the scale, so the bevel keeps its
 * proportions at any raster size.
 */
#include "platform/display/BevelFilterBase.h"

#include "platform/display/FilterPixels.h"

#include <cmath>

namespace vaelgrim {

// An inner bevel stays within the shape and needs no room. Otherwise each side gets the blur's
// spread plus half the distance, rounded up: distance 5 at scale 1 adds 3. The angle is ignored,
// so the margins suit any light direction.
FilterMargins BevelFilterBase::margins(double scale) const {
    if (type_ == BevelType::Inner) return {};
    int d = int(std::ceil(std::abs(distance_) * scale / 2));
    int mx = FilterPixels::spread(blurX_ * scale, quality_) + d,
        my = FilterPixels::spread(blurY_ * scale, quality_) + d;
    return {mx, my, mx, my};
}

void BevelFilterBase::paintRelief(cairo_surface_t* surface, double scale,
                                  const std::function<void(float relief, float mask, float& r, float& g,
                                                           float& b, float& a)>& paint) const {
    FilterPixels::Plane source = FilterPixels::alpha(surface);
    FilterPixels::Plane relief = FilterPixels::relief(source, distance_ * scale, angle_, blurX_ * scale,
                                                      blurY_ * scale, quality_, strength_);
    // Knockout overrides the mode for each type, but the mask below still follows the type.
    auto mode = knockout_                   ? FilterPixels::Mode::Replace
                : type_ == BevelType::Outer ? FilterPixels::Mode::Under
                                            : FilterPixels::Mode::Over;
    FilterPixels::composite(surface, mode, [&](int x, int y) {
        size_t i = size_t(y) * source.width + x;
        // Inner paints inside the edge, outer outside it, full across it.
        float mask = type_ == BevelType::Inner   ? source.v[i]
                     : type_ == BevelType::Outer ? 1 - source.v[i]
                                                 : 1.0f;
        FilterPixels::Effect e{0, 0, 0, 0};
        paint(relief.v[i], mask, e.r, e.g, e.b, e.a);
        return e;
    });
}

} // namespace vaelgrim
