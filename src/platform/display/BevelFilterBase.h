#pragma once

#include "platform/display/BitmapFilter.h"

#include <functional>

namespace vaelgrim {

// What the plain and the gradient bevel share: the light's distance and angle (degrees,
// the direction the shadow falls), blur, strength, quality, where it paints and knockout.
class BevelFilterBase : public BitmapFilter {
public:
    double distance() const { return distance_; }
    double angle() const { return angle_; }
    double blurX() const { return blurX_; }
    double blurY() const { return blurY_; }
    double strength() const { return strength_; }
    int quality() const { return quality_; }
    BevelType type() const { return type_; }
    bool knockout() const { return knockout_; }

    void setDistance(double v) { distance_ = v, changed(); }
    void setAngle(double v) { angle_ = v, changed(); }
    void setBlurX(double v) { blurX_ = v, changed(); }
    void setBlurY(double v) { blurY_ = v, changed(); }
    void setStrength(double v) { strength_ = v, changed(); }
    void setQuality(int v) { quality_ = v, changed(); }
    void setType(BevelType v) { type_ = v, changed(); }
    void setKnockout(bool v) { knockout_ = v, changed(); }

    FilterMargins margins(double scale) const override;

protected:
    BevelFilterBase(double distance, double angle, double blurX, double blurY, double strength, int quality,
                    BevelType type, bool knockout)
        : distance_(distance), angle_(angle), blurX_(blurX), blurY_(blurY), strength_(strength),
          quality_(quality), type_(type), knockout_(knockout) {}

    // The signed relief of the source, > 0 on edges facing the light (see FilterPixels::relief),
    // and the source's alpha; `paint` gives the effect colour for a relief and a coverage mask.
    void paintRelief(cairo_surface_t* surface, double scale,
                     const std::function<void(float relief, float mask, float& r, float& g, float& b,
                                              float& a)>& paint) const;

private:
    double distance_, angle_, blurX_, blurY_, strength_;
    int quality_;
    BevelType type_;
    bool knockout_;
};

} // namespace vaelgrim
