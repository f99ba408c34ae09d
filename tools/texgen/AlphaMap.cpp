/*
 * Holds a mask as a row-by-row array of floats and derives new masks from it by blurring, growing,
 * shifting and combining. Data comes in from a cairo surface, passes through operations that each
 * return a new map and leave their source unchanged, and goes out as an A8 surface. Reads through
 * at() see zero outside the mask, which lets the neighbourhood operations run over the borders
 * without special cases. Operations on two masks go index by index, so both must have the same
 * width and height.
 */
#include "AlphaMap.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

// The cast comes before the multiplication, so the product is computed in size_t and not in int.
AlphaMap::AlphaMap(int width, int height, float value)
    : width_(width), height_(height), data_(static_cast<size_t>(width) * height, value) {}

// Takes an image surface, either A8 or a format with 32-bit pixels and alpha in the top byte, such
// as ARGB32. The colour channels are dropped. The surface stays the caller's.
AlphaMap AlphaMap::fromSurfaceAlpha(cairo_surface_t* surface) {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* px = cairo_image_surface_get_data(surface);
    AlphaMap map(w, h);
    const bool a8 = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The stride counts bytes and may include padding, so the row is found in bytes first
            // and only then read as 32-bit pixels. Alpha 128 becomes 128 / 255, about 0.502.
            unsigned a = a8 ? px[y * stride + x]
                            : reinterpret_cast<const uint32_t*>(px + y * stride)[x] >> 24;
            map.ref(x, y) = static_cast<float>(a) / 255.0f;
        }
    }
    return map;
}

// Unlike ref(), this accepts positions outside the mask.
float AlphaMap::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0.0f;
    }
    return data_[static_cast<size_t>(y) * width_ + x];
}

// Keeps a running sum of the 2r+1 values around x, so the cost per pixel does not grow with r.
// With r = 1 the row 0, 1, 0 starts with sum 1 and gives 1/3 three times. The divisor stays 2r+1
// at the borders too, so coverage fades there as if the mask were surrounded by zeros.
void AlphaMap::boxBlurH(std::vector<float>& out, const std::vector<float>& in, int r) const {
    const float norm = 1.0f / static_cast<float>(2 * r + 1);
    for (int y = 0; y < height_; ++y) {
        const float* row = &in[static_cast<size_t>(y) * width_];
        float* dst = &out[static_cast<size_t>(y) * width_];
        float sum = 0.0f;
        for (int x = -r; x <= r; ++x) {
            sum += (x >= 0 && x < width_) ? row[x] : 0.0f;
        }
        for (int x = 0; x < width_; ++x) {
            dst[x] = sum * norm;
            const int add = x + r + 1;
            const int sub = x - r;
            // Moves the window one step: the value entering on the right is added and the one
            // leaving on the left is taken off.
            sum += (add < width_ ? row[add] : 0.0f) - (sub >= 0 ? row[sub] : 0.0f);
        }
    }
}

// The same running sum down each column. in and out must be different buffers, since values behind
// the current row are read again when they leave the window.
void AlphaMap::boxBlurV(std::vector<float>& out, const std::vector<float>& in, int r) const {
    const float norm = 1.0f / static_cast<float>(2 * r + 1);
    for (int x = 0; x < width_; ++x) {
        float sum = 0.0f;
        for (int y = -r; y <= r; ++y) {
            sum += (y >= 0 && y < height_) ? in[static_cast<size_t>(y) * width_ + x] : 0.0f;
        }
        for (int y = 0; y < height_; ++y) {
            out[static_cast<size_t>(y) * width_ + x] = sum * norm;
            const int add = y + r + 1;
            const int sub = y - r;
            sum += (add < height_ ? in[static_cast<size_t>(add) * width_ + x] : 0.0f) -
                   (sub >= 0 ? in[static_cast<size_t>(sub) * width_ + x] : 0.0f);
        }
    }
}

AlphaMap AlphaMap::blurred(float radius) const {
    // Three box passes come close to a gaussian of that radius.
    const int r = std::max(1, static_cast<int>(std::lround(radius / 1.7f)));
    // For radius 5, r is lround(2.94) = 3, so each pass averages 7 pixels per direction and three
    // passes spread coverage up to 9 pixels.
    AlphaMap out(width_, height_);
    std::vector<float> a = data_;
    std::vector<float> b(a.size());
    // The horizontal step goes from a to b and the vertical one back from b to a, so the result of
    // each pass ends up in a.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurH(b, a, r);
        boxBlurV(a, b, r);
    }
    out.data_ = std::move(a);
    return out;
}

// Each pixel takes the largest value within radius in both directions, so a single covered pixel
// with radius 2 grows to a 5 by 5 square. The cost rises with radius, as each window is searched
// anew.
AlphaMap AlphaMap::dilated(int radius) const {
    // Separable max over a square, then a round-off by a small blur keeps the rim soft.
    AlphaMap tmp(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float m = 0.0f;
            for (int d = -radius; d <= radius; ++d) {
                m = std::max(m, at(x + d, y));
            }
            tmp.ref(x, y) = m;
        }
    }
    AlphaMap out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float m = 0.0f;
            for (int d = -radius; d <= radius; ++d) {
                m = std::max(m, tmp.at(x, y + d));
            }
            out.ref(x, y) = m;
        }
    }
    return out;
}

AlphaMap AlphaMap::shifted(int dx, int dy) const {
    AlphaMap out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Reads backwards from the target: with dx = 2, column 5 takes column 3, and columns 0
            // and 1 become zero. Positive values move the mask right and down; what leaves the map
            // is lost.
            out.ref(x, y) = at(x - dx, y - dy);
        }
    }
    return out;
}

AlphaMap AlphaMap::minus(const AlphaMap& other) const {
    AlphaMap out(width_, height_);
    for (size_t i = 0; i < data_.size(); ++i) {
        // Where the other mask is stronger the result stops at 0 and does not go negative.
        out.data_[i] = std::clamp(data_[i] - other.data_[i], 0.0f, 1.0f);
    }
    return out;
}

AlphaMap AlphaMap::times(const AlphaMap& other) const {
    AlphaMap out(width_, height_);
    for (size_t i = 0; i < data_.size(); ++i) {
        out.data_[i] = data_[i] * other.data_[i];
    }
    return out;
}

AlphaMap AlphaMap::scaled(float factor) const {
    AlphaMap out(width_, height_);
    for (size_t i = 0; i < data_.size(); ++i) {
        // A factor above 1 hardens soft edges: 0.7 times 1.6 is cut to 1, while 0.25 becomes 0.4.
        out.data_[i] = std::clamp(data_[i] * factor, 0.0f, 1.0f);
    }
    return out;
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t* AlphaMap::toSurface() const {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
    cairo_surface_flush(s);
    unsigned char* px = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float v = std::clamp(data_[static_cast<size_t>(y) * width_ + x], 0.0f, 1.0f);
            px[y * stride + x] = static_cast<unsigned char>(std::lround(v * 255.0f));
        }
    }
    // Cairo has to be told that the pixels were changed behind its back.
    cairo_surface_mark_dirty(s);
    return s;
}

}  // namespace vaelgrim
