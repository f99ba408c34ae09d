/*
 * Draws and runs an integer stepper. Value changes go through the range check to writeValue, which
 * refreshes only the text, while repaint lays out the parts from left to right using w_ and h_. A
 * click takes the same route as an assignment and then compares values to decide whether to send
 * the event. The constructor writes the value but draws no shapes, so a repaint is needed before
 * the squares appear.
 */
#include "kit/TUpDown.h"

#include "kit/Events.h"
#include "kit/KitAssign.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"

#include <algorithm>
#include <string>

namespace vaelgrim {

namespace {
constexpr uint32_t kBlack = 0x000000;
constexpr double kGap = 2;

std::shared_ptr<TextField> makeText() {
    auto t = std::make_shared<TextField>();
    t->setSelectable(false);
    // Keeps the texts from taking the pointer.
    t->setMouseEnabled(false);
    return t;
}
} // namespace

TUpDown::TUpDown() {
    textFormat_ = std::make_shared<TextFormat>();
    textFormat_->color = 0xFFFFFF;
    textFormat_->size = 20;
    textFormat_->align = TextAlign::Left;
    captionBack_ = std::make_shared<Sprite>();
    caption = makeText();
    caption->setDefaultTextFormat(*textFormat_);
    minus_ = std::make_shared<Sprite>();
    plus_ = std::make_shared<Sprite>();
    valueBack_ = std::make_shared<Sprite>();
    valueText = makeText();
    for (auto* b : {minus_.get(), plus_.get()}) b->setButtonMode(true);
    // The handlers read step at the moment of the click, so a later change to it applies without
    // registering them again.
    minus_->on(MouseEvent::CLICK, [this](Event&) { click(-step); });
    plus_->on(MouseEvent::CLICK, [this](Event&) { click(+step); });
    addChild(captionBack_);
    addChild(caption);
    addChild(minus_);
    addChild(plus_);
    addChild(valueBack_);
    addChild(valueText);
    writeValue();
}

TUpDown::~TUpDown() = default;

void TUpDown::setValue(int v) {
    if (v == value_) return;
    // std::clamp requires that the upper bound is not below the lower one, hence the inner max.
    // With a minimum of 5 and a maximum of 3, a newly assigned value ends up as 5.
    value_ = std::clamp(v, minValue_, std::max(minValue_, maxValue_));
    writeValue();
}

void TUpDown::setMaxValue(int v) {
    if (!kit::assign(maxValue_, v)) return;
    // Lowering the maximum pulls the value down with it, without an event; raising it leaves the
    // value as it is.
    if (value_ > maxValue_) {
        value_ = maxValue_;
        writeValue();
    }
}

void TUpDown::setMinValue(int v) {
    if (!kit::assign(minValue_, v)) return;
    if (value_ < minValue_) {
        value_ = minValue_;
        writeValue();
    }
}

void TUpDown::setTextFormat(const std::shared_ptr<TextFormat>& format) {
    // Null is refused because the format is dereferenced without a check when writing and
    // painting. Changing the current format in place and passing it again has no effect here.
    if (!format || format == textFormat_) return;
    textFormat_ = format;
    caption->setDefaultTextFormat(*textFormat_);
    // The same text is assigned again because a new default format applies only to text set after
    // it.
    caption->setText(caption->text());
    // The value text takes the whole format (its face stays through later values),
    // then is written again centred.
    valueText->setDefaultTextFormat(*textFormat_);
    writeValue();
    repaint();
}

void TUpDown::setCaptionVisible(bool v) {
    if (!kit::assign(captionVisible_, v)) return;
    repaint();
}

void TUpDown::setWidth(double w) {
    if (kit::assign(w_, w)) repaint();
}

void TUpDown::setHeight(double h) {
    if (kit::assign(h_, h)) repaint();
}

void TUpDown::writeValue() {
    // A fresh format of the current size and colour, centred.
    TextFormat f;
    f.size = textFormat_->size;
    f.color = textFormat_->color;
    f.align = TextAlign::Center;
    valueText->setDefaultTextFormat(f);
    valueText->setText(std::to_string(value_));
    fitValueBox();
}

void TUpDown::fitValueBox() {
    // Text fields draw from their top: the box is one line high and centred down, and
    // follows a grown font at once, so a value assigned after the last redraw is not cut.
    valueText->setHeight(valueText->textHeight() + 2 * TextField::kGutter);
    valueText->setY((h_ - valueText->height()) / 2);
}

// For a width of 400 and a height of 50 with the caption shown, the caption gets 400 - 150 - 6 =
// 244, the minus square starts at 246, the plus square at 298 and the value box at 350, ending
// exactly at 400. With the caption hidden, the squares start at 0 and 52 and the box takes
// everything from 104 on.
void TUpDown::repaint() {
    const double h = h_, W = w_;
    const uint32_t sign = textFormat_->color.value_or(0xFFFFFF);
    double left = 0;
    // Cleared before the visibility check, so a hidden caption leaves no old background behind.
    captionBack_->graphics().clear();
    caption->setVisible(captionVisible_);
    captionBack_->setVisible(captionVisible_);
    if (captionVisible_) {
        const double cw = std::max(0.0, W - 3 * h - 3 * kGap);
        Graphics& g = captionBack_->graphics();
        g.beginFill(kBlack);
        g.drawRect(0, 0, cw, h);
        g.endFill();
        caption->setWidth(cw);
        // A long caption shrinks, then ends with an ellipsis instead of being cut mid-letter.
        captionFit_.apply(*caption, std::max(0.0, cw - 2 * TextField::kGutter - 4));
        // Height and y follow the fit, because a shrunken font makes the line lower.
        caption->setHeight(caption->textHeight() + 2 * TextField::kGutter);
        caption->setY((h - caption->height()) / 2);
        caption->setScrollRect(Rect{0, 0, cw, caption->height()});
        left = cw + kGap;
    }
    auto square = [&](Sprite& s, bool vertical) {
        Graphics& g = s.graphics();
        g.clear();
        g.beginFill(kBlack);
        g.drawRect(0, 0, h, h);
        g.endFill();
        // Set after the square is filled, so only the sign is stroked. At a height of 50 the line
        // is 5 thick and runs from 10 to 40.
        g.lineStyle(0.1 * h, sign);
        g.moveTo(0.2 * h, 0.5 * h);
        g.lineTo(0.8 * h, 0.5 * h);
        if (vertical) {
            g.moveTo(0.5 * h, 0.2 * h);
            g.lineTo(0.5 * h, 0.8 * h);
        }
    };
    square(*minus_, false);
    minus_->setX(left);
    square(*plus_, true);
    plus_->setX(left + h + kGap);
    const double boxX = left + 2 * h + 2 * kGap;
    const double boxW = captionVisible_ ? h : std::max(0.0, W - boxX);
    Graphics& g = valueBack_->graphics();
    g.clear();
    g.beginFill(kBlack);
    g.drawRect(boxX, 0, boxW, h);
    g.endFill();
    valueText->setWidth(boxW);
    valueText->setX(boxX);
    // Needed even when the text is unchanged, since the centring depends on h_.
    fitValueBox();
}

void TUpDown::click(int delta) {
    const int before = value_;
    setValue(value_ + delta);
    // At a limit the clamp gives back the old value: with 100 of 100 and a step of 1, 101 becomes
    // 100 again and no event is sent.
    if (value_ != before) {
        Events e(Events::ONCHANGE);
        dispatchEvent(e);
    }
}

} // namespace vaelgrim
