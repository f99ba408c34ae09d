#pragma once

#include "platform/display/BevelFilterBase.h"
#include "platform/display/Graphics.h"

#include <array>
#include <vector>

namespace vaelgrim {

// A bevel whose colour comes from a gradient: ratio 0 on the side turned away from the
// light, 255 on the side facing it, 128 where the surface is flat.
class GradientBevelFilter : public BevelFilterBase {
public:
    explicit GradientBevelFilter(double distance = 4, double angle = 45, std::vector<GradientStop> stops = {},
                                 double blurX = 4, double blurY = 4, double strength = 1, int quality = 1,
                                 BevelType type = BevelType::Inner, bool knockout = false);

    const std::vector<GradientStop>& stops() const { return stops_; }

    void setStops(std::vector<GradientStop> v);

    void apply(cairo_surface_t* surface, double scale) const override;
    std::shared_ptr<BitmapFilter> clone() const override {
        return std::make_shared<GradientBevelFilter>(*this);
    }

private:
    struct Rgba {
        float r = 0, g = 0, b = 0, a = 0;
    };
    void buildTable();

    std::vector<GradientStop> stops_;
    std::array<Rgba, 256> table_{};
};

} // namespace vaelgrim
