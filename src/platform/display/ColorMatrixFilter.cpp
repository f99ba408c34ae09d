/*
 * Builds the identity and grey matrices and hands the stored matrix to BitmapData; the scale goes
 * unused because recolouring has no size to scale.
 */
#include "platform/display/ColorMatrixFilter.h"

namespace vaelgrim {

ColorMatrix ColorMatrixFilter::identity() {
    return {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
}

ColorMatrix ColorMatrixFilter::grey(double r, double g, double b) {
    return {r, g, b, 0, 0, r, g, b, 0, 0, r, g, b, 0, 0, 0, 0, 0, 1, 0};
}

void ColorMatrixFilter::apply(cairo_surface_t* surface, double) const {
    BitmapData::applyColorMatrix(surface, matrix_);
}

} // namespace vaelgrim
