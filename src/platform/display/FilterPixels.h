#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace vaelgrim {

// Pixel work shared by the filters: alpha planes, box blur and compositing an effect
// colour with the source picture.
class FilterPixels {
public:
    struct Plane {
        int width = 0, height = 0;
        std::vector<float> v;
        float at(int x, int y, float outside) const {
            return (x < 0 || y < 0 || x >= width || y >= height) ? outside : v[size_t(y) * width + x];
        }
    };

    enum class Mode { Over, Under, Replace };

    // Alpha channel of an ARGB32 surface in 0..1.
    static Plane alpha(cairo_surface_t* surface);
    // Repeated box blur; `blurX`/`blurY` are the box widths in pixels (up to 255), values beyond the
    // plane read as `outside`.
    static void blur(Plane& p, double blurX, double blurY, int passes, float outside = 0);
    // For each pixel, `effect` gives an unpremultiplied colour and a coverage in 0..1;
    // the coloured coverage is put over, under or in place of the source.
    struct Effect {
        float r, g, b, a;
    };
    static void composite(cairo_surface_t* surface, Mode mode,
                          const std::function<Effect(int x, int y)>& effect);

    // Signed relief of a shape whose shadow falls towards `angleDegrees` (screen degrees:
    // 0 right, 90 down): > 0 on edges facing the light, < 0 on edges turned away, in -1..1.
    static Plane relief(const Plane& alpha, double distance, double angleDegrees, double blurX, double blurY,
                        int passes, double strength);
    // Bilinear sample.
    static float sample(const Plane& p, double x, double y, float outside);

    // Extra pixels a blur of that box width and number of passes spreads out.
    static int spread(double blur, int passes);
};

} // namespace vaelgrim
