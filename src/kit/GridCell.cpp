/*
 * Paints one table cell: a filled rectangle with its text shrunk, cut and aligned to fit. The
 * setters for text, colour and width store their value and end in repaint, which reads position,
 * size and colours afresh from the grid and the column. Both are held weakly, so a cell keeps
 * neither alive. Repainting sets x but leaves y alone; y is moved by slideTo, one tween at a time.
 */
#include "kit/GridCell.h"

#include "kit/Contrast.h"
#include "kit/Grid.h"
#include "kit/GridColumn.h"
#include "kit/TextFit.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"

#include <cmath>

namespace vaelgrim {

namespace {
constexpr double kSlideSeconds = 0.2;
// A text never runs into the next column: what is still too wide ends with an
// ellipsis this far inside the cell's edges.
constexpr double kPadding = 3;
} // namespace

GridCell::GridCell(std::weak_ptr<Grid> grid, std::weak_ptr<GridColumn> column, int index, const TextFormat& format)
    : grid_(std::move(grid)), column_(std::move(column)), index_(index), format_(format) {
    // Fitting stops at a size that still reads, relative to the size the table gave.
    leastSize_ = TextFit::leastSize(format.size.value_or(20));
    text_ = std::make_shared<TextField>();
    text_->setSelectable(false);
    text_->setAutoSize(TextFieldAutoSize::Left);
    addChild(text_);
    setMouseChildren(false);
    setButtonMode(true);
}

GridCell::~GridCell() = default;

Value GridCell::value() const {
    if (value_.empty()) return Value();
    return Value(value_);
}

void GridCell::setValue(const Value& v) {
    value_ = v.asString();
    repaint();
}

void GridCell::setColor(int32_t c) {
    color_ = c;
    repaint();
}

void GridCell::setWidth(double w) {
    ownWidth_ = w;
    repaint();
}

double GridCell::paintedWidth() const {
    if (ownWidth_) return *ownWidth_;
    auto column = column_.lock();
    return column ? column->width() : 0;
}

// Does nothing once the grid or the column is gone. The constructor doesn't call it, so a new cell
// stays blank until the first setter or an outside call.
void GridCell::repaint() {
    auto grid = grid_.lock();
    auto column = column_.lock();
    if (!grid || !column) return;
    const double w = paintedWidth();
    const double h = grid->cellHeight();
    setX(column->x());

    uint32_t fill = grid->cellColor();
    // The cell's own colour wins over the selection colour, and that over the table's. The test
    // for -1 must come before the mask, which would turn -1 into white.
    if (color_ != -1)
        fill = static_cast<uint32_t>(color_) & 0xFFFFFF;
    else if (grid->selectIndex() == index_)
        fill = grid->cellSelectedBackgroundColor();
    Graphics& g = graphics();
    g.clear();
    g.noLine();
    g.beginFill(fill);
    g.drawRect(0, 0, w, h);
    g.endFill();

    text_->setDefaultTextFormat(format_);
    text_->setText(value_);
    if (column->fontAutoSize()) {
        // Starting at size 20, where the least size is 12, this tries 18, 16, 14 and 12. The
        // reduced size stays in format_, so later texts start from it. A format without a size
        // skips the loop, so the empty optional is never read.
        while ((text_->width() > w || text_->height() > h) && format_.size.value_or(leastSize_) > leastSize_) {
            format_.size = std::max(leastSize_, std::trunc(*format_.size) - 2);
            text_->setDefaultTextFormat(format_);
            text_->setText(value_);
        }
    }
    if (text_->width() > w) TextFit::ellipsize(*text_, value_, std::max(0.0, w - 2 * kPadding - 2 * TextField::kGutter));
    // Whatever colour a screen gives the text (a quality's, a status), it reads on the fill.
    Contrast::fit(*text_, fill);
    // Measured only now, since shrinking and the ellipsis both change the width that alignment
    // depends on.
    const double tw = text_->width();
    if (horzAlign_ == "left")
        text_->setX(0);
    else if (horzAlign_ == "right")
        text_->setX(w - tw);
    else
        text_->setX((w - tw) / 2);
    text_->setY((h - text_->height()) / 2);
}

void GridCell::slideTo(double target) {
    // The running tween is stopped first, otherwise two of them would drive y at once.
    stopSlide();
    if (y() == target) return;
    slide_ = Tween::create(shared(), "y", Easing::none, y(), target, kSlideSeconds);
}

void GridCell::stopSlide() {
    if (slide_) slide_->stop();
    slide_.reset();
}

} // namespace vaelgrim
