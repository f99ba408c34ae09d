#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vaelgrim {

// A coverage mask in floats (0..1): the glyph effects (rims, shadows, bevels) are
// easier to get right as plain array arithmetic than as chains of cairo operators.
class AlphaMap {
public:
    AlphaMap() = default;
    AlphaMap(int width, int height, float value = 0.0f);

    static AlphaMap fromSurfaceAlpha(cairo_surface_t* surface);

    int width() const { return width_; }
    int height() const { return height_; }
    float at(int x, int y) const;
    float& ref(int x, int y) { return data_[static_cast<size_t>(y) * width_ + x]; }

    AlphaMap blurred(float radius) const;
    AlphaMap dilated(int radius) const;
    AlphaMap shifted(int dx, int dy) const;
    // This mask with the other one cut away (a - b, clamped).
    AlphaMap minus(const AlphaMap& other) const;
    AlphaMap times(const AlphaMap& other) const;
    AlphaMap scaled(float factor) const;

    // An A8 surface holding the mask, for cairo_mask_surface.
    cairo_surface_t* toSurface() const;

private:
    void boxBlurH(std::vector<float>& out, const std::vector<float>& in, int r) const;
    void boxBlurV(std::vector<float>& out, const std::vector<float>& in, int r) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<float> data_;
};

}  // namespace vaelgrim
