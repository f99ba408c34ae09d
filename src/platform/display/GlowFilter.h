/*
 * Holds the settings of a one-colour rim that apply later turns into a blur and a composite. Each
 * setter stores its value and then calls changed(), so a new setter has to do the same. A clone is
 * copied from the filter with its current settings.
 */
#pragma once

#include "platform/display/BitmapFilter.h"

namespace vaelgrim {

// A soft rim in one colour around the drawn pixels (outer) or inside their edge (inner).
class GlowFilter : public BitmapFilter {
public:
    explicit GlowFilter(uint32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6,
                        double strength = 2, int quality = 1, bool inner = false, bool knockout = false)
        : color_(color & 0xFFFFFF), alpha_(alpha), blurX_(blurX), blurY_(blurY), strength_(strength),
          quality_(quality), inner_(inner), knockout_(knockout) {}

    uint32_t color() const { return color_; }
    double alpha() const { return alpha_; }
    double blurX() const { return blurX_; }
    double blurY() const { return blurY_; }
    double strength() const { return strength_; }
    int quality() const { return quality_; }
    bool inner() const { return inner_; }
    bool knockout() const { return knockout_; }

    // The mask drops bits above RGB, such as an alpha byte: 0x80FF0000 is stored as 0xFF0000.
    void setColor(uint32_t v) { color_ = v & 0xFFFFFF, changed(); }
    void setAlpha(double v) { alpha_ = v, changed(); }
    void setBlurX(double v) { blurX_ = v, changed(); }
    void setBlurY(double v) { blurY_ = v, changed(); }
    void setStrength(double v) { strength_ = v, changed(); }
    void setQuality(int v) { quality_ = v, changed(); }
    void setInner(bool v) { inner_ = v, changed(); }
    void setKnockout(bool v) { knockout_ = v, changed(); }

    FilterMargins margins(double scale) const override;
    void apply(cairo_surface_t* surface, double scale) const override;
    std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<GlowFilter>(*this); }

private:
    uint32_t color_;
    // Stored as given: apply clamps alpha to 0..1 and raises a negative strength to 0 at use, so
    // the getters can return values outside those ranges.
    double alpha_, blurX_, blurY_, strength_;
    int quality_;
    bool inner_, knockout_;
};

} // namespace vaelgrim
