/*
 * Reads a cairo picture into planes of floats, works on those and writes colours back as 32-bit
 * pixels. A plane from alpha can go through blur, which changes it in place, or relief, which
 * blurs a copy and subtracts two shifted samples. composite then asks a callback for the effect at
 * each pixel and blends it with the source. spread limits width and passes just as blur does, so
 * both accept the same arguments. No state is kept between calls.
 */
#include "platform/display/FilterPixels.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

FilterPixels::Plane FilterPixels::alpha(cairo_surface_t* surface) {
    // Pending cairo drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);
    Plane p;
    p.width = cairo_image_surface_get_width(surface);
    p.height = cairo_image_surface_get_height(surface);
    p.v.resize(size_t(p.width) * p.height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < p.height; ++y) {
        // Rows are stride bytes apart, which may be more than width * 4, so the offset is taken in
        // bytes before the cast.
        auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < p.width; ++x)
            p.v[size_t(y) * p.width + x] = (row[x] >> 24) / 255.0f;
    }
    return p;
}

namespace {

// Box widths beyond this (or not a number) are taken as this: a wider blur looks the same
// and would ask for pictures far larger than any screen.
double boxWidth(double blur) {
    // NaN is tested first because clamp would pass it through to the rounding in blur and spread.
    return std::isnan(blur) ? 0 : std::clamp(blur, 0.0, 255.0);
}

// One box pass along a line of n values at `stride`; radius r, outside values `edge`.
void boxLine(float* line, int n, size_t stride, int r, float edge, std::vector<float>& tmp) {
    tmp.resize(n);
    // The line is overwritten in place, so the window has to read the old values from a copy.
    for (int i = 0; i < n; ++i)
        tmp[i] = line[i * stride];
    float width = float(2 * r + 1);
    double sum = 0;
    // The sum starts as the window around value 0, then each step drops one value and takes in
    // one, so the cost does not grow with r. With r = 1, edge 0 and values 0, 3, 0 the sum stays 3
    // and the line becomes 1, 1, 1.
    for (int i = -r; i <= r; ++i)
        sum += (i < 0 || i >= n) ? edge : tmp[i];
    for (int i = 0; i < n; ++i) {
        line[i * stride] = float(sum / width);
        int out = i - r, in = i + r + 1;
        sum -= (out < 0 || out >= n) ? edge : tmp[out];
        sum += (in < 0 || in >= n) ? edge : tmp[in];
    }
}

} // namespace

void FilterPixels::blur(Plane& p, double blurX, double blurY, int passes, float outside) {
    // The box covers 2 * r + 1 values: a width of 4 gives radius 2 and five values, while a width
    // below 1 rounds to radius 0 and leaves that axis alone.
    int rx = int(std::lround(boxWidth(blurX) / 2)), ry = int(std::lround(boxWidth(blurY) / 2));
    passes = std::clamp(passes, 1, 3);
    std::vector<float> tmp;
    for (int pass = 0; pass < passes; ++pass) {
        if (rx > 0)
            for (int y = 0; y < p.height; ++y)
                boxLine(&p.v[size_t(y) * p.width], p.width, 1, rx, outside, tmp);
        if (ry > 0)
            for (int x = 0; x < p.width; ++x)
                boxLine(&p.v[x], p.height, size_t(p.width), ry, outside, tmp);
    }
}

float FilterPixels::sample(const Plane& p, double x, double y, float outside) {
    // floor, not a plain cast, keeps the fractions in 0..1 left of zero: x = -0.25 gives x0 = -1
    // and fx = 0.75.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = float(x - x0), fy = float(y - y0);
    float a = p.at(x0, y0, outside), b = p.at(x0 + 1, y0, outside), c = p.at(x0, y0 + 1, outside),
          d = p.at(x0 + 1, y0 + 1, outside);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

FilterPixels::Plane FilterPixels::relief(const Plane& alpha, double distance, double angleDegrees,
                                         double blurX, double blurY, int passes, double strength) {
    Plane blurred = alpha;
    blur(blurred, blurX, blurY, passes, 0);
    double rad = angleDegrees * 3.14159265358979323846 / 180.0;
    // The light sits opposite the shadow's direction; half the distance each way.
    double dx = std::cos(rad) * distance / 2, dy = std::sin(rad) * distance / 2;
    Plane out;
    out.width = alpha.width, out.height = alpha.height;
    out.v.resize(alpha.v.size());
    for (int y = 0; y < alpha.height; ++y)
        for (int x = 0; x < alpha.width; ++x) {
            // At distance 4 and angle 0, dx is 2: on a sharp left edge the sample ahead is 1 and
            // the one behind 0, giving +1, and the right edge gives -1. Flat areas cancel to 0.
            float lit = sample(blurred, x + dx, y + dy, 0) - sample(blurred, x - dx, y - dy, 0);
            out.v[size_t(y) * alpha.width + x] = std::clamp(float(lit * strength), -1.0f, 1.0f);
        }
    return out;
}

int FilterPixels::spread(double blur, int passes) {
    // Rounding up keeps the margin at least as large as the radius blur uses: width 4.2 with 3
    // passes gives 9, while the blur reaches 6.
    return int(std::ceil(boxWidth(blur) / 2)) * std::clamp(passes, 1, 3);
}

void FilterPixels::composite(cairo_surface_t* surface, Mode mode,
                             const std::function<Effect(int, int)>& effect) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            Effect e = effect(x, y);
            float ea = std::clamp(e.a, 0.0f, 1.0f);
            float er = e.r * ea, eg = e.g * ea, eb = e.b * ea; // premultiplied
            uint32_t px = row[x];
            float sa = (px >> 24) / 255.0f, sr = ((px >> 16) & 0xFF) / 255.0f,
                  sg = ((px >> 8) & 0xFF) / 255.0f, sb = (px & 0xFF) / 255.0f;
            float oa, orr, og, ob;
            switch (mode) {
            case Mode::Over:
                oa = ea + sa * (1 - ea), orr = er + sr * (1 - ea), og = eg + sg * (1 - ea),
                ob = eb + sb * (1 - ea);
                break;
            case Mode::Under:
                oa = sa + ea * (1 - sa), orr = sr + er * (1 - sa), og = sg + eg * (1 - sa),
                ob = sb + eb * (1 - sa);
                break;
            case Mode::Replace:
            default:
                oa = ea, orr = er, og = eg, ob = eb;
                break;
            }
            auto q = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            uint32_t qa = q(oa);
            // Premultiplied colour may not exceed its alpha, so each channel is capped at the
            // rounded alpha.
            auto qc = [&](float v) { return std::min(q(v), qa); };
            row[x] = (qa << 24) | (qc(orr) << 16) | (qc(og) << 8) | qc(ob);
        }
    }
    // Cairo has to be told that the pixels changed behind its back.
    cairo_surface_mark_dirty(surface);
}

} // namespace vaelgrim
