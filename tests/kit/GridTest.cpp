/*
 * Drives a Grid on a real stage and checks its selection, row deletion, column layout, dragging,
 * cell colours and text fitting. Rows come from Insert and are reached as
 * dataController()[row][column]; clicks and drags go through the stage's hit testing, and fills
 * are read back from drawn pixels. Deletion animates, so tests that check the final places have to
 * advance frames first.
 */
#include "kit/Grid.h"

#include "kit/GridCell.h"
#include "kit/GridColumn.h"
#include "kit/GridEvents.h"
#include "kit/KitFixture.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

namespace vaelgrim::test {
namespace {

// A table at the stage's origin: header 30, body from y = 35, rows 35 apart.
class GridTest : public KitFixture {
protected:
    std::shared_ptr<Grid> grid = stage->addChild(std::make_shared<Grid>());

    void columns(std::initializer_list<double> widths) {
        for (double w : widths) grid->insertColumn()->setWidth(w);
    }
    // Needs at least one column, because it writes to cell 0 of each new row. That cell holds the
    // row's original number, which still identifies the row after others are deleted. Insert
    // selects what it adds, so the last row ends up selected.
    void rows(int n) {
        for (int i = 0; i < n; ++i) {
            int r = grid->Insert();
            grid->dataController()[r][0]->setValue(r);
        }
    }
    // Draws the cell and samples a pixel just inside its corner, so the test sees the fill
    // actually painted and not a stored colour. The mask drops the alpha byte.
    static uint32_t fillOf(const GridCell& cell) {
        BitmapData shot(4, 4);
        shot.draw(cell);
        return shot.getPixel32(1, 1) & 0xFFFFFF;
    }
    // Stage point inside row r of the first column.
    void clickRow(int r) { click(10, 35 + grid->rowArea()->y() + r * 35 + 3); }
};

TEST_F(GridTest, InsertSelectsTheNewRowAndValuesReadBackAsText) {
    columns({100});
    EXPECT_EQ(grid->Insert(), 0);
    EXPECT_EQ(grid->selectIndex(), 0);
    auto& cell = *grid->dataController()[0][0];
    // Throughout these tests 0x333333 is the fill of a selected row and 0x999999 that of an
    // unselected one.
    EXPECT_EQ(fillOf(cell), 0x333333u);
    // The number 0 must show as "0" and not be taken for an empty value; only the null value below
    // clears the text.
    cell.setValue(0);
    EXPECT_EQ(cell.value(), Value("0"));
    EXPECT_EQ(cell.textField()->text(), "0");
    cell.setValue(Value());
    EXPECT_TRUE(cell.value().isNull());
    EXPECT_EQ(cell.textField()->text(), "");
    EXPECT_EQ(grid->Insert(), 1);
    EXPECT_EQ(fillOf(cell), 0x999999u);
}

TEST_F(GridTest, WidthCountsVisibleColumnsAndTheViewportItsGaps) {
    columns({200, 100, 80});
    grid->columns()[2]->setVisible(false);
    // Width is 200 + 5 + 100 + 5 = 310, as the gap after the second column still counts with the
    // hidden one behind it. The viewport is 200 + 5 + 100 = 305, and its y is the header's 30 plus
    // a gap of 5.
    EXPECT_DOUBLE_EQ(grid->width(), 310);
    EXPECT_DOUBLE_EQ(grid->viewportWidth(), 305);
    EXPECT_DOUBLE_EQ(grid->columns()[1]->x(), 205);
    EXPECT_DOUBLE_EQ(grid->viewport()->y(), 35);
    // With the first column hidden every visible column gets its gap in the viewport,
    // while width still leaves it out after the last column.
    auto other = stage->addChild(std::make_shared<Grid>());
    for (double w : {80, 200, 100}) other->insertColumn()->setWidth(w);
    other->columns()[0]->setVisible(false);
    // Here width is 200 + 5 + 100 = 305, and the viewport 5 + 200 + 5 + 100 = 310.
    EXPECT_DOUBLE_EQ(other->width(), 305);
    EXPECT_DOUBLE_EQ(other->viewportWidth(), 310);
}

TEST_F(GridTest, HiddenColumnKeepsValuesWithoutShowingCells) {
    columns({100, 50});
    grid->columns()[1]->setVisible(false);
    rows(2);
    auto& hidden = *grid->dataController()[1][1];
    hidden.setValue("C:/saves/a.sav");
    EXPECT_EQ(hidden.parent(), nullptr);
    EXPECT_EQ(hidden.value(), Value("C:/saves/a.sav"));
    // Two rows of two columns make four cells, but only the visible column's two are children of
    // the row area.
    EXPECT_EQ(grid->rowArea()->numChildren(), 2);
    grid->columns()[1]->setVisible(true);
    EXPECT_EQ(hidden.parent(), grid->rowArea().get());
    grid->columns()[1]->setVisible(false);
    EXPECT_EQ(hidden.parent(), nullptr);
}

TEST_F(GridTest, ClickSelectsTheRowThenSendsOnClickBeforeAPlainClickListener) {
    columns({100});
    rows(3);
    std::vector<std::string> seen;
    // Both listeners record the selection at the moment they run. Row 2 is selected before the
    // click, so a 1 in each entry shows that the selection moved before either was called.
    grid->on(GridEvents::ONCLICK, [&](Event&) { seen.push_back("OnClick " + std::to_string(grid->selectIndex())); });
    grid->on(MouseEvent::CLICK, [&](Event&) { seen.push_back("click " + std::to_string(grid->selectIndex())); });
    clickRow(1);
    EXPECT_EQ(grid->selectIndex(), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"OnClick 1", "click 1"}));
    EXPECT_EQ(fillOf(*grid->dataController()[1][0]), 0x333333u);
    EXPECT_EQ(fillOf(*grid->dataController()[2][0]), 0x999999u);
}

TEST_F(GridTest, SelectIndexOutsideTheRowsIsIgnored) {
    columns({100});
    rows(3);
    grid->setSelectIndex(1);
    // Rows run from 0 to 2, so 3 is the first index past the end. Of the negative indexes, -1 is
    // accepted below as "no selection" while -2 is ignored.
    for (int bad : {3, 7, -2}) {
        grid->setSelectIndex(bad);
        EXPECT_EQ(grid->selectIndex(), 1) << bad;
    }
    grid->setSelectIndex(-1);
    EXPECT_EQ(grid->selectIndex(), -1);
    EXPECT_EQ(fillOf(*grid->dataController()[1][0]), 0x999999u);
}

TEST_F(GridTest, DeletingTheMiddleRowRenumbersAndSlidesTheRest) {
    columns({100, 60});
    rows(3);
    grid->setSelectIndex(1);
    grid->deleteSelected();
    ASSERT_EQ(grid->rowCount(), 2u);
    EXPECT_EQ(grid->selectIndex(), -1);
    // The old row 2 now answers at position 1: its value is still "2", but its index has been
    // renumbered, in the second column as well.
    auto& moved = *grid->dataController()[1][0];
    EXPECT_EQ(moved.value(), Value("2"));
    EXPECT_EQ(moved.index(), 1);
    EXPECT_EQ(grid->dataController()[1][1]->index(), 1);
    EXPECT_DOUBLE_EQ(moved.y(), 70); // still at its old slot; it slides over 0.2 s
    frames(0.3);
    EXPECT_DOUBLE_EQ(moved.y(), 35);
    // Clicking at the new place checks that hit testing and the row's index agree after the slide.
    clickRow(1);
    EXPECT_EQ(grid->selectIndex(), 1);
    EXPECT_EQ(fillOf(moved), 0x333333u);
}

TEST_F(GridTest, QuickDeletesAndAnotherTabStillEndOnTheRowSlots) {
    grid->setTab(10);
    columns({100});
    rows(6);
    grid->setSelectIndex(1);
    grid->deleteSelected();
    frames(0.1); // halfway through the slide
    // Index 1 is now the row that held 2 and is still sliding. Removing it leaves 0, 3, 4 and 5,
    // hence the "3" expected at index 1.
    grid->setSelectIndex(1);
    grid->deleteSelected();
    frames(0.5);
    ASSERT_EQ(grid->rowCount(), 4u);
    // Each row takes 30 plus the tab of 10, so the slots are 40 apart. Targets worked out from a
    // half-finished slide instead of the row number would miss them.
    for (int r = 0; r < 4; ++r) EXPECT_DOUBLE_EQ(grid->dataController()[r][0]->y(), r * 40.0) << r;
    EXPECT_EQ(grid->dataController()[1][0]->value(), Value("3"));
}

TEST_F(GridTest, DeleteWithoutOrderWaitsForReOrder) {
    columns({100});
    rows(3);
    grid->setSelectIndex(0);
    grid->deleteSelected(false);
    frames(0.3);
    // With ordering turned off the old row 1 stays at 35, however many frames pass.
    EXPECT_DOUBLE_EQ(grid->dataController()[0][0]->y(), 35);
    grid->rowArea()->setY(-20);
    // Puts the cells on their slots at once, with no frames needed, and also brings the scrolled
    // row area back to 0.
    grid->reOrder();
    EXPECT_DOUBLE_EQ(grid->dataController()[0][0]->y(), 0);
    EXPECT_DOUBLE_EQ(grid->dataController()[1][0]->y(), 35);
    EXPECT_DOUBLE_EQ(grid->rowArea()->y(), 0);
    grid->setSelectIndex(-1);
    grid->deleteSelected(); // nothing selected: nothing happens
    EXPECT_EQ(grid->rowCount(), 2u);
}

TEST_F(GridTest, BodyDragsOnlyWhenTheRowsAreTallerThanIt) {
    grid->setShowVertScrollBar(false);
    columns({100});
    rows(6); // 6 x 30 = 180, not more than 200
    drag(10, 100, 10, 80);
    EXPECT_DOUBLE_EQ(grid->rowArea()->y(), 0);
    // The seventh row makes 7 x 30 = 210, more than 200, so the same drag now moves the rows by
    // the pointer's 20.
    rows(1);
    drag(10, 100, 10, 80);
    EXPECT_DOUBLE_EQ(grid->rowArea()->y(), -20);
    drag(10, 200, 10, -300, 40); // stops once the last row's bottom reaches the body's bottom
    EXPECT_DOUBLE_EQ(grid->rowArea()->y(), 200 - grid->rowArea()->height());
}

TEST_F(GridTest, OwnColourWinsOverSelectionUntilAllCellsRepaint) {
    columns({100});
    rows(2);
    auto& cell = *grid->dataController()[0][0];
    cell.setColor(0x00CC33);
    grid->setSelectIndex(0);
    EXPECT_EQ(fillOf(cell), 0x00CC33u);
    auto& other = *grid->dataController()[1][0];
    other.setColor(cell.color());
    EXPECT_EQ(fillOf(other), 0x00CC33u);
    // Assigning -1 takes the cell's own colour away, which leaves one cell with an own colour and
    // one without before the whole grid is painted.
    other.setColor(-1);
    grid->setCellColor(0x123456);
    EXPECT_EQ(cell.color(), 0x123456);
    // This cell is selected and had its own colour, and the grid-wide colour replaces both.
    EXPECT_EQ(fillOf(cell), 0x123456u);
    EXPECT_EQ(fillOf(other), 0x123456u);
}

TEST_F(GridTest, FontAutoSizeShrinksByTwoKeepsTheSizeAndStopsWhereItStillReads) {
    columns({60});
    grid->columns()[0]->setFontAutoSize(true);
    rows(2);
    auto& cell = *grid->dataController()[0][0];
    cell.setValue("Кладбище");
    const double fitted = *cell.format().size;
    EXPECT_LT(fitted, 20);
    // The size goes down from 20 in steps of two, so the difference has to be even.
    EXPECT_EQ(static_cast<int>(20 - fitted) % 2, 0);
    EXPECT_LE(cell.textField()->width(), 60);
    // A shorter text does not bring the size back up.
    cell.setValue("1");
    EXPECT_EQ(*cell.format().size, fitted);
    auto& tight = *grid->dataController()[1][0];
    const std::string longText = "A text that can never fit into sixty pixels at any size at all";
    tight.setValue(longText);
    // 20 shrinks to 12, the least size for it (11 rounded to the steps of two), then
    // the text is cut with an ellipsis inside the cell.
    EXPECT_EQ(*tight.format().size, 12);
    const std::string shown = tight.textField()->text();
    EXPECT_TRUE(shown.ends_with("\xE2\x80\xA6")) << shown;
    // The ellipsis takes three bytes in UTF-8. What remains without them must be the beginning of
    // the full text.
    EXPECT_EQ(longText.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
    // The cut text keeps 2 pixels free on both sides of the 60 wide cell, so it lies between 2 and
    // 58.
    EXPECT_GE(tight.textField()->x(), 2);
    EXPECT_LE(tight.textField()->x() + tight.textField()->width(), 58);
    EXPECT_EQ(tight.value().asString(), longText); // the value keeps the whole text
    // A column without fitting cuts as well, rather than running into its neighbour.
    columns({60});
    grid->dataController()[0][1]->setValue(longText);
    EXPECT_LE(grid->dataController()[0][1]->textField()->width(), 60);
}

TEST_F(GridTest, ClearDropsRowsAndCellWidthStretchesAHeading) {
    columns({100, 50});
    rows(3);
    auto& heading = *grid->dataController()[0][0];
    heading.setWidth(grid->width());
    // The grid's width is 100 + 5 + 50 = 155, so the first cell now spans both columns.
    EXPECT_DOUBLE_EQ(heading.paintedWidth(), 155);
    grid->Clear();
    EXPECT_EQ(grid->rowCount(), 0u);
    EXPECT_EQ(grid->selectIndex(), -1);
    EXPECT_EQ(grid->rowArea()->numChildren(), 0);
    EXPECT_EQ(grid->Insert(), 0);
}

TEST_F(GridTest, ALateColumnLeavesTheSelectionAndOwnColoursAlone) {
    columns({100});
    rows(2); // row 1 selected
    auto& own = *grid->dataController()[0][0];
    own.setColor(0x00CC33);
    grid->insertColumn();
    EXPECT_EQ(own.color(), 0x00CC33);
    EXPECT_EQ(fillOf(own), 0x00CC33u);
    // Being selected is not stored as an own colour: the cell still reports -1 although it is
    // painted dark.
    EXPECT_EQ(grid->dataController()[1][0]->color(), -1);
    EXPECT_EQ(fillOf(*grid->dataController()[1][0]), 0x333333u);
    EXPECT_EQ(fillOf(*grid->dataController()[1][1]), 0x333333u);
    // The new cell does not inherit the 0x00CC33 of its neighbour in the same row.
    EXPECT_EQ(fillOf(*grid->dataController()[0][1]), 0x999999u);
}

TEST_F(GridTest, ColumnsJoiningOrWideningLaterReachEveryRow) {
    columns({100});
    rows(2);
    auto late = grid->insertColumn();
    EXPECT_DOUBLE_EQ(late->x(), 105);
    ASSERT_EQ(grid->dataController()[1].size(), 2u);
    auto& cell = *grid->dataController()[1][1];
    // A cell's index is its row number, so a cell added later must get it from the existing row.
    EXPECT_EQ(cell.index(), 1);
    EXPECT_DOUBLE_EQ(cell.y(), 35);
    EXPECT_EQ(cell.parent(), grid->rowArea().get());
    late->setWidth(150);
    EXPECT_DOUBLE_EQ(cell.width(), 150);
    EXPECT_DOUBLE_EQ(grid->viewportWidth(), 255);
    // With no header height, only the gap of 5 is left above the viewport.
    grid->setColumnHeight(0);
    EXPECT_DOUBLE_EQ(grid->viewport()->y(), 5);
}

} // namespace
} // namespace vaelgrim::test
