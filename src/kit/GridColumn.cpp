/*
 * Draws a column's header and passes on the changes that concern its cells. Setters compare first,
 * so an equal value costs no redraw. A new width is stored and drawn before the grid dispatches
 * its event, so listeners already read the new one.
 */
#include "kit/GridColumn.h"

#include "kit/Grid.h"
#include "kit/GridEvents.h"
#include "kit/KitAssign.h"
#include "platform/display/TextField.h"

namespace vaelgrim {

GridColumn::GridColumn(std::weak_ptr<Grid> grid, int index) : grid_(std::move(grid)), index_(index) {
    font_ = std::make_shared<TextFormat>();
    font_->size = 20;
    font_->color = 0x000000;
    text_ = std::make_shared<TextField>();
    text_->setSelectable(false);
    text_->setAutoSize(TextFieldAutoSize::Left);
    addChild(text_);
    setMouseChildren(false);
    // Has to come last: painting uses both the font and the text field created above.
    repaint();
}

GridColumn::~GridColumn() = default;

void GridColumn::setCaption(const std::string& c) {
    if (kit::assign(caption_, c)) repaint();
}

void GridColumn::setWidth(double w) {
    if (!kit::assign(w_, w)) return;
    repaint();
    if (auto grid = grid_.lock()) {
        GridEvents e(GridEvents::ONNEEDCELLREPAINT);
        grid->dispatchEvent(e);
    }
}

void GridColumn::setColor(uint32_t c) {
    if (kit::assign(color_, c)) repaint();
}

void GridColumn::setFont(const std::shared_ptr<TextFormat>& f) {
    // Null is refused, so repaint can dereference font_ unchecked. The comparison is by pointer:
    // after editing the current format in place, passing it again redraws nothing and repaint must
    // be called.
    if (!f || f == font_) return;
    font_ = f;
    repaint();
}

void GridColumn::setFontAutoSize(bool v) {
    if (!kit::assign(fontAutoSize_, v)) return;
    auto grid = grid_.lock();
    if (v && grid && (text_->width() > w_ || text_->height() > grid->cellHeight())) grid->allCellsRepaint();
}

void GridColumn::setVisible(bool v) {
    if (v == visible()) return;
    // Switched before the grid is told, so that it finds the new state when it reads visible().
    Sprite::setVisible(v);
    if (auto grid = grid_.lock()) grid->columnVisibilityChanged(*this);
}

void GridColumn::repaint() {
    auto grid = grid_.lock();
    const double h = grid ? grid->columnHeight() : 30;
    Graphics& g = graphics();
    g.clear();
    g.noLine();
    g.beginFill(color_);
    g.drawRect(0, 0, w_, h);
    g.endFill();
    text_->setDefaultTextFormat(*font_);
    text_->setText(caption_);
    const double tw = text_->width();
    // Stays 0 for alignments other than Right and Center.
    double x = 0;
    if (font_->align == TextAlign::Right)
        x = w_ - tw;
    else if (font_->align == TextAlign::Center)
        x = (w_ - tw) / 2;
    text_->setX(x);
    text_->setY((h - text_->height()) / 2);
}

} // namespace vaelgrim
