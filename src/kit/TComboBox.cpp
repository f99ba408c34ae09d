#include "kit/TComboBox.h"

#include "kit/Events.h"
#include "kit/KitAssign.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

TComboBox::TComboBox() {
    prev_ = std::make_shared<Sprite>();
    next_ = std::make_shared<Sprite>();
    for (auto* arrow : {prev_.get(), next_.get()}) {
        arrow->setButtonMode(true);
        arrow->setUseHandCursor(true);
    }
    prev_->on(MouseEvent::CLICK, [this](Event&) { step(-1); });
    next_->on(MouseEvent::CLICK, [this](Event&) { step(+1); });
    text_ = std::make_shared<TextField>();
    text_->setSelectable(false);
    addChild(prev_);
    addChild(next_);
    redraw();
}

TComboBox::~TComboBox() = default;

void TComboBox::setValue(const std::string& v) {
    if (!kit::assign(value_, v)) return;
    auto it = std::find(Items.begin(), Items.end(), value_);
    selectedItem_ = it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
    redraw();
    notify();
}

void TComboBox::setSelectedItem(int index) {
    if (index == selectedItem_) return;
    // Without entries there is nothing to select.
    if (Items.empty()) return;
    selectedItem_ = std::clamp(index, 0, static_cast<int>(Items.size()) - 1);
    setValue(Items[selectedItem_]);
    redraw();
}

void TComboBox::setFontSize(double size) {
    if (kit::assign(fontSize_, static_cast<int>(std::trunc(size)))) redraw();
}

void TComboBox::setFontColor(uint32_t c) {
    if (kit::assign(fontColor_, c)) {
        rebuildText();
        placeNext();
    }
}

void TComboBox::setButtonColor(uint32_t c) {
    if (kit::assign(buttonColor_, c)) redraw();
}

double TComboBox::height() const { return kSide * scaleY(); }

void TComboBox::redraw() {
    const double h = kSide;
    Graphics& p = prev_->graphics();
    p.clear();
    p.beginFill(buttonColor_);
    p.drawPolygon({{0, h / 2}, {h, 0}, {h, h}});
    p.endFill();
    Graphics& n = next_->graphics();
    n.clear();
    n.beginFill(buttonColor_);
    n.drawPolygon({{0, 0}, {h, h / 2}, {0, h}});
    n.endFill();
    rebuildText();
    placeNext();
}

void TComboBox::rebuildText() {
    if (value_.empty()) {
        // Off the picker only while the value is empty; a later value brings it back.
        if (text_->parent()) removeChild(text_);
        return;
    }
    TextFormat f;
    f.size = fontSize_;
    f.color = fontColor_;
    f.align = TextAlign::Center;
    // Sized to its text so the value is always readable between the arrows.
    text_->setAutoSize(TextFieldAutoSize::Left);
    text_->setDefaultTextFormat(f);
    text_->setText(value_);
    // Text fields draw from their top, so the box is centred rather than stretched.
    text_->setX(kSide + kGap);
    text_->setY((kSide - text_->height()) / 2);
    if (!text_->parent()) addChild(text_);
}

void TComboBox::placeNext() {
    const double boxRight = text_->parent() ? text_->x() + text_->width() : kSide;
    next_->setX(boxRight + kGap);
}

void TComboBox::step(int delta) {
    // A picker without entries has nothing to step to.
    if (Items.empty()) return;
    setSelectedItem(selectedItem_ + delta);
    notify();
}

void TComboBox::notify() {
    Events e(Events::ONCOMBOBOXCHANGE);
    dispatchEvent(e);
}

} // namespace vaelgrim
