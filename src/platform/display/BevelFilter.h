/*
 * Holds the two colours and opacities of a bevel, on top of the geometry and blur settings kept by
 * its base. The setters call changed(), which raises the revision that tells a renderer its cached
 * result is stale. Colours are cut to 24 bits on the way in, while opacities are stored as given
 * and limited to 0..1 only in apply().
 */
#pragma once

#include "platform/display/BevelFilterBase.h"

namespace vaelgrim {

// Raised-edge look: a highlight colour on edges facing the light and a shadow colour on
// the others.
class BevelFilter : public BevelFilterBase {
public:
    explicit BevelFilter(double distance = 4, double angle = 45, uint32_t highlightColor = 0xFFFFFF,
                         double highlightAlpha = 1, uint32_t shadowColor = 0x000000, double shadowAlpha = 1,
                         double blurX = 4, double blurY = 4, double strength = 1, int quality = 1,
                         BevelType type = BevelType::Inner, bool knockout = false)
        : BevelFilterBase(distance, angle, blurX, blurY, strength, quality, type, knockout),
          highlightColor_(highlightColor & 0xFFFFFF), highlightAlpha_(highlightAlpha),
          shadowColor_(shadowColor & 0xFFFFFF), shadowAlpha_(shadowAlpha) {}

    uint32_t highlightColor() const { return highlightColor_; }
    double highlightAlpha() const { return highlightAlpha_; }
    uint32_t shadowColor() const { return shadowColor_; }
    double shadowAlpha() const { return shadowAlpha_; }

    // Any top byte is dropped, so 0xFF336699 is stored as 0x336699; opacity comes from the
    // separate alpha.
    void setHighlightColor(uint32_t v) { highlightColor_ = v & 0xFFFFFF, changed(); }
    void setHighlightAlpha(double v) { highlightAlpha_ = v, changed(); }
    void setShadowColor(uint32_t v) { shadowColor_ = v & 0xFFFFFF, changed(); }
    void setShadowAlpha(double v) { shadowAlpha_ = v, changed(); }

    void apply(cairo_surface_t* surface, double scale) const override;
    // The copy takes over the revision number too, so equal revisions do not tell a filter from
    // its clone.
    std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<BevelFilter>(*this); }

private:
    uint32_t highlightColor_;
    double highlightAlpha_;
    uint32_t shadowColor_;
    double shadowAlpha_;
};

} // namespace vaelgrim
