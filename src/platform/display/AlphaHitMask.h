#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/Geometry.h"

#include <memory>

namespace vaelgrim {

class DisplayObject;

// The opaque-pixel mask of an object's own drawing, for pointer tests that count only
// pixels at least `threshold` opaque (the map's hexagonal cells). Take it once the
// drawing is final, and again after the drawing changes (compare revision()).
class AlphaHitMask {
public:
    explicit AlphaHitMask(const DisplayObject& object);

    bool hit(const Point& local, uint8_t threshold = 128) const;
    uint64_t revision() const { return revision_; }

private:
    std::shared_ptr<BitmapData> pixels_;
    Point origin_;
    uint64_t revision_ = 0;
};

} // namespace vaelgrim
