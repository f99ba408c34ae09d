/*
 * Keeps a table's columns and rows in step: a row holds one cell per column at the column's index,
 * and the cells of hidden columns stay in the row but leave the display. Changes to columns or
 * rows update these lists and the children of rowArea_, then call measure to size the viewport.
 * Mouse handlers on the cells lead back here to start or stop a drag and to select a row, after
 * which ONCLICK is sent.
 */
#include "kit/Grid.h"

#include "kit/GridCell.h"
#include "kit/GridColumn.h"
#include "kit/GridEvents.h"
#include "kit/KitAssign.h"
#include "platform/display/MouseEvent.h"

#include <algorithm>

namespace vaelgrim {

Grid::Grid() {
    cellFont_ = std::make_shared<TextFormat>();
    cellFont_->size = 20;
    cellFont_->color = 0x000000;
    viewport_ = std::make_shared<ScrollPane>();
    rowArea_ = std::make_shared<Sprite>();
    viewport_->setSource(rowArea_);
    addChild(viewport_);
    viewport_->setY(columnHeight_ + tab_);
    rowArea_->on(MouseEvent::MOUSE_UP, [this](Event&) { stopDragging(); });
    on(GridEvents::ONNEEDCELLREPAINT, [this](Event&) { columnWidthChanged(); });
    measure();
}

Grid::~Grid() = default;

double Grid::width() const {
    double w = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // A visible column adds its gap unless it is last in the list, even if the columns after
        // it are hidden. Two columns of 100 with a tab of 5 give 205, or 105 with the second
        // hidden.
        if (!columns_[i]->visible()) continue;
        w += columns_[i]->width();
        if (i + 1 < columns_.size()) w += tab_;
    }
    return w;
}

std::shared_ptr<GridColumn> Grid::insertColumn() {
    double x = 0;
    // The new column starts after the visible ones and their gaps: widths of 100 and 80 with a tab
    // of 5 put it at 190.
    for (auto& c : columns_)
        if (c->visible()) x += c->width() + tab_;
    auto column = std::make_shared<GridColumn>(sharedAs<Grid>(), static_cast<int>(columns_.size()));
    column->setX(x);
    column->setY(0);
    addChild(column);
    columns_.push_back(column);
    // Existing rows need a cell for the new column too, since columnVisibilityChanged looks cells
    // up by column index.
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        auto cell = makeCell(column, static_cast<int>(r));
        rows_[r].push_back(cell);
        cell->repaint();
        rowArea_->addChild(cell);
    }
    // Only the viewport is measured again: the other cells keep their colours and the
    // selected row its look.
    measure();
    return column;
}

std::shared_ptr<GridCell> Grid::makeCell(const std::shared_ptr<GridColumn>& column, int row) {
    auto cell = std::make_shared<GridCell>(sharedAs<Grid>(), column, row, *cellFont_);
    cell->setX(column->x());
    cell->setY(rowY(row));
    // Screens may keep cells after the table is gone: the handlers hold it weakly.
    std::weak_ptr<Grid> table = sharedAs<Grid>();
    // A shared pointer held in the cell's own handler would keep the cell alive for good. The raw
    // one is enough, as the handler belongs to that cell.
    GridCell* raw = cell.get();
    cell->on(MouseEvent::MOUSE_DOWN, [table, raw](Event&) {
        if (auto g = table.lock()) g->cellPressed(*raw);
    });
    cell->on(MouseEvent::CLICK, [table, raw](Event&) {
        if (auto g = table.lock()) g->cellClicked(*raw);
    });
    cell->on(MouseEvent::MOUSE_OUT, [table](Event&) {
        if (auto g = table.lock()) g->stopDragging();
    });
    return cell;
}

int Grid::Insert() {
    const int row = static_cast<int>(rows_.size());
    Row cells;
    for (auto& column : columns_) {
        auto cell = makeCell(column, row);
        if (column->visible()) {
            cell->repaint();
            rowArea_->addChild(cell);
        }
        cells.push_back(std::move(cell));
    }
    // The row must be stored before it is selected, because setSelectIndex rejects positions
    // beyond rows_.
    rows_.push_back(std::move(cells));
    setSelectIndex(row);
    measure();
    return row;
}

void Grid::repaintRow(int row) {
    // Lets setSelectIndex pass -1 for "no row" without a check of its own.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    for (auto& cell : rows_[row]) cell->repaint();
}

void Grid::setSelectIndex(int index) {
    if (index == selectIndex_) return;
    // Only "none" or an existing row can be selected.
    if (index < -1 || index >= static_cast<int>(rows_.size())) return;
    const int previous = selectIndex_;
    // Changed before the repaints, so both the old and the new row are drawn against the new
    // selection.
    selectIndex_ = index;
    repaintRow(previous);
    repaintRow(index);
}

void Grid::deleteSelected(bool order) {
    if (selectIndex_ < 0 || selectIndex_ >= static_cast<int>(rows_.size())) return;
    const int removed = selectIndex_;
    for (auto& cell : rows_[removed]) {
        // A removed cell may be held elsewhere, so a slide still running on it is ended first.
        cell->stopSlide();
        if (cell->parent()) rowArea_->removeChild(cell);
    }
    rows_.erase(rows_.begin() + removed);
    for (std::size_t r = removed; r < rows_.size(); ++r) {
        for (auto& cell : rows_[r]) {
            // cellClicked selects by this index, so the rows below are renumbered even when order
            // is false and they stay in place. After row 1 of 4 is deleted, rows 2 and 3 become 1
            // and 2 and slide to 35 and 70 with the default sizes.
            cell->index_ = static_cast<int>(r);
            // Every slide ends on the row's own slot, however many deletes overlap.
            if (order) cell->slideTo(rowY(static_cast<int>(r)));
        }
    }
    // Set directly, because setSelectIndex would repaint the row that has just taken the removed
    // one's position.
    selectIndex_ = -1;
    measure();
}

void Grid::reOrder() {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        for (auto& cell : rows_[r]) {
            // A slide still running would move the cell away from the slot set next.
            cell->stopSlide();
            cell->setY(rowY(static_cast<int>(r)));
        }
    rowArea_->setX(0);
    rowArea_->setY(0);
    measure();
}

void Grid::Clear() {
    // Ends the drag before the row area is moved back to the top, so the pointer no longer
    // controls its position.
    stopDragging();
    rowArea_->setY(0);
    selectIndex_ = -1;
    for (auto& row : rows_)
        for (auto& cell : row) {
            cell->stopSlide();
            if (cell->parent()) rowArea_->removeChild(cell);
        }
    rows_.clear();
    measure();
}

void Grid::allCellsRepaint() {
    for (auto& row : rows_)
        for (auto& cell : row) {
            // Overwrites any colour given to a single cell, so callers that must keep such colours
            // repaint only the cells they need.
            cell->color_ = static_cast<int32_t>(cellColor_);
            cell->repaint();
        }
}

void Grid::setHeight(double h) {
    if (kit::assign(height_, h)) measure();
}

void Grid::setColumnHeight(double h) {
    if (!kit::assign(columnHeight_, h)) return;
    // The body starts below the header and one gap. Its own height does not include the header, so
    // no new measure is needed.
    viewport_->setY(columnHeight_ + tab_);
    for (auto& c : columns_) c->repaint();
}

void Grid::setCellHeight(double h) {
    if (kit::assign(cellHeight_, h)) allCellsRepaint();
}

void Grid::setCellColor(uint32_t c) {
    if (kit::assign(cellColor_, c)) allCellsRepaint();
}

void Grid::setCellSelectedBackgroundColor(uint32_t c) {
    if (kit::assign(cellSelectedBackgroundColor_, c)) allCellsRepaint();
}

void Grid::setCellFont(const std::shared_ptr<TextFormat>& f) {
    // Compares pointers, so passing the same format object again after editing it repaints
    // nothing.
    if (!f || f == cellFont_) return;
    cellFont_ = f;
    allCellsRepaint();
}

void Grid::setShowVertScrollBar(bool v) {
    if (kit::assign(showVertScrollBar_, v)) measure();
}

void Grid::setShowHorzScrollBar(bool v) {
    if (kit::assign(showHorzScrollBar_, v)) measure();
}

void Grid::columnWidthChanged() {
    allCellsRepaint();
    measure();
}

void Grid::columnVisibilityChanged(GridColumn& column) {
    for (auto& row : rows_) {
        auto& cell = row.at(column.index());
        // Whether the cell has a parent shows if it is on display, so a repeated call with the
        // same visibility adds or removes nothing.
        if (column.visible() && !cell->parent()) {
            cell->repaint();
            rowArea_->addChild(cell);
        } else if (!column.visible() && cell->parent()) {
            rowArea_->removeChild(cell);
        }
    }
    measure();
}

void Grid::measure() {
    double w = 0;
    // A gap before every visible column but the very first one, hidden or not.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->visible()) w += columns_[i]->width() + (i == 0 ? 0 : tab_);
    viewportWidth_ = w;
    using Policy = ScrollPane::ScrollPolicy;
    viewport_->setHorizontalScrollPolicy(showHorzScrollBar_ ? Policy::Auto : Policy::Off);
    viewport_->setVerticalScrollPolicy(showVertScrollBar_ ? Policy::Auto : Policy::Off);
    // A vertical bar gets room of its own beside the columns instead of covering them.
    const bool vertBar = showVertScrollBar_ && rowArea_->localBounds().bottom() > height_;
    viewport_->setSize(viewportWidth_ + (vertBar ? ScrollPane::kBarSize : 0), height_);
    viewport_->update();
}

void Grid::cellPressed(GridCell&) {
    // Rows that fit need no dragging: at the default sizes 6 rows make 180 of 200 and stay put,
    // while 7 make 210 and can be dragged.
    if (static_cast<double>(rows_.size()) * cellHeight_ <= height_) return;
    const Rect area = rowArea_->localBounds();
    const double minX = viewportWidth_ - area.right();
    const double minY = height_ - area.bottom();
    // Limits the row area to positions between the minimum and 0. With a height of 200 and content
    // down to 345, y runs from -145 to 0, so the last row can reach the bottom edge but go no
    // higher.
    rowArea_->startDrag(false, Rect{minX, minY, -minX, -minY});
    dragging_ = true;
}

void Grid::stopDragging() {
    // Mouse up and mouse out can both arrive for one drag, and mouse out also comes without one,
    // so only a running drag is stopped.
    if (!dragging_) return;
    dragging_ = false;
    rowArea_->stopDrag();
}

void Grid::cellClicked(GridCell& cell) {
    const int row = cell.index();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    // setSelectIndex returns early for the row already selected, so that row is repainted here.
    if (row == selectIndex_) {
        repaintRow(row);
    } else {
        setSelectIndex(row);
    }
    // Sent after the selection has changed, so a handler reading selectIndex gets the clicked row.
    GridEvents e(GridEvents::ONCLICK);
    dispatchEvent(e);
}

} // namespace vaelgrim
