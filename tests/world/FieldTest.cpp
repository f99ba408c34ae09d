/*
 * Checks the geometry of the hexagon grid, the border ring of a new world and the ground colour
 * around and under the cells. The first two tests build a Field directly: with true as the last
 * argument the grid keeps its size, with false it grows by four cells on each side. The last test
 * loads the fixture's map, draws the whole field into one bitmap and compares chosen pixels.
 */
#include "WorldFixture.h"

#include "world/Cell.h"
#include "world/Field.h"

#include <gtest/gtest.h>

namespace vaelgrim {
namespace {

TEST(FieldTest, CellsSitOnPointyTopRowsWithOddRowsShifted) {
    Field field(2, 3, 128, true);
    field.create();
    ASSERT_EQ(field.cells.size(), 2u);
    auto a = field.cellAt(0, 1);
    auto b = field.cellAt(1, 2);
    ASSERT_TRUE(a && b);
    // An odd row moves right by half a cell, 128 / 2 = 64, and each row lies 0.775 of a cell
    // lower, 128 x 0.775 = 99.2. Row 2 is even, so column 3 sits at 3 x 128 = 384 and 2 x 99.2 =
    // 198.4.
    EXPECT_DOUBLE_EQ(a->x(), 64);
    EXPECT_NEAR(a->y(), 99.2, 1e-9);
    EXPECT_DOUBLE_EQ(Field::cellPosition(3, 2, 128).x, 384);
    EXPECT_NEAR(Field::cellPosition(3, 2, 128).y, 198.4, 1e-9);
    // Outside the grid, on either side, the lookup gives null.
    EXPECT_EQ(field.cellAt(2, 0), nullptr);
    EXPECT_EQ(field.cellAt(0, -1), nullptr);
}

TEST(FieldTest, NewWorldGrowsByTheBorderRingAndMarksIt) {
    Field field(7, 7, 128, false);
    field.create();
    EXPECT_EQ(field.numCols, 15);
    EXPECT_EQ(field.numRows, 15);
    int playable = 0;
    for (int c = 0; c < field.numCols; ++c)
        for (int r = 0; r < field.numRows; ++r) {
            // 7 + 2 x 4 = 15 cells a side, of which 4 to 10 are playable, 7 x 7 = 49.
            const bool inside = c >= 4 && c <= 10 && r >= 4 && r <= 10;
            EXPECT_EQ(field.cells[c][r]->decor, !inside) << c << "," << r;
            playable += !field.cells[c][r]->decor;
        }
    EXPECT_EQ(playable, 49);
}

// Whatever lies under the loaded field (the menu's backdrop, white here) must not show
// through: the border cells multiply over the field's own dark ground.
class FieldGroundTest : public worldtest::WorldFixture {};

uint8_t channel(uint32_t argb, int shift) { return uint8_t(argb >> shift); }

TEST_F(FieldGroundTest, BorderCellsDarkenOverTheFieldsOwnGroundWhateverLiesBehind) {
    ASSERT_TRUE(load());
    const Field& field = *map->field;
    const Rect extent = field.extent();
    for (const auto& column : field.cells)
        for (const auto& c : column) {
            // The bitmap below is exactly as large as the extent, so a cell reaching past it would
            // be cut off.
            EXPECT_LE(c->x() + c->size, extent.width + 1e-9) << c->col << "," << c->row;
            EXPECT_LE(c->y() + c->size, extent.height + 1e-9) << c->col << "," << c->row;
        }
    auto pixels = BitmapData::create(int(extent.width), int(extent.height), 0xFFFFFFFF);
    pixels->draw(field);
    // The multiply blend for each colour channel, rounded down: 200 over 51 gives 200 x 51 / 255 =
    // 40. Over white a colour would stay as it is, so a border cell without the ground under it
    // comes out too bright.
    auto multiplied = [](uint32_t a, uint32_t b) {
        uint32_t out = 0xFF000000u;
        for (int shift : {0, 8, 16}) out |= uint32_t(channel(a, shift) * channel(b, shift) / 255) << shift;
        return out;
    };
    struct Case {
        Point at;
        uint32_t colour;
        const char* what;
    };
    auto centreOf = [&](int col, int row) {
        const auto& c = field.cellAt(col, row);
        return Point{c->x() + c->size / 2, c->y() + c->size / 2 + 20};
    };
    // Odd rows reach half a cell further right than row 0, which leaves bare ground beside its
    // last cell.
    const Case cases[] = {
        {centreOf(0, 0), multiplied(worldtest::surfaceColour(6), 0xFF000000u | Field::GROUND_COLOR), "border cell"},
        {centreOf(3, 3), worldtest::kFog, "fogged playable cell, as drawn"},
        {{2, 2}, 0xFF000000u | Field::GROUND_COLOR, "outside the top-left hexagon"},
        {{extent.width - 2, 2}, 0xFF000000u | Field::GROUND_COLOR, "beside the last cell of row 0"},
        {{extent.width - 2, extent.height - 2}, 0xFF000000u | Field::GROUND_COLOR, "below the last cell"},
        {{2, extent.height - 2}, 0xFF000000u | Field::GROUND_COLOR, "left of the shifted last row"},
    };
    for (const Case& c : cases) {
        const uint32_t got = pixels->getPixel32(int(c.at.x), int(c.at.y));
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(channel(got, shift), channel(c.colour, shift), 2)
                << c.what << ": " << std::hex << got << " instead of " << c.colour;
    }
}

} // namespace
} // namespace vaelgrim
