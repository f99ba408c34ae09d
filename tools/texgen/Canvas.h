#pragma once

#include "Palette.h"

#include <cairo.h>

#include <cstdint>
#include <functional>

namespace vaelgrim {

// An ARGB picture being drawn, with its cairo context.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Sets every pixel from a function of its position (colour and opacity).
    void shade(const std::function<void(int x, int y, Rgb& colour, double& alpha)>& pixel);
    // Multiplies the opacity of every pixel by the function's value (0..1).
    void fadeAlpha(const std::function<double(int x, int y)>& factor);

private:
    void forEachPixel(const std::function<uint32_t(int x, int y, uint32_t premultiplied)>& pixel);

    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace vaelgrim
