/*
 * Draws a shared picture at its own size, or nothing when it has none. Replacing the picture or
 * the smoothing invalidates the object, while setting the same value again does not.
 */
#include "platform/display/Bitmap.h"

namespace vaelgrim {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing)
    : data_(std::move(data)), smoothing_(smoothing) {}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    // Compares pointers, not pixels: passing the same picture after editing it does not
    // invalidate.
    if (data == data_) return;
    data_ = std::move(data);
    invalidate();
}

void Bitmap::setSmoothing(bool v) {
    if (v == smoothing_) return;
    smoothing_ = v;
    invalidate();
}

Rect Bitmap::contentBounds() const {
    return data_ ? data_->rect() : Rect{};
}

bool Bitmap::hitTestContent(const Point& local) const {
    return data_ && data_->rect().contains(local);
}

void Bitmap::drawContent(cairo_t* cr) const {
    if (!data_ || data_->width() == 0 || data_->height() == 0) return;
    cairo_save(cr);
    cairo_pattern_t* pixels = data_->pattern();
    cairo_set_source(cr, pixels);
    // The context holds its own reference, so ours can go; the filter and extend mode are then set
    // on the pattern the context kept.
    cairo_pattern_destroy(pixels);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, data_->width(), data_->height());
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace vaelgrim
