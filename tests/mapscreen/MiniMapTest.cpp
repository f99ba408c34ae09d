#include "MapScreenFixture.h"

#include "mapscreen/MiniMap.h"
#include "platform/display/BitmapData.h"
#include "world/Cell.h"
#include "world/Field.h"

namespace vaelgrim::mapscreentest {
namespace {

using MiniMapTest = MapScreenFixture;

TEST_F(MiniMapTest, APointFindsTheHexagonUnderItClampedIntoTheField) {
    open();
    MiniMap& mini = *panel().miniMap;
    ASSERT_DOUBLE_EQ(mini.cellSize, 24); // (200 - 8) / (7 + 1)
    // Hexagon (c, w) of the playable area: x = 3 + 24 c (+ 12 on odd rows), y = 3 + 18.6 w.
    struct Case {
        double x, y;
        int col, row;
    } cases[] = {
        {3, 3, 4, 4},           // the top-left corner of the first hexagon
        {15, 15, 4, 4},         // its centre
        {-20, -20, 4, 4},       // left of and above the frame
        {75, 33.6, 6, 5},       // centre of (2, 1): odd rows shift by half a cell
        {5, 33.6, 4, 5},        // left of the first odd-row hexagon
        {87, 52.2, 7, 6},       // centre of (3, 2)
        {99, 70.8, 7, 7},       // the capital
        {171, 15, 10, 4},       // the last of the first row
        {199, 3, 10, 4},        // the frame's right margin
        {200, 150, 10, 10},     // the bottom-right corner
        {500, 500, 10, 10},     // far outside
        {15, 140, 4, 10},       // below the last row
    };
    for (const Case& c : cases) {
        auto cell = mini.cellAtPoint(c.x, c.y);
        ASSERT_TRUE(cell) << c.x << "," << c.y;
        EXPECT_EQ(cell->col, c.col) << c.x << "," << c.y;
        EXPECT_EQ(cell->row, c.row) << c.x << "," << c.y;
        EXPECT_FALSE(cell->decor);
    }
}

TEST_F(MiniMapTest, AClickCentresTheMapOnTheCell) {
    open();
    MiniMap& mini = *panel().miniMap;
    const Point at = mini.localToGlobal({99, 70.8});
    driver->click(at);
    auto capital = cellAt(7, 7);
    EXPECT_DOUBLE_EQ(map->field->x(), -capital->x() + stage->stageWidth() / 2);
    EXPECT_DOUBLE_EQ(map->field->y(), -capital->y() + stage->stageHeight() / 2);
    EXPECT_EQ(map->selectedCell, nullptr) << "no cell is selected";
    // A press that leaves the minimap still counts where it left.
    driver->press(mini.localToGlobal({15, 15}));
    driver->move(mini.localToGlobal({-40, 15}));
    EXPECT_DOUBLE_EQ(map->field->x(), -cellAt(4, 4)->x() + stage->stageWidth() / 2);
    driver->release(mini.localToGlobal({-40, 15}));
}

TEST_F(MiniMapTest, FogIsGreyAndSeenLandHasItsColour) {
    open();
    MiniMap& mini = *panel().miniMap;
    auto picture = BitmapData::create(int(mini.size), int(0.75 * mini.size));
    picture->draw(*mini.hexagons());
    EXPECT_EQ(picture->getPixel32(15, 15) & 0xFFFFFF, 0xCCCCCCu) << "fogged (4, 4)";
    EXPECT_EQ(picture->getPixel32(99, 71) & 0xFFFFFF, uint32_t(cellAt(7, 7)->color)) << "the capital";
    // Nothing of the ring: right of the last column and below the last row stay empty.
    EXPECT_EQ(picture->getPixel32(196, 20) >> 24, 0u);
    EXPECT_EQ(picture->getPixel32(100, 147) >> 24, 0u);

    cellAt(4, 4)->setFogFlag(false);
    mini.refreshMap();
    picture = BitmapData::create(int(mini.size), int(0.75 * mini.size));
    picture->draw(*mini.hexagons());
    EXPECT_EQ(picture->getPixel32(15, 15) & 0xFFFFFF, uint32_t(cellAt(4, 4)->color));
}

} // namespace
} // namespace vaelgrim::mapscreentest
