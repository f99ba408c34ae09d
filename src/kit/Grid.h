#pragma once

#include "platform/display/ScrollPane.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vaelgrim {

class GridCell;
class GridColumn;

// The table: a header row of GridColumns over a clipped body of rows, each row one
// GridCell per column (hidden columns included). Single-row selection, drag
// scrolling of the body, removal of the selected row with the rows below sliding up.
// Sends GridEvents::ONCLICK on itself after a cell click selected its row.
class Grid : public Sprite {
public:
    using Row = std::vector<std::shared_ptr<GridCell>>;

    Grid();
    ~Grid() override;

    std::string className() const override { return "Grid"; }

    std::shared_ptr<GridColumn> insertColumn();
    // Appends a row, selects it and returns its position.
    int Insert();
    int selectIndex() const { return selectIndex_; }
    // -1 or a row position; anything else is ignored.
    void setSelectIndex(int index);
    void deleteSelected(bool order = true);
    void reOrder();
    void Clear();
    void allCellsRepaint();

    const std::vector<std::shared_ptr<GridColumn>>& columns() const { return columns_; }
    const std::vector<Row>& dataController() const { return rows_; }
    std::size_t rowCount() const { return rows_.size(); }

    double tab() const { return tab_; }
    void setTab(double t) { tab_ = t; }
    // The visible columns and the gaps after them.
    double width() const override;
    void setWidth(double) override {} // read only
    // The body viewport's height, header not included.
    double height() const override { return height_; }
    void setHeight(double h) override;
    double columnHeight() const { return columnHeight_; }
    void setColumnHeight(double h);
    double cellHeight() const { return cellHeight_; }
    void setCellHeight(double h);
    uint32_t cellColor() const { return cellColor_; }
    void setCellColor(uint32_t c);
    uint32_t cellSelectedBackgroundColor() const { return cellSelectedBackgroundColor_; }
    void setCellSelectedBackgroundColor(uint32_t c);
    const std::shared_ptr<TextFormat>& cellFont() const { return cellFont_; }
    void setCellFont(const std::shared_ptr<TextFormat>& f);
    bool showVertScrollBar() const { return showVertScrollBar_; }
    void setShowVertScrollBar(bool v);
    bool showHorzScrollBar() const { return showHorzScrollBar_; }
    void setShowHorzScrollBar(bool v);

    // The slot of a row in the row area.
    double rowY(int row) const { return row * (cellHeight_ + tab_); }
    // The body: a clipping viewport over the row area, where the cells lie.
    const std::shared_ptr<ScrollPane>& viewport() const { return viewport_; }
    const std::shared_ptr<Sprite>& rowArea() const { return rowArea_; }
    double viewportWidth() const { return viewportWidth_; }

private:
    friend class GridCell;
    friend class GridColumn;

    std::shared_ptr<GridCell> makeCell(const std::shared_ptr<GridColumn>& column, int row);
    void repaintRow(int row);
    void measure();
    void columnWidthChanged();
    void columnVisibilityChanged(GridColumn& column);
    void cellPressed(GridCell& cell);
    void cellClicked(GridCell& cell);
    void stopDragging();

    std::vector<std::shared_ptr<GridColumn>> columns_;
    std::vector<Row> rows_;
    double tab_ = 5;
    double height_ = 200;
    double columnHeight_ = 30;
    double cellHeight_ = 30;
    uint32_t cellColor_ = 0x999999;
    uint32_t cellSelectedBackgroundColor_ = 0x333333;
    std::shared_ptr<TextFormat> cellFont_;
    int selectIndex_ = -1;
    bool showVertScrollBar_ = true;
    bool showHorzScrollBar_ = true;
    double viewportWidth_ = 0;
    bool dragging_ = false;
    std::shared_ptr<ScrollPane> viewport_;
    std::shared_ptr<Sprite> rowArea_;
};

} // namespace vaelgrim
