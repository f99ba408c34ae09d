#pragma once

#include "platform/display/BitmapFilter.h"

namespace vaelgrim {

// Raised-edge look: a highlight colour on edges facing the light and a shadow colour on
// the others; `angle` in degrees is the direction the shadow falls.
class BevelFilter : public BitmapFilter {
public:
    explicit BevelFilter(double distance = 4, double angle = 45, uint32_t highlightColor = 0xFFFFFF,
                         double highlightAlpha = 1, uint32_t shadowColor = 0x000000, double shadowAlpha = 1,
                         double blurX = 4, double blurY = 4, double strength = 1, int quality = 1,
                         BevelType type = BevelType::Inner, bool knockout = false)
        : distance_(distance), angle_(angle), highlightColor_(highlightColor & 0xFFFFFF),
          highlightAlpha_(highlightAlpha), shadowColor_(shadowColor & 0xFFFFFF), shadowAlpha_(shadowAlpha),
          blurX_(blurX), blurY_(blurY), strength_(strength), quality_(quality), type_(type),
          knockout_(knockout) {}

    double distance() const { return distance_; }
    double angle() const { return angle_; }
    uint32_t highlightColor() const { return highlightColor_; }
    double highlightAlpha() const { return highlightAlpha_; }
    uint32_t shadowColor() const { return shadowColor_; }
    double shadowAlpha() const { return shadowAlpha_; }
    double blurX() const { return blurX_; }
    double blurY() const { return blurY_; }
    double strength() const { return strength_; }
    int quality() const { return quality_; }
    BevelType type() const { return type_; }
    bool knockout() const { return knockout_; }

    void setDistance(double v) { distance_ = v, changed(); }
    void setAngle(double v) { angle_ = v, changed(); }
    void setHighlightColor(uint32_t v) { highlightColor_ = v & 0xFFFFFF, changed(); }
    void setHighlightAlpha(double v) { highlightAlpha_ = v, changed(); }
    void setShadowColor(uint32_t v) { shadowColor_ = v & 0xFFFFFF, changed(); }
    void setShadowAlpha(double v) { shadowAlpha_ = v, changed(); }
    void setBlurX(double v) { blurX_ = v, changed(); }
    void setBlurY(double v) { blurY_ = v, changed(); }
    void setStrength(double v) { strength_ = v, changed(); }
    void setQuality(int v) { quality_ = v, changed(); }
    void setType(BevelType v) { type_ = v, changed(); }
    void setKnockout(bool v) { knockout_ = v, changed(); }

    FilterMargins margins(double scale) const override;
    void apply(cairo_surface_t* surface, double scale) const override;
    std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<BevelFilter>(*this); }

private:
    double distance_, angle_;
    uint32_t highlightColor_;
    double highlightAlpha_;
    uint32_t shadowColor_;
    double shadowAlpha_, blurX_, blurY_, strength_;
    int quality_;
    BevelType type_;
    bool knockout_;
};

} // namespace vaelgrim
