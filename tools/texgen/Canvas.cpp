/*
 * Owns a cairo image surface with its context and offers per-pixel access beside normal cairo
 * drawing. Both pixel functions go through one loop that flushes cairo before touching memory and
 * marks the surface dirty afterwards. Pixels are stored with colour already multiplied by opacity,
 * so shade() converts plain colours on the way in and fadeAlpha() scales stored values as they
 * are.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

// surface_ is declared before cr_, so it is ready when the context is made from it.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

static uint32_t pack(const Rgb& c, double a) {
    a = std::clamp(a, 0.0, 1.0);
    auto ch = [a](double v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255.0));
    };
    // Pure red at opacity 0.5 becomes 0x80800000: both alpha and red round from 127.5 to 128.
    return (static_cast<uint32_t>(std::lround(a * 255.0)) << 24) | (ch(c.r) << 16) |
           (ch(c.g) << 8) | ch(c.b);
}

void Canvas::forEachPixel(const std::function<uint32_t(int, int, uint32_t)>& pixel) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        // The stride is in bytes, so it is added before the cast.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            row[x] = pixel(x, y, row[x]);
        }
    }
    cairo_surface_mark_dirty(surface_);
}

void Canvas::shade(const std::function<void(int, int, Rgb&, double&)>& pixel) {
    forEachPixel([&](int x, int y, uint32_t) {
        Rgb c;
        double a = 1.0;
        pixel(x, y, c, a);
        return pack(c, a);
    });
}

void Canvas::fadeAlpha(const std::function<double(int, int)>& factor) {
    forEachPixel([&](int x, int y, uint32_t p) {
        const double f = std::clamp(factor(x, y), 0.0, 1.0);
        auto ch = [f](uint32_t v) { return static_cast<uint32_t>(std::lround(v * f)); };
        // All four channels shrink together because colour is premultiplied: 0x80800000 at factor
        // 0.5 gives 0x40400000.
        return (ch(p >> 24) << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) |
               ch(p & 0xFF);
    });
}

}  // namespace vaelgrim
