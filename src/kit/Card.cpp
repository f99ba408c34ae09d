/*
 * Draws a list card entirely from stored fields: setters update a field and hand over to repaint,
 * which places the caption and description first and then draws the fill, the background picture
 * and the icon circle. The ring colour is the exception, as it goes straight to drawIconArea.
 * Pictures are cloned on entry, so the card draws its own copies. Screens may write to the text
 * fields directly, and those changes are laid out by the next repaint, which hovering also
 * triggers.
 */
#include "kit/Card.h"

#include "kit/Contrast.h"
#include "kit/KitAssign.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"

#include <cmath>

namespace vaelgrim {

namespace {

constexpr double kCorner = 15;
constexpr double kRing = 3;
constexpr double kTextPadding = 4;

// Drops the fraction towards zero, so 99.9 becomes 99 and -0.5 becomes 0. The value must fit an
// int. Setters compare after this step, so moving from 99.2 to 99.9 stores the same number.
int whole(double v) { return static_cast<int>(std::trunc(v)); }

std::shared_ptr<TextField> makeText(const char* name, bool wrap) {
    auto t = std::make_shared<TextField>();
    t->setName(name);
    t->setSelectable(false);
    TextFormat f = t->defaultTextFormat();
    f.color = 0xFFFFFF;
    t->setDefaultTextFormat(f);
    if (wrap) {
        t->setMultiline(true);
        t->setWordWrap(true);
    } else {
        // A one-line field takes its width from its text; repaint then limits it through
        // captionFit_ instead of setting a width.
        t->setAutoSize(TextFieldAutoSize::Left);
    }
    return t;
}

} // namespace

Card::Card() {
    caption = makeText("caption", false);
    // repaint never sets the caption's y. It only reads it to place the description underneath, so
    // this value holds until a screen changes it.
    caption->setY(2);
    description = makeText("description", true);
    iconArea_ = std::make_shared<Sprite>();
    iconArea_->setName("mainIconSprite");
    addChild(caption);
    addChild(description);
    addChild(iconArea_);
    setMouseChildren(false);
    setButtonMode(true);
    // The hover redraw re-applies the description's format and the caption's place.
    on(MouseEvent::ROLL_OVER, [this](Event&) { repaint(); });
    on(MouseEvent::ROLL_OUT, [this](Event&) {
        if (!selected_) repaint();
    });
    repaint();
}

Card::~Card() = default;

void Card::setWidth(double w) {
    int v = whole(w);
    if (kit::assign(w_, v)) repaint();
}

void Card::setHeight(double h) {
    int v = whole(h);
    if (kit::assign(h_, v)) repaint();
}

void Card::setColor(uint32_t c) {
    if (kit::assign(color_, c)) repaint();
}

void Card::setSelected(bool v) {
    selected_ = v;
    repaint();
}

void Card::setSelectedColor(uint32_t c) {
    if (kit::assign(selectedColor_, c)) repaint();
}

void Card::setFocusedColor(uint32_t c) {
    if (kit::assign(focusedColor_, c)) repaint();
}

void Card::setBorderWidth(double w) {
    int v = whole(w);
    if (kit::assign(borderWidth_, v)) repaint();
}

void Card::setBorderColor(uint32_t c) {
    if (kit::assign(borderColor_, c)) repaint();
}

void Card::setMainIconRadius(double r) {
    int v = whole(r);
    if (kit::assign(mainIconRadius_, v)) repaint();
}

void Card::setMainIconRadiusColor(uint32_t c) {
    // The ring colour affects neither the text layout nor the panel, so only the icon area is
    // redrawn and redrawCount stays as it was.
    if (c == mainIconRadiusColor_) return;
    mainIconRadiusColor_ = c;
    drawIconArea();
}

void Card::setStretchMode(const std::string& mode) {
    if (mode == stretchMode_) return;
    stretchMode_ = mode;
    repaint();
}

void Card::setGrayed(bool v) {
    if (kit::assign(grayed_, v)) repaint();
}

void Card::setBitmap(const std::shared_ptr<BitmapData>& picture) {
    if (!picture) return;
    icon_ = picture->clone();
    repaint();
}

void Card::setBackgroundImage(const std::shared_ptr<BitmapData>& picture) {
    if (!picture) return;
    background_ = picture->clone();
    // The grey copy was made from the previous picture and would otherwise still be shown while
    // grayed is set.
    greyBackground_.reset();
    repaint();
}

// The grey copy is built on first need and kept, which is why a const method may fill the mutable
// field. A null result tells repaint that the card is a plain fill.
std::shared_ptr<BitmapData> Card::shownBackground() const {
    if (!background_ || !grayed_) return background_;
    // Greyed from the kept original, so the card's colours come back if grayed is cleared.
    if (!greyBackground_) {
        greyBackground_ = background_->clone();
        greyBackground_->applyColorMatrix(ColorMatrixFilter::grey());
    }
    return greyBackground_;
}

void Card::repaint() {
    ++redraws_;
    const double r = mainIconRadius_, b = borderWidth_, W = w_, H = h_;

    description->setText(description->text());
    if (!customCaptionPos) {
        // Leaves room for the circle, its ring and a small gap: a radius of 30 gives 2 * 30 + 3 +
        // 5 = 68. Without an icon the text starts at 0.
        caption->setX(r != 0 ? 2 * r + kRing + 5 : 0);
        description->setX(caption->x());
        description->setY(caption->y() + caption->height());
    }
    // A title longer than the card ends with an ellipsis inside the border.
    // A word-wrapped caption takes the lines it needs; a one-line caption shrinks to fit.
    const double captionRoom = std::max(0.0, W - caption->x() - b - kTextPadding - 2 * TextField::kGutter);
    // The room excludes both text gutters. A 300 wide card with the caption at 68 and a border of
    // 3 has 225 pixels left; the wrapped field gets all 225, while captionFit_ gets 225 less the
    // gutters.
    if (caption->wordWrap())
        caption->setWidth(captionRoom + 2 * TextField::kGutter);
    else
        captionFit_.apply(*caption, captionRoom);
    // Fitting or wrapping can change the caption's height, so the description is placed again
    // before its own height is worked out from its y.
    if (!customCaptionPos) description->setY(caption->y() + caption->height());
    description->setWidth(std::max(0.0, W - 2 * r - 3 * b));
    description->setHeight(std::max(0.0, H - b - description->y()));

    // On a plain fill (a quality's colour, say) the writing is dark or light to read.
    if (!shownBackground())
        for (auto* text : {caption.get(), description.get()}) Contrast::fit(*text, selected_ ? selectedColor_ : color_);

    Graphics& g = graphics();
    g.clear();
    // A border width of 0 is a hairline.
    g.lineStyle(b, borderColor_);
    g.beginFill(selected_ ? selectedColor_ : color_, 1);
    g.drawRoundRect(0, 0, W, H, kCorner);
    g.endFill();

    if (auto bg = shownBackground()) {
        Matrix m;
        // Any other mode string leaves the matrix as it is, so the picture keeps its own size. The
        // size checks prevent a division by zero. A 600 by 300 picture on a 300 by 150 card is
        // scaled by 0.5 both ways.
        if (stretchMode_ == "FullStretch" && bg->width() > 0 && bg->height() > 0)
            m = Matrix::scaling(W / bg->width(), H / bg->height());
        g.lineStyle(b, borderColor_);
        g.beginBitmapFill(bg, m, false, true);
        g.drawRoundRect(0, 0, W, H, kCorner);
        g.endFill();
    }
    drawIconArea();
}

void Card::drawIconArea() {
    Graphics& g = iconArea_->graphics();
    g.clear();
    const double r = mainIconRadius_;
    if (r > 0) {
        const double cx = borderWidth_ + r, cy = h_ / 2;
        g.lineStyle(kRing, mainIconRadiusColor_);
        if (icon_ && icon_->width() > 0 && icon_->height() > 0) {
            // Scales the picture to the circle's bounding square, then moves it to that square's
            // corner. Width and height scale separately: at radius 30 a 120 by 60 picture gets
            // factors 0.5 and 1, so its proportions change.
            Matrix m = Matrix::translation(cx - r, cy - r) *
                       Matrix::scaling(2 * r / icon_->width(), 2 * r / icon_->height());
            g.beginBitmapFill(icon_, m, false, true);
        }
        g.drawCircle(cx, cy, r);
        if (icon_) g.endFill();
    }
    // Children added since the last draw would lie over the icon, so it goes back to the last
    // index. The check avoids reordering when it is already there.
    if (getChildIndex(iconArea_.get()) != numChildren() - 1) setChildIndex(iconArea_.get(), numChildren() - 1);
}

} // namespace vaelgrim
