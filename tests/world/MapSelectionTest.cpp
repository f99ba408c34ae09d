/*
 * Drives the map with pointer events and direct calls, and checks selection, glow, neighbours,
 * hints and camera movement. A click goes from the stage to the cell whose hexagon covers the
 * point; the map then updates its selected cell, the list of highlighted cells and the info
 * bubbles. The camera tests use a stage smaller than the field, so that the field has room to move
 * and edges to stop at. Positions depend on built cells, so each test loads a game before it asks
 * for one.
 */
#include "WorldFixture.h"

#include "platform/display/Event.h"
#include "platform/display/GradientBevelFilter.h"
#include "world/City.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vaelgrim::worldtest {
namespace {

using MapSelectionTest = WorldFixture;

// Counts entries instead of testing for presence, because a cell may stand in the selection list
// more than once.
int countOf(const std::vector<std::shared_ptr<Cell>>& list, const std::shared_ptr<Cell>& c) {
    return int(std::count(list.begin(), list.end(), c));
}

TEST_F(MapSelectionTest, AClickSelectsTheCellUnderThePointerAndOpensItsBubble) {
    std::vector<std::string> log;
    Log::setSink([&](std::string_view line) { log.emplace_back(line); });
    ASSERT_TRUE(load());
    auto target = cell(4, 1);
    driver->click(centreOnStage(*target));
    Log::setSink({});
    EXPECT_EQ(map->selectedCell, target);
    EXPECT_EQ(target->selected(), 0xFF6600);
    EXPECT_EQ(countOf(map->selectedCells, target), 1);
    EXPECT_EQ(cellInfo->shown, (std::vector<int>{target->ID}));
    EXPECT_GE(cellInfo->clears, 1);
    EXPECT_GE(squadInfo->hides, 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "onCellClick: ID" + std::to_string(target->ID) + " (4,1)"), log.end());

    // Another click moves the selection; the old cell stops glowing.
    auto other = cell(2, 2);
    driver->click(centreOnStage(*other));
    EXPECT_EQ(map->selectedCell, other);
    // -1 means not highlighted. The filter and the frame listener must go as well, or the old cell
    // would keep turning its glow on each frame.
    EXPECT_EQ(target->selected(), -1);
    EXPECT_TRUE(target->filters().empty());
    EXPECT_FALSE(target->hasEventListener(Event::ENTER_FRAME));
}

// Cell squares overlap, so the square under the pointer does not decide. The point (5, 5) in the
// square of (3,2) selects (2,1), while its middle (64, 64) selects (3,2) itself.
TEST_F(MapSelectionTest, TheCornerOfASquareBelongsToTheNeighbourWhoseHexagonCoversIt) {
    ASSERT_TRUE(load());
    // The top-left corner of (3,2)'s square lies inside (2,1)'s hexagon.
    auto capital = cell(3, 2);
    driver->click(capital->localToGlobal({5, 5}));
    EXPECT_EQ(map->selectedCell, cell(2, 1));
    driver->click(capital->localToGlobal({64, 64}));
    EXPECT_EQ(map->selectedCell, capital);
}

TEST_F(MapSelectionTest, ABorderCellKeepsTheSelectionAndDeselectClearsEverything) {
    ASSERT_TRUE(load());
    auto a = cell(4, 1);
    map->cellClick(a);
    // Remembered so that the click on the border can be shown to open no further bubble.
    const auto shown = cellInfo->shown.size();
    map->cellClick(cell(0, 3)); // border decor
    EXPECT_EQ(map->selectedCell, a);
    EXPECT_EQ(cellInfo->shown.size(), shown);

    // Other screens highlight more cells; one deselect ends them all.
    auto b = cell(5, 2);
    b->setSelected(map->cellStyle.Enemy);
    b->setSelected(map->cellStyle.Enemy); // the same colour adds nothing
    EXPECT_EQ(countOf(map->selectedCells, b), 1);
    b->setSelected(map->cellStyle.Own); // another colour adds a second entry
    EXPECT_EQ(countOf(map->selectedCells, b), 2);
    // Has to cope with a cell listed twice, as b is here, and with cells that were highlighted
    // without being clicked.
    map->deSelectAllCells();
    EXPECT_EQ(map->selectedCell, nullptr);
    EXPECT_TRUE(map->selectedCells.empty());
    for (auto& c : {a, b}) {
        EXPECT_EQ(c->selected(), -1);
        EXPECT_TRUE(c->filters().empty());
        EXPECT_FALSE(c->hasEventListener(Event::ENTER_FRAME));
    }
}

TEST_F(MapSelectionTest, TheGlowTurnsSixDegreesAFrame) {
    ASSERT_TRUE(load());
    auto c = cell(4, 1);
    map->cellClick(c);
    // Fetches the filter from the cell on each call, so the angle is right even if the glow
    // replaces its filter from frame to frame.
    auto angle = [&] { return std::dynamic_pointer_cast<GradientBevelFilter>(c->filters().at(0))->angle(); };
    EXPECT_DOUBLE_EQ(angle(), 225);
    driver->frames(10);
    // Ten frames at 6 degrees each: 225 + 60 = 285.
    EXPECT_DOUBLE_EQ(angle(), 285);
    auto bevel = std::dynamic_pointer_cast<GradientBevelFilter>(c->filters().at(0));
    ASSERT_EQ(bevel->stops().size(), 3u);
    EXPECT_EQ(bevel->stops()[0].color, 0xFF6600u);
    EXPECT_DOUBLE_EQ(bevel->stops()[1].alpha, 0.1);
    EXPECT_DOUBLE_EQ(bevel->blurX(), 50);
}

// Compares two independent answers for each cell: the neighbours the map reports and those found
// by measuring distances. With cells 128 apart, rows 99.2 apart and shifted by half a cell,
// neighbours lie 128 or about 118 away, under the limit of 134.4; the next ring starts at 198.4,
// beyond 192.
TEST_F(MapSelectionTest, NeighboursFromTheViewAreTheCellsNextToEachOtherOnTheField) {
    ASSERT_TRUE(load());
    const double size = map->field->cellSize;
    for (const auto& column : map->field->cells)
        for (const auto& c : column) {
            std::set<int> fromView;
            for (const auto& n : map->getNearestCells(c, 0)) fromView.insert(n->ID);
            std::set<int> adjacent;
            for (const auto& col2 : map->field->cells)
                for (const auto& o : col2) {
                    const double d = std::hypot(o->x() - c->x(), o->y() - c->y());
                    if (o != c && d < 1.05 * size) adjacent.insert(o->ID);
                    // Nothing lies between a neighbour's distance and the next ring.
                    EXPECT_TRUE(d < 1.05 * size || d > 1.5 * size);
                }
            EXPECT_EQ(fromView, adjacent) << "cell " << c->col << "," << c->row;
            EXPECT_LE(fromView.size(), 6u);
        }
    EXPECT_EQ(map->getNearestCells(cell(3, 2), 0).size(), 6u);
    // The corner cell has one neighbour in its row and one in the next, so the list must stop at
    // the edges of the grid.
    EXPECT_EQ(map->getNearestCells(cell(0, 0), 0).size(), 2u);
}

TEST_F(MapSelectionTest, HintTwelveWaitsForTheOpenHintAndSkipsTheCapital) {
    // Removes hints 1 and 11, so that no hint is open after loading and the test decides which one
    // comes first.
    alterGame("delete from Help where ID in (1, 11)");
    ASSERT_TRUE(load());
    ASSERT_FALSE(stage->getChildByName("HelpMessage"));
    map->showHelp(5);
    ASSERT_TRUE(stage->getChildByName("HelpMessage"));
    // One click does one thing with hints: it closes the open one, and hint 12 has to wait for a
    // later click on a cell other than the capital.
    map->cellClick(cell(4, 1)); // closes hint 5, hint 12 stays pending
    EXPECT_EQ(FakeHelpMessage::closed, (std::vector<int>{5}));
    EXPECT_TRUE(map->help.count(12));
    EXPECT_FALSE(stage->getChildByName("HelpMessage"));
    map->cellClick(cell(3, 2)); // the capital asks for nothing
    EXPECT_FALSE(stage->getChildByName("HelpMessage"));
    map->cellClick(cell(4, 1));
    EXPECT_EQ(FakeHelpMessage::opened.back(), 12);
    EXPECT_TRUE(stage->getChildByName("HelpMessage"));
}

// A screen smaller than the field, so it can move both ways.
class MapCameraTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        stage->setStageSize(640, 200);
    }
    // Read from a built cell, so both sizes can be used only after a game has been loaded.
    double w() const { return cell(0, 0)->width(); }
    double h() const { return cell(0, 0)->height(); }
    // Eight cells plus the half-cell shift of alternate rows: 1088.
    double fieldW() const { return 8 * 128 + 64; }
    // Five row steps of 99.2 plus one full cell: 624.
    double fieldH() const { return 5 * 128 * 0.775 + 128; }
};

// The camera's limits are tighter than those for dragging: 10 units inside the edge at the top
// left, and one further cell inside at the bottom right. A null cell leaves the field where it is.
TEST_F(MapCameraTest, TheCameraCentresACellWithinTheFieldsBounds) {
    ASSERT_TRUE(load());
    map->setCamera(cell(0, 0));
    EXPECT_DOUBLE_EQ(map->field->x(), -w() - 10);
    EXPECT_DOUBLE_EQ(map->field->y(), -h() - 10);
    map->setCamera(cell(7, 5));
    EXPECT_DOUBLE_EQ(map->field->x(), 640 - fieldW() + 2 * w());
    EXPECT_DOUBLE_EQ(map->field->y(), 200 - fieldH() + 2 * h());
    map->setCamera(nullptr);
    EXPECT_DOUBLE_EQ(map->field->x(), 640 - fieldW() + 2 * w());
}

TEST_F(MapCameraTest, DraggingStopsAtEachOfTheFourEdges) {
    ASSERT_TRUE(load());
    struct Case {
        Point by;
        double x, y;
    };
    const double left = 640 - fieldW() + w(), top = 200 - fieldH() + h();
    // NaN marks the axis that a drag must leave unchanged; it is tested with isnan because NaN
    // never equals itself.
    const Case cases[] = {
        {{4000, 0}, -w(), std::nan("")},
        {{-4000, 0}, left, std::nan("")},
        {{0, 4000}, std::nan(""), -h()},
        {{0, -4000}, std::nan(""), top},
    };
    for (const Case& c : cases) {
        // Puts the field back to the same start, as the case before left it at an edge.
        map->setCamera(cell(4, 2));
        const double x0 = map->field->x(), y0 = map->field->y();
        const Point from = centreOnStage(*cell(4, 2));
        driver->press(from);
        // A hundredth of the way first, 40 units for a drag of 4000, shows the field following the
        // pointer before the long move runs into the edge.
        driver->move({from.x + c.by.x / 100, from.y + c.by.y / 100}); // follows the pointer
        EXPECT_DOUBLE_EQ(map->field->x(), std::clamp(x0 + c.by.x / 100, left, -w()));
        driver->move({from.x + c.by.x, from.y + c.by.y});
        driver->release({from.x + c.by.x, from.y + c.by.y});
        EXPECT_DOUBLE_EQ(map->field->x(), std::isnan(c.x) ? x0 : c.x) << c.by.x << "," << c.by.y;
        EXPECT_DOUBLE_EQ(map->field->y(), std::isnan(c.y) ? y0 : c.y) << c.by.x << "," << c.by.y;
    }
}

// While the field follows, the pointer stays over the cell it pressed. Once the field stops at its
// bound the pointer slides off that cell and the drag is over, so moving back has no effect
// although the button is still held.
TEST_F(MapCameraTest, ADragEndsWhenThePointerLeavesItsCellAtABound) {
    ASSERT_TRUE(load());
    map->setCamera(cell(4, 2));
    const Point from = centreOnStage(*cell(4, 2));
    driver->press(from);
    driver->move({from.x + 400, from.y}); // the field stops at -w, the pointer moves on
    EXPECT_DOUBLE_EQ(map->field->x(), -w());
    driver->move({from.x - 100, from.y}); // no longer followed, the button still down
    EXPECT_DOUBLE_EQ(map->field->x(), -w());
    driver->release({from.x - 100, from.y});
}

TEST_F(MapCameraTest, ADragOverOneCellIsAClickAndASquadDragLeavesTheFieldAlone) {
    ASSERT_TRUE(load());
    map->setCamera(cell(4, 2));
    const double x0 = map->field->x();
    const Point from = centreOnStage(*cell(4, 2));
    driver->drag(from, {{from.x - 20, from.y}, {from.x - 30, from.y}});
    // Both points are measured from the press, so the field ends 30 to the left, not 20 + 30.
    EXPECT_DOUBLE_EQ(map->field->x(), x0 - 30);
    EXPECT_EQ(map->selectedCell, cell(4, 2));

    map->otherDrag = true;
    // Worked out again because the first drag moved the cell 30 units on the stage.
    const Point again = centreOnStage(*cell(4, 2));
    driver->drag(again, {{again.x - 40, again.y}});
    EXPECT_DOUBLE_EQ(map->field->x(), x0 - 30);
}

} // namespace
} // namespace vaelgrim::worldtest
