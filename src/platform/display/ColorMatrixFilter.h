#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/BitmapFilter.h"

namespace vaelgrim {

// Recolours every pixel through a 4x5 colour matrix (see ColorMatrix).
class ColorMatrixFilter : public BitmapFilter {
public:
    ColorMatrixFilter() : matrix_(identity()) {}
    explicit ColorMatrixFilter(const ColorMatrix& m) : matrix_(m) {}

    static ColorMatrix identity();
    // Every channel becomes the weighted sum r*R + g*G + b*B; alpha is kept.
    static ColorMatrix grey(double r = 0.2225, double g = 0.7169, double b = 0.0606);

    const ColorMatrix& matrix() const { return matrix_; }
    void setMatrix(const ColorMatrix& m) { matrix_ = m, changed(); }

    FilterMargins margins(double) const override { return {}; }
    void apply(cairo_surface_t* surface, double scale) const override;
    std::shared_ptr<BitmapFilter> clone() const override {
        return std::make_shared<ColorMatrixFilter>(*this);
    }

private:
    ColorMatrix matrix_;
};

} // namespace vaelgrim
