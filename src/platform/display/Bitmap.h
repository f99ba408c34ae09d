#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

#include <memory>

namespace vaelgrim {

// Shows a picture at its pixel size (scale it through the transform). The picture is
// shared: give it bitmapData()->clone() for a private copy.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false);
    std::string className() const override { return "Bitmap"; }
    bool isInteractive() const override { return false; }

    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> data);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);

    Rect contentBounds() const override;
    // The picture's rectangle (transparent pixels included).
    bool hitTestContent(const Point& local) const override;
    void drawContent(cairo_t* cr) const override;

private:
    std::shared_ptr<BitmapData> data_;
    bool smoothing_;
};

} // namespace vaelgrim
