#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class TextField;

// The value picker: a text between a left and a right triangle; a click on a
// triangle steps to the previous or next entry of Items, stopping at the ends.
// Sends Events::ONCOMBOBOXCHANGE on itself whenever the value changes and once more
// after every click on an arrow.
class TComboBox : public Sprite {
public:
    TComboBox();
    ~TComboBox() override;

    std::string className() const override { return "TComboBox"; }

    // The entries, in the order the screen adds them.
    std::vector<std::string> Items;

    const std::string& value() const { return value_; }
    void setValue(const std::string& v);
    int selectedItem() const { return selectedItem_; }
    void setSelectedItem(int index);
    int fontSize() const { return fontSize_; }
    void setFontSize(double size);
    uint32_t fontColor() const { return fontColor_; }
    void setFontColor(uint32_t c);
    uint32_t buttonColor() const { return buttonColor_; }
    void setButtonColor(uint32_t c);

    // The height of what the picker draws.
    double height() const override;

    // The arrows, each taking its own clicks.
    const std::shared_ptr<Sprite>& prevButton() const { return prev_; }
    const std::shared_ptr<Sprite>& nextButton() const { return next_; }
    // The text box; it is off the picker while the value is empty.
    const std::shared_ptr<TextField>& valueField() const { return text_; }

private:
    static constexpr double kSide = 50; // the picker's height and each triangle's size
    static constexpr double kGap = 4;

    void redraw();
    void rebuildText();
    void placeNext();
    void step(int delta);
    void notify();

    std::string value_ = "ComboBox";
    int selectedItem_ = -1;
    int fontSize_ = 15;
    uint32_t fontColor_ = 0xFFFFFF;
    uint32_t buttonColor_ = 0xFFFFFF;
    std::shared_ptr<Sprite> prev_;
    std::shared_ptr<Sprite> next_;
    std::shared_ptr<TextField> text_;
};

} // namespace vaelgrim
