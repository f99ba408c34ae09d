#pragma once

#include "platform/display/Geometry.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace vaelgrim {

class DisplayObject;

// 4x5 colour matrix over unpremultiplied RGBA in 0..255: row i gives channel i as
// m[5i]*R + m[5i+1]*G + m[5i+2]*B + m[5i+3]*A + m[5i+4].
using ColorMatrix = std::array<double, 20>;

// A picture in memory: a cairo ARGB32 (premultiplied) image surface. Bitmaps and
// picture fills hold it by shared_ptr, so pixels are shared unless clone() is used.
//
// A picture may hold fewer pixels than its size (one never drawn larger than that):
// width() and height() stay the picture's own size, in which everything places, hit-tests
// and reads it; pixelWidth() and pixelHeight() are its surface's, which whoever draws the
// surface itself scales by pixelScaleX/Y() (pattern() does).
class BitmapData {
public:
    // A new picture filled with `argb` (unpremultiplied 0xAARRGGBB; transparent by default).
    BitmapData(int width, int height, uint32_t argb = 0);
    // Takes over one reference to an ARGB32 image surface.
    explicit BitmapData(cairo_surface_t* surface);
    // The same, for a picture of width x height whose pixels are the (smaller) surface.
    BitmapData(cairo_surface_t* surface, int width, int height);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    static std::shared_ptr<BitmapData> create(int width, int height, uint32_t argb = 0) {
        return std::make_shared<BitmapData>(width, height, argb);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    Rect rect() const { return {0, 0, double(width_), double(height_)}; }
    cairo_surface_t* surface() const { return surface_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // Surface pixels per unit of the picture's size (1 for a picture kept whole).
    double pixelScaleX() const { return width_ > 0 ? double(pixelWidth_) / width_ : 1; }
    double pixelScaleY() const { return height_ > 0 ? double(pixelHeight_) / height_ : 1; }
    bool keptSmaller() const { return pixelWidth_ != width_ || pixelHeight_ != height_; }
    // A new surface pattern of the pixels in the picture's own units (the caller destroys it).
    cairo_pattern_t* pattern() const;
    // The same picture kept in at most pixelWidth x pixelHeight pixels, scaled down with
    // cairo's good filter; itself when it is not larger than that.
    static std::shared_ptr<BitmapData> keptAt(const std::shared_ptr<BitmapData>& picture, int pixelWidth,
                                              int pixelHeight);

    // A copy with its own pixels.
    std::shared_ptr<BitmapData> clone() const;
    // The picture this one was cloned from, through any number of clones (itself when it
    // is no clone). Only compared, never read: it may be gone.
    const BitmapData* origin() const { return origin_ ? origin_ : this; }

    // Unpremultiplied 0xAARRGGBB; 0 outside the picture.
    uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, uint32_t argb);
    uint8_t alphaAt(int x, int y) const;
    void fillRect(const Rect& r, uint32_t argb);

    // Pixel-level hit test: the pixel at `p` has an alpha of at least `threshold`.
    bool hitTest(const Point& p, uint8_t threshold = 128) const;

    void applyColorMatrix(const ColorMatrix& m);
    static void applyColorMatrix(cairo_surface_t* argb32, const ColorMatrix& m);

    // Paints with cairo into the picture; `paint` gets a context in the picture's units.
    void paint(const std::function<void(cairo_t*)>& paint);
    // Renders a display object with its children, transformed by `m`, over the pixels.
    void draw(const DisplayObject& source, const Matrix& m = {});

    // Bumped whenever the pixels change through this class; call markChanged() after
    // writing to surface() directly.
    uint64_t revision() const { return revision_; }
    void markChanged();

private:
    // Where (x, y) of the picture lies in the surface.
    int pixelX(int x) const;
    int pixelY(int y) const;

    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    const BitmapData* origin_ = nullptr;
    uint64_t revision_ = 1;
};

} // namespace vaelgrim
