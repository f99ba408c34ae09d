/*
 * Renders an object's own content once, untransformed, and answers pointer tests from the alpha of
 * the stored pixels. The revision is recorded at construction, so a caller can compare it with the
 * object's to see whether the mask is stale.
 */
#include "platform/display/AlphaHitMask.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Rasterizer.h"

namespace vaelgrim {

AlphaHitMask::AlphaHitMask(const DisplayObject& object) : revision_(object.revision()) {
    Rasterizer::Raster r = Rasterizer::content(object, Matrix{});
    if (!r) return;
    origin_ = {double(r.x), double(r.y)};
    cairo_surface_t* surface = r.surface;
    r.surface = nullptr; // the picture takes the reference over
    pixels_ = std::make_shared<BitmapData>(surface);
}

bool AlphaHitMask::hit(const Point& local, uint8_t threshold) const {
    // The raster may start away from (0, 0): with its corner at (-5, -3), local point (0, 0) reads
    // pixel (5, 3). Without a raster nothing is hit.
    return pixels_ && pixels_->hitTest({local.x - origin_.x, local.y - origin_.y}, threshold);
}

} // namespace vaelgrim
