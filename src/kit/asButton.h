#pragma once

#include "platform/core/Record.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vaelgrim {

class TextField;

// The push button: a rounded rectangle, an optional stretched picture and a one-line
// caption. It sends no events of its own; its children never take the pointer, so a
// click handler finds the button (and its UserData) as the event's target.
class asButton : public Sprite {
public:
    asButton();
    ~asButton() override;

    std::string className() const override { return "asButton"; }

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& text);
    const std::string& fontName() const { return fontName_; }
    void setFontName(const std::string& name);
    int fontSize() const { return fontSize_; }
    void setFontSize(double size);
    uint32_t fontColor() const { return fontColor_; }
    void setFontColor(uint32_t c);
    uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(uint32_t c);
    uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(uint32_t c);
    int borderSize() const { return borderSize_; }
    void setBorderSize(int size);

    // Stored and returned; the button has one look only.
    uint32_t selectedBackgroundColor() const { return selectedBackgroundColor_; }
    void setSelectedBackgroundColor(uint32_t c);
    uint32_t selectedBorderColor() const { return selectedBorderColor_; }
    void setSelectedBorderColor(uint32_t c);
    uint32_t selectedFontColor() const { return selectedFontColor_; }
    void setSelectedFontColor(uint32_t c);
    uint32_t focusedBackgroundColor() const { return focusedBackgroundColor_; }
    void setFocusedBackgroundColor(uint32_t c);
    uint32_t focusedBorderColor() const { return focusedBorderColor_; }
    void setFocusedBorderColor(uint32_t c);
    uint32_t focusedFontColor() const { return focusedFontColor_; }
    void setFocusedFontColor(uint32_t c);

    bool transparent() const { return transparent_; }
    void setTransparent(bool v);
    bool autosize() const { return autosize_; }
    void setAutosize(bool v);
    bool captionAutoSize() const { return captionAutoSize_; }
    void setCaptionAutoSize(bool v);

    // The button's own size; width()/height() read back what it draws.
    void setWidth(double w) override;
    void setHeight(double h) override;
    double ownWidth() const { return w_; }
    double ownHeight() const { return h_; }

    // Stores the picture (shared, not copied) and redraws; null removes it.
    void setBitmap(std::shared_ptr<BitmapData> picture);

    // The caption box, or null while the caption is empty.
    std::shared_ptr<TextField> captionField() const { return captionField_; }
    // Font size the caption was last built with (the fitted one under captionAutoSize).
    int shownFontSize() const { return shownFontSize_; }
    // Full redraws so far; lets screens and tests see that an equal value changed nothing.
    int redrawCount() const { return redraws_; }

    // Read by screens and replaceable directly; drawn at the next full redraw.
    std::shared_ptr<BitmapData> bm;
    Record UserData;

private:
    void redraw();
    void rebuildCaption();

    std::string caption_ = "Кнопка";
    double w_ = 100;
    double h_ = 25;
    std::string fontName_ = "Calibri";
    int fontSize_ = 15;
    uint32_t fontColor_ = 0xCCCCCC;
    uint32_t backgroundColor_ = 0x333333;
    uint32_t borderColor_ = 0x333333;
    int borderSize_ = 2;
    uint32_t selectedBackgroundColor_ = 0x0099CC;
    uint32_t selectedBorderColor_ = 0x0099CC;
    uint32_t selectedFontColor_ = 0x0099CC;
    uint32_t focusedBackgroundColor_ = 0x0099CC;
    uint32_t focusedBorderColor_ = 0x0099CC;
    uint32_t focusedFontColor_ = 0x0099CC;
    bool transparent_ = false;
    bool autosize_ = false;
    bool captionAutoSize_ = false;
    std::shared_ptr<TextField> captionField_;
    int shownFontSize_ = 15;
    int redraws_ = 0;
};

} // namespace vaelgrim
