#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace vaelgrim {

// Extra pixels a filter may paint on each side of what it is given.
struct FilterMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
    FilterMargins& operator+=(const FilterMargins& o) {
        left += o.left, top += o.top, right += o.right, bottom += o.bottom;
        return *this;
    }
};

// Where a bevel paints: inside the shape's edge, outside it, or both.
enum class BevelType { Inner, Outer, Full };

// A pixel effect applied to the rendering of a display object with its children.
// Setters bump revision() so the renderer knows a cached result is stale, even when a
// filter is changed in place every frame.
class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;

    // `scale` is the device pixels per local unit the subtree is rasterized at.
    virtual FilterMargins margins(double scale) const = 0;
    // Filters a premultiplied ARGB32 image surface in place. The surface already has
    // margins(scale) spare pixels around the drawn content.
    virtual void apply(cairo_surface_t* surface, double scale) const = 0;
    virtual std::shared_ptr<BitmapFilter> clone() const = 0;

    uint64_t revision() const { return revision_; }

protected:
    void changed() { ++revision_; }

private:
    uint64_t revision_ = 1;
};

} // namespace vaelgrim
