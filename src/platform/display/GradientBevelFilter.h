#pragma once

#include "platform/display/BitmapFilter.h"
#include "platform/display/Graphics.h"

#include <array>
#include <vector>

namespace vaelgrim {

// A bevel whose colour comes from a gradient: ratio 0 on the side turned away from the
// light, 255 on the side facing it, 128 where the surface is flat.
class GradientBevelFilter : public BitmapFilter {
public:
    explicit GradientBevelFilter(double distance = 4, double angle = 45, std::vector<GradientStop> stops = {},
                                 double blurX = 4, double blurY = 4, double strength = 1, int quality = 1,
                                 BevelType type = BevelType::Inner, bool knockout = false);

    double distance() const { return distance_; }
    double angle() const { return angle_; }
    const std::vector<GradientStop>& stops() const { return stops_; }
    double blurX() const { return blurX_; }
    double blurY() const { return blurY_; }
    double strength() const { return strength_; }
    int quality() const { return quality_; }
    BevelType type() const { return type_; }
    bool knockout() const { return knockout_; }

    void setDistance(double v) { distance_ = v, changed(); }
    void setAngle(double v) { angle_ = v, changed(); }
    void setStops(std::vector<GradientStop> v);
    void setBlurX(double v) { blurX_ = v, changed(); }
    void setBlurY(double v) { blurY_ = v, changed(); }
    void setStrength(double v) { strength_ = v, changed(); }
    void setQuality(int v) { quality_ = v, changed(); }
    void setType(BevelType v) { type_ = v, changed(); }
    void setKnockout(bool v) { knockout_ = v, changed(); }

    FilterMargins margins(double scale) const override;
    void apply(cairo_surface_t* surface, double scale) const override;
    std::shared_ptr<BitmapFilter> clone() const override {
        return std::make_shared<GradientBevelFilter>(*this);
    }

private:
    struct Rgba {
        float r = 0, g = 0, b = 0, a = 0;
    };
    void buildTable();

    double distance_, angle_;
    std::vector<GradientStop> stops_;
    double blurX_, blurY_, strength_;
    int quality_;
    BevelType type_;
    bool knockout_;
    std::array<Rgba, 256> table_{};
};

} // namespace vaelgrim
