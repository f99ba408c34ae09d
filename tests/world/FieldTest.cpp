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
    EXPECT_DOUBLE_EQ(a->x(), 64);
    EXPECT_NEAR(a->y(), 99.2, 1e-9);
    EXPECT_DOUBLE_EQ(Field::cellPosition(3, 2, 128).x, 384);
    EXPECT_NEAR(Field::cellPosition(3, 2, 128).y, 198.4, 1e-9);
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
            const bool inside = c >= 4 && c <= 10 && r >= 4 && r <= 10;
            EXPECT_EQ(field.cells[c][r]->decor, !inside) << c << "," << r;
            playable += !field.cells[c][r]->decor;
        }
    EXPECT_EQ(playable, 49);
}

} // namespace
} // namespace vaelgrim
