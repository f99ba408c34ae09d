/*
 * Paints a button from stored properties: a rounded fill with an optional border, a picture
 * stretched over it and a centred caption. Setters for shape, fill and picture go through
 * redraw(), which ends in rebuildCaption() because the caption depends on the box and the
 * background; caption and font setters call rebuildCaption() alone. That method creates and drops
 * the caption field, whose size redraw() reads back into w_ and h_ under autosize_.
 */
#include "kit/asButton.h"

#include "kit/Contrast.h"
#include "kit/KitAssign.h"
#include "platform/display/TextField.h"

#include <cmath>

namespace vaelgrim {

namespace {
constexpr double kCorner = 5;
// The smallest font a fitted caption drops to.
constexpr int kMinFitSize = 1;
} // namespace

asButton::asButton() {
    // Pointer events over the caption, the picture or added children report the button.
    setMouseChildren(false);
    setUseHandCursor(false);
    redraw();
}

asButton::~asButton() = default;

// Needs the full redraw for the caption as well: Contrast::writing() takes this colour when it
// settles the text colour.
void asButton::setBackgroundColor(uint32_t c) {
    if (kit::assign(backgroundColor_, c)) redraw();
}

void asButton::setBorderColor(uint32_t c) {
    if (kit::assign(borderColor_, c)) redraw();
}

void asButton::setSelectedBackgroundColor(uint32_t c) {
    if (kit::assign(selectedBackgroundColor_, c)) redraw();
}

void asButton::setSelectedBorderColor(uint32_t c) {
    if (kit::assign(selectedBorderColor_, c)) redraw();
}

void asButton::setFocusedBackgroundColor(uint32_t c) {
    if (kit::assign(focusedBackgroundColor_, c)) redraw();
}

void asButton::setFocusedBorderColor(uint32_t c) {
    if (kit::assign(focusedBorderColor_, c)) redraw();
}

void asButton::setFontColor(uint32_t c) {
    if (kit::assign(fontColor_, c)) rebuildCaption();
}

void asButton::setSelectedFontColor(uint32_t c) {
    if (kit::assign(selectedFontColor_, c)) rebuildCaption();
}

void asButton::setFocusedFontColor(uint32_t c) {
    if (kit::assign(focusedFontColor_, c)) rebuildCaption();
}

void asButton::setCaption(const std::string& text) {
    // Compares with the text on show, not with caption_. With no field on show, only an empty text
    // means there is nothing to build.
    if (captionField_ ? captionField_->text() == text : text.empty()) {
        caption_ = text;
        return;
    }
    caption_ = text;
    rebuildCaption();
}

void asButton::setFontName(const std::string& name) {
    if (name == fontName_) return;
    fontName_ = name;
    rebuildCaption();
}

void asButton::setFontSize(double size) {
    // Fractions are cut before the comparison, so 15.9 on a button already at 15 rebuilds nothing.
    int v = static_cast<int>(std::trunc(size));
    if (v == fontSize_) return;
    fontSize_ = v;
    rebuildCaption();
}

void asButton::setBorderSize(int size) {
    if (size == borderSize_) return;
    borderSize_ = size;
    redraw();
}

void asButton::setTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    redraw();
}

void asButton::setAutosize(bool v) {
    if (v == autosize_) return;
    autosize_ = v;
    redraw();
}

void asButton::setCaptionAutoSize(bool v) {
    if (v == captionAutoSize_) return;
    captionAutoSize_ = v;
    // Switching off keeps the fitted size until the next rebuild.
    if (v) rebuildCaption();
}

void asButton::setWidth(double w) {
    if (w == w_) return;
    // Under autosize_ with a caption on show, redraw() replaces this value at once by the
    // caption's width plus 2.
    w_ = w;
    redraw();
}

void asButton::setHeight(double h) {
    if (h == h_) return;
    h_ = h;
    redraw();
}

void asButton::setBitmap(std::shared_ptr<BitmapData> picture) {
    // No equality test here, so passing the same picture again repaints it.
    bm = std::move(picture);
    redraw();
}

void asButton::redraw() {
    ++redraws_;
    Graphics& g = graphics();
    g.clear();
    const bool border = !transparent_ && borderSize_ > 0;
    auto applyLine = [&] {
        if (border)
            g.lineStyle(borderSize_, borderColor_);
        else
            g.noLine();
    };
    if (autosize_ && captionField_) {
        w_ = captionField_->width() + 2;
        h_ = captionField_->height();
    }
    applyLine();
    // The invisible fill of a transparent button still catches the pointer.
    g.beginFill(backgroundColor_, transparent_ ? 0 : 1);
    g.drawRoundRect(0, 0, w_, h_, kCorner);
    g.endFill();
    // The size test also guards the divisions below. A 50 x 50 picture on a 100 x 25 button is
    // scaled by 2 and 0.5, so it fills the box without keeping its proportions.
    if (bm && bm->width() > 0 && bm->height() > 0) {
        applyLine();
        g.beginBitmapFill(bm, Matrix::scaling(w_ / bm->width(), h_ / bm->height()), false, true);
        g.drawRoundRect(0, 0, w_, h_, kCorner);
        g.endFill();
    }
    rebuildCaption();
}

void asButton::rebuildCaption() {
    ++redraws_;
    if (caption_.empty()) {
        if (captionField_) removeChild(captionField_);
        captionField_.reset();
        return;
    }
    if (!captionField_) {
        captionField_ = std::make_shared<TextField>();
        captionField_->setName("Caption");
        captionField_->setSelectable(false);
        addChild(captionField_);
    }
    TextField& t = *captionField_;
    auto apply = [&](int size) {
        TextFormat f;
        f.font = fontName_;
        f.size = size;
        // On its plain fill the caption reads whatever colour the screen gave it.
        f.color = bm || transparent_ ? fontColor_ : Contrast::writing(fontColor_, backgroundColor_);
        f.align = TextAlign::Center;
        t.setAutoSize(TextFieldAutoSize::Left);
        t.setDefaultTextFormat(f);
        t.setText(caption_);
    };
    int size = fontSize_;
    apply(size);
    if (captionAutoSize_) {
        // Tries 1, 3, 5 and so on until the caption reaches 90% of the width or of the height,
        // then goes back one step: if 13 is the first size too large, 11 is used. fontSize_ plays
        // no part in the result.
        size = 1;
        apply(size);
        while (t.width() < 0.9 * w_ && t.height() < 0.9 * h_) {
            size += 2;
            apply(size);
        }
        // A caption that does not fit even at the smallest size stays at it.
        size = std::max(size - 2, kMinFitSize);
        apply(size);
    }
    shownFontSize_ = size;
    // Read while the field still sizes itself to the text; the fixed box below keeps this height,
    // and the format's alignment centres the text in it.
    const double boxH = t.height();
    if (captionAutoSize_ || autosize_) {
        // Natural width, centred on the button.
        t.setX((w_ - t.width()) / 2);
    } else {
        t.setAutoSize(TextFieldAutoSize::None);
        t.setWidth(w_);
        t.setHeight(boxH);
        t.setX(0);
    }
    t.setY((h_ - boxH) / 2);
}

} // namespace vaelgrim
