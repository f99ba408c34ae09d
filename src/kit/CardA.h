#pragma once

#include "kit/TextFit.h"
#include "platform/core/Record.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vaelgrim {

class TextField;

// The picture tile: a rounded tile with a square picture at the top centre, an optional
// stretched background picture and a caption in the lower third. Its children never
// take the pointer, so handlers find the tile as the target.
class CardA : public Sprite {
public:
    CardA();
    ~CardA() override;

    std::string className() const override { return "CardA"; }

    // Written by screens directly; a redraw resets its position and size.
    std::shared_ptr<TextField> caption;

    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override;
    void setHeight(double h) override;
    uint32_t color() const { return color_; }
    void setColor(uint32_t c);

    // Copies the picture's pixels as the icon; null removes the icon.
    void setBitmap(const std::shared_ptr<BitmapData>& picture);
    // Copies the picture's pixels as the background; null is ignored.
    void setBackgroundBitmap(const std::shared_ptr<BitmapData>& picture);
    // The tile's own copy of the background picture, or null.
    std::shared_ptr<BitmapData> getBackgroundBitmap() const { return background_; }
    std::shared_ptr<BitmapData> icon() const { return icon_; }

    void repaint();
    int redrawCount() const { return redraws_; }

    std::optional<Record> UserData;

private:
    // Keeps the one-line caption inside the widget.
    TextFit captionFit_;
    double w_ = 300;
    double h_ = 150;
    uint32_t color_ = 0x000000;
    std::shared_ptr<BitmapData> icon_;
    std::shared_ptr<BitmapData> background_;
    int redraws_ = 0;
};

} // namespace vaelgrim
