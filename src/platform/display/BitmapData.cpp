/*
 * Stores pictures as premultiplied cairo surfaces and reads or writes them as unpremultiplied
 * colours. Coordinates are in the picture's own size and are mapped to surface pixels, which may
 * be fewer. Code that touches the pixel memory flushes the surface before and marks it dirty after
 * writing, so cairo and the direct access agree. Changes made through the member functions also
 * raise the revision.
 */
#include "platform/display/BitmapData.h"

#include "platform/display/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vaelgrim {

namespace {

// Adding 127 rounds to the nearest value: 0x80FF0000 becomes 0x80800000, as (255 * 128 + 127) /
// 255 is 128. A fully transparent pixel loses its colour.
uint32_t premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
}

uint32_t unpremultiply(uint32_t px) {
    uint32_t a = px >> 24;
    if (a == 255) return px;
    if (a == 0) return 0;
    // The limit of 255 keeps a colour larger than its alpha from spilling into the neighbouring
    // channel.
    auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (div((px >> 16) & 0xFF) << 16) | (div((px >> 8) & 0xFF) << 8) | div(px & 0xFF);
}

} // namespace

BitmapData::BitmapData(int width, int height, uint32_t argb)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixelWidth_(width_), pixelHeight_(height_) {
    // An empty picture still gets a surface of at least one pixel, though its reported size stays
    // 0.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width_, 1), std::max(height_, 1));
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot allocate a picture of " + std::to_string(width) + "x" +
                                 std::to_string(height));
    if (argb != 0) fillRect(rect(), argb);
}

// Ownership passes only on success: if this throws, the destructor does not run and the reference
// is still the caller's to release.
BitmapData::BitmapData(cairo_surface_t* surface) : surface_(surface) {
    if (!surface_ || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface_) != CAIRO_FORMAT_ARGB32)
        throw std::invalid_argument("a picture needs an ARGB32 image surface");
    width_ = pixelWidth_ = cairo_image_surface_get_width(surface_);
    height_ = pixelHeight_ = cairo_image_surface_get_height(surface_);
}

BitmapData::BitmapData(cairo_surface_t* surface, int width, int height) : BitmapData(surface) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

// Maps the centre of the picture's pixel. With a width of 100 kept in 25 pixels, x = 4 gives
// int(4.5 * 0.25) = 1 and x = 99 gives 24.
int BitmapData::pixelX(int x) const {
    return width_ == pixelWidth_ ? x : std::min(pixelWidth_ - 1, int((x + 0.5) * pixelScaleX()));
}
int BitmapData::pixelY(int y) const {
    return height_ == pixelHeight_ ? y : std::min(pixelHeight_ - 1, int((y + 0.5) * pixelScaleY()));
}

cairo_pattern_t* BitmapData::pattern() const {
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(surface_);
    if (keptSmaller()) {
        cairo_matrix_t m;
        // A pattern matrix maps drawing units to surface pixels, so the scale is not inverted: for
        // 200 units kept in 50 pixels it is 0.25.
        cairo_matrix_init_scale(&m, pixelScaleX(), pixelScaleY());
        cairo_pattern_set_matrix(pat, &m);
    }
    return pat;
}

std::shared_ptr<BitmapData> BitmapData::keptAt(const std::shared_ptr<BitmapData>& picture, int pixelWidth,
                                               int pixelHeight) {
    if (!picture) return picture;
    // The limits mean a picture is never enlarged; asking 80x80 of a 50x100 surface gives 50x80.
    const int w = std::clamp(pixelWidth, 1, picture->pixelWidth_), h = std::clamp(pixelHeight, 1, picture->pixelHeight_);
    if (w == picture->pixelWidth_ && h == picture->pixelHeight_) return picture;
    cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(small) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(small);
        // Without memory for the smaller copy the original is still usable, so it is returned
        // instead of an error.
        return picture;
    }
    cairo_t* cr = cairo_create(small);
    cairo_scale(cr, double(w) / picture->pixelWidth_, double(h) / picture->pixelHeight_);
    cairo_set_source_surface(cr, picture->surface_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // The edges keep their own colour rather than fading into the transparent outside.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(small);
    // The new picture takes over the surface and reports the old size, so layout and hit tests are
    // unaffected.
    return std::make_shared<BitmapData>(small, picture->width_, picture->height_);
}

BitmapData::~BitmapData() {
    if (surface_) cairo_surface_destroy(surface_);
}

// The copy is made at the surface's size, so the rows match for the raw copy, and gets the
// picture's size afterwards. Its revision starts afresh, and its origin is the first picture of
// the chain, not the one just copied.
std::shared_ptr<BitmapData> BitmapData::clone() const {
    auto copy = std::make_shared<BitmapData>(pixelWidth_, pixelHeight_);
    cairo_surface_flush(surface_);
    cairo_surface_flush(copy->surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::memcpy(cairo_image_surface_get_data(copy->surface_), cairo_image_surface_get_data(surface_),
                size_t(stride) * std::max(pixelHeight_, 1));
    cairo_surface_mark_dirty(copy->surface_);
    copy->width_ = width_;
    copy->height_ = height_;
    copy->origin_ = origin();
    return copy;
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    cairo_surface_flush(surface_);
    auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_) +
                                                  pixelY(y) * cairo_image_surface_get_stride(surface_));
    return unpremultiply(row[pixelX(x)]);
}

// In a picture kept smaller, several coordinates share one surface pixel, so this changes what its
// neighbours read too. Points outside are ignored and leave the revision alone.
void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cairo_surface_flush(surface_);
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_) +
                                            pixelY(y) * cairo_image_surface_get_stride(surface_));
    row[pixelX(x)] = premultiply(argb);
    cairo_surface_mark_dirty(surface_);
    ++revision_;
}

uint8_t BitmapData::alphaAt(int x, int y) const {
    return uint8_t(getPixel32(x, y) >> 24);
}

bool BitmapData::hitTest(const Point& p, uint8_t threshold) const {
    // Rounding down sends -0.5 to -1, which is outside; a plain cast would give 0 and hit the edge
    // pixel.
    int x = int(std::floor(p.x)), y = int(std::floor(p.y));
    // Needed besides alphaAt(), whose 0 for outside points would pass a threshold of 0.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return alphaAt(x, y) >= threshold;
}

void BitmapData::fillRect(const Rect& r, uint32_t argb) {
    cairo_t* cr = cairo_create(surface_);
    cairo_scale(cr, pixelScaleX(), pixelScaleY());
    // Replaces the pixels instead of blending, so a transparent colour erases.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    ++revision_;
}

void BitmapData::applyColorMatrix(const ColorMatrix& m) {
    applyColorMatrix(surface_, m);
    ++revision_;
}

// Works on a bare surface and touches no revision; the member overload adds that. Fully
// transparent pixels enter as all zeros, so only the matrix's offsets can make them visible.
void BitmapData::applyColorMatrix(cairo_surface_t* surface, const ColorMatrix& m) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t px = unpremultiply(row[x]);
            double c[4] = {double((px >> 16) & 0xFF), double((px >> 8) & 0xFF), double(px & 0xFF),
                           double(px >> 24)};
            uint32_t out[4];
            for (int i = 0; i < 4; ++i) {
                double v = m[5 * i] * c[0] + m[5 * i + 1] * c[1] + m[5 * i + 2] * c[2] + m[5 * i + 3] * c[3] +
                           m[5 * i + 4];
                // Each channel is rounded and limited on its own, so 300 becomes 255 and -20
                // becomes 0 before packing.
                out[i] = uint32_t(std::clamp(std::lround(v), 0L, 255L));
            }
            row[x] = premultiply((out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
}

void BitmapData::paint(const std::function<void(cairo_t*)>& paint) {
    cairo_t* cr = cairo_create(surface_);
    if (keptSmaller()) cairo_scale(cr, pixelScaleX(), pixelScaleY());
    paint(cr);
    cairo_destroy(cr);
    // Finishes pending drawing so the pixel memory is current for direct readers. The revision
    // rises once per call, however much the callback draws.
    cairo_surface_flush(surface_);
    ++revision_;
}

void BitmapData::draw(const DisplayObject& source, const Matrix& m) {
    paint([&](cairo_t* cr) { Rasterizer::drawSubtree(cr, source, m); });
}

void BitmapData::markChanged() {
    cairo_surface_mark_dirty(surface_);
    ++revision_;
}

} // namespace vaelgrim
