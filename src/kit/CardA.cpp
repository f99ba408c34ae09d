/*
 * Draws a picture tile from its stored size, colour and cloned pictures, with its setters ending
 * in repaint. That method sets the caption's box first, because the icon's size depends on where
 * the caption starts. It then draws the fill, the background and the icon into the same Graphics,
 * so the later shapes cover the earlier ones.
 */
#include "kit/CardA.h"

#include "kit/Contrast.h"

#include "kit/KitAssign.h"
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {
constexpr double kCorner = 15;
constexpr double kOutline = 3;
} // namespace

CardA::CardA() {
    caption = std::make_shared<TextField>();
    caption->setName("caption");
    caption->setSelectable(false);
    TextFormat f = caption->defaultTextFormat();
    f.color = 0xFFFFFF;
    caption->setDefaultTextFormat(f);
    addChild(caption);
    setMouseChildren(false);
    setButtonMode(true);
    // The first repaint positions the caption, so the field has to exist by now.
    repaint();
}

CardA::~CardA() = default;

void CardA::setWidth(double w) {
    double v = std::trunc(w);
    if (kit::assign(w_, v)) repaint();
}

void CardA::setHeight(double h) {
    double v = std::trunc(h);
    if (kit::assign(h_, v)) repaint();
}

void CardA::setColor(uint32_t c) {
    if (kit::assign(color_, c)) repaint();
}

void CardA::setBitmap(const std::shared_ptr<BitmapData>& picture) {
    icon_ = picture ? picture->clone() : nullptr;
    repaint();
}

void CardA::setBackgroundBitmap(const std::shared_ptr<BitmapData>& picture) {
    if (!picture) return;
    background_ = picture->clone();
    repaint();
}

void CardA::repaint() {
    ++redraws_;
    const double W = w_, H = h_;
    // The caption starts at about two thirds of the height: at 150 this is 146 * 0.66 = 96.36,
    // which leaves a box 49.64 high above the bottom margin of 4.
    const double capY = (H - 4) * 0.66;
    caption->setX(4);
    caption->setY(capY);
    caption->setWidth(std::max(0.0, W - 8));
    caption->setHeight(std::max(0.0, H - capY - 4));
    // A one-line caption wider than its box shrinks, then ends with an ellipsis.
    if (!caption->wordWrap()) captionFit_.apply(*caption, std::max(0.0, W - 8 - 2 * TextField::kGutter - 4));
    // On a plain fill (a quality's colour, say) the caption writes dark or light to read.
    if (!background_) Contrast::fit(*caption, color_);

    Graphics& g = graphics();
    g.clear();
    g.lineStyle(kOutline, 0x000000);
    g.beginFill(color_, 1);
    g.drawRoundRect(0, 0, W, H, kCorner);
    g.endFill();
    // Without this the outline would also be stroked around the picture shapes below.
    g.noLine();

    if (background_ && background_->width() > 0 && background_->height() > 0) {
        // Shifted by the outline: the top and left strips repeat the picture's edge.
        Matrix m = Matrix::translation(3, 3) * Matrix::scaling(W / background_->width(), H / background_->height());
        g.beginBitmapFill(background_, m, false, true);
        g.drawRoundRect(0, 0, W, H, kCorner);
        g.endFill();
    }
    if (icon_ && icon_->width() > 0 && icon_->height() > 0) {
        // The largest square that fits between the side margins and above the caption. At 300 by
        // 150 it is min(294, 92.36) = 92.36, and centring puts x at 103.82. On a very low tile it
        // drops to zero or less and no icon is drawn.
        const double s = std::min(W - 6, capY - 4);
        if (s > 0) {
            const double x = 3 + ((W - 6) - s) / 2;
            Matrix m = Matrix::translation(x, 0) * Matrix::scaling(s / icon_->width(), s / icon_->height());
            g.beginBitmapFill(icon_, m, false, true);
            g.drawRect(x, 0, s, s);
            g.endFill();
        }
    }
}

} // namespace vaelgrim
