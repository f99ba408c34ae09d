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

// The list card: a rounded panel with a circular icon at the left, a caption line and a
// word-wrapped description, an optional background picture, a selected fill and a grey
// mode. Its children never take the pointer, so handlers find the card as the target.
class Card : public Sprite {
public:
    Card();
    ~Card() override;

    std::string className() const override { return "Card"; }

    // Written by screens directly (text, format, position); the layout follows at the
    // next redraw.
    std::shared_ptr<TextField> caption;
    std::shared_ptr<TextField> description;

    // The card's own size; the getters return it (whole pixels).
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override;
    void setHeight(double h) override;

    uint32_t color() const { return color_; }
    void setColor(uint32_t c);
    bool selected() const { return selected_; }
    void setSelected(bool v); // redraws on every assignment
    uint32_t selectedColor() const { return selectedColor_; }
    void setSelectedColor(uint32_t c);
    uint32_t focusedColor() const { return focusedColor_; } // stored only
    void setFocusedColor(uint32_t c);
    int borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w);
    uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(uint32_t c);
    int mainIconRadius() const { return mainIconRadius_; }
    void setMainIconRadius(double r);
    uint32_t mainIconRadiusColor() const { return mainIconRadiusColor_; }
    void setMainIconRadiusColor(uint32_t c);
    // "none": the picture at its own size from the top-left corner; "FullStretch": over the card.
    const std::string& stretchMode() const { return stretchMode_; }
    void setStretchMode(const std::string& mode);
    bool grayed() const { return grayed_; }
    void setGrayed(bool v);

    // Copies the picture's pixels; null is ignored.
    void setBitmap(const std::shared_ptr<BitmapData>& picture);
    void setBackgroundImage(const std::shared_ptr<BitmapData>& picture);

    // The full redraw (also run when the pointer enters or leaves the card).
    void repaint();
    int redrawCount() const { return redraws_; }

    // The circular icon area, always the topmost child ("mainIconSprite").
    const std::shared_ptr<Sprite>& iconArea() const { return iconArea_; }
    // The background picture as drawn (greyed when grayed is set), or null.
    std::shared_ptr<BitmapData> shownBackground() const;

    bool customCaptionPos = false;
    std::optional<Record> UserData;

private:
    // Keeps the one-line caption inside the widget.
    TextFit captionFit_;
    void drawIconArea();

    double w_ = 300;
    double h_ = 150;
    uint32_t color_ = 0x000000;
    bool selected_ = false;
    uint32_t selectedColor_ = 0x2C2C42;
    uint32_t focusedColor_ = 0x2C2C42;
    int borderWidth_ = 3;
    uint32_t borderColor_ = 0x000000;
    int mainIconRadius_ = 30;
    uint32_t mainIconRadiusColor_ = 0xCCCCCC;
    std::string stretchMode_ = "none";
    bool grayed_ = false;
    std::shared_ptr<BitmapData> icon_;
    std::shared_ptr<BitmapData> background_;
    mutable std::shared_ptr<BitmapData> greyBackground_;
    std::shared_ptr<Sprite> iconArea_;
    int redraws_ = 0;
};

} // namespace vaelgrim
