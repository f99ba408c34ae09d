#pragma once

#include "kit/TextFit.h"
#include "platform/core/Record.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <optional>
#include <string>

namespace vaelgrim {

class TextField;
struct TextFormat;

// The numeric stepper: a minus square, a plus square and a box with an integer. A click
// adds or subtracts step within minValue..maxValue and sends Events::ONCHANGE on
// itself when the value changed; assignments in code are silent.
class TUpDown : public Sprite {
public:
    TUpDown();
    ~TUpDown() override;

    std::string className() const override { return "TUpDown"; }

    int value() const { return value_; }
    void setValue(int v);
    int maxValue() const { return maxValue_; }
    void setMaxValue(int v);
    int minValue() const { return minValue_; }
    void setMinValue(int v);
    const std::shared_ptr<TextFormat>& textFormat() const { return textFormat_; }
    void setTextFormat(const std::shared_ptr<TextFormat>& format);
    bool captionVisible() const { return captionVisible_; }
    void setCaptionVisible(bool v);

    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override;
    void setHeight(double h) override;

    // The full redraw; screens call it after a series of changes.
    void repaint();

    int step = 1;
    // The caption part (left of the squares while captionVisible is set).
    std::shared_ptr<TextField> caption;
    // Shows the value; screens measure its first line to fit the font.
    std::shared_ptr<TextField> valueText;
    const std::shared_ptr<Sprite>& minusButton() const { return minus_; }
    const std::shared_ptr<Sprite>& plusButton() const { return plus_; }
    std::optional<Record> UserData;

private:
    // Keeps the one-line caption inside the widget.
    TextFit captionFit_;
    void writeValue();
    void fitValueBox();
    void click(int delta);

    int value_ = -1;
    int maxValue_ = 100;
    int minValue_ = 0;
    std::shared_ptr<TextFormat> textFormat_;
    bool captionVisible_ = true;
    double w_ = 100;
    double h_ = 50;
    std::shared_ptr<Sprite> captionBack_;
    std::shared_ptr<Sprite> minus_;
    std::shared_ptr<Sprite> plus_;
    std::shared_ptr<Sprite> valueBack_;
};

} // namespace vaelgrim
