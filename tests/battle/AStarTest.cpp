/*
 * Checks the path finder on hand-worked grids, on dear and cheap cells, on repeated searches and
 * against a plain reference search, then checks the heuristic and the grid itself. A search test
 * builds a b_Field, changes walkable or costMultiplier on its cells, points _startCell and
 * _endCell at cells of that same field and calls findPath. The answer comes back in finder.path,
 * which holds the cells between the two ends but neither end. Where several paths are equally
 * short the tests still expect one exact path, so the order in which equal cells are taken is part
 * of what they hold fixed.
 */
#include "BattleTestSupport.h"

#include "battle/AStar.h"
#include "battle/b_Field.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace vaelgrim;
using vaelgrim::test::LogCapture;
using vaelgrim::test::plainFindPath;

namespace {

using Cells = std::vector<std::pair<int, int>>;

// Pairs of (column, row) compare by value, so a path can be held against a literal list or against
// a path from another search.
std::vector<std::pair<int, int>> coords(const std::vector<b_Cell*>& path) {
    std::vector<std::pair<int, int>> out;
    for (b_Cell* c : path) out.emplace_back(c->col, c->row);
    return out;
}

// An empty path with found set means that the ends are the same cell or neighbours. When found is
// false the path is not compared.
struct PathCase {
    const char* name;
    std::pair<int, int> from, to;
    Cells blocked;
    bool found;
    Cells path;
};

TEST(AStar, PathTable) {
    const std::vector<PathCase> cases = {
        {"same cell", {2, 2}, {2, 2}, {}, true, {}},
        {"straight neighbour", {2, 2}, {3, 2}, {}, true, {}},
        {"diagonal neighbour", {2, 2}, {3, 3}, {}, true, {}},
        {"two straight steps", {0, 0}, {2, 0}, {}, true, {{1, 0}}},
        {"straight down a column", {4, 0}, {4, 5}, {}, true, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {"diagonal", {0, 0}, {3, 3}, {}, true, {{1, 1}, {2, 2}}},
        // Of the equally short ways the one whose cells lie nearer the goal (smaller h) wins.
        {"diagonal then straight", {0, 0}, {4, 2}, {}, true, {{1, 1}, {2, 2}, {3, 2}}},
        // (1, 0) blocks the diagonal step (0, 0) -> (1, 1) although (1, 1) is free.
        {"blocked corner", {0, 0}, {1, 1}, {{1, 0}}, true, {{0, 1}}},
        {"both corners blocked", {0, 0}, {1, 1}, {{1, 0}, {0, 1}}, false, {}},
        // No corner of the wall is cut; over the top and under the bottom are equally
        // long, and of equal cells the lower row is taken first.
        {"around a wall", {0, 2}, {2, 2}, {{1, 1}, {1, 2}, {1, 3}}, true, {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}}},
        {"walled in", {0, 0}, {5, 5}, {{1, 0}, {1, 1}, {0, 1}}, false, {}},
        {"blocked end", {0, 0}, {3, 0}, {{3, 0}}, false, {}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh field for each case keeps the blocked cells and the search values of one case
        // out of the next.
        b_Field field(1, 8, 6);
        for (auto [col, row] : c.blocked) field.cell(col, row).walkable = false;
        AStar finder;
        finder._startCell = &field.cell(c.from.first, c.from.second);
        finder._endCell = &field.cell(c.to.first, c.to.second);
        LogCapture log;
        EXPECT_EQ(finder.findPath(field), c.found);
        // A failed search must log its message exactly once and a successful one not at all, so
        // the capture has to be in place before findPath runs.
        EXPECT_EQ(log.count("no path found"), c.found ? 0 : 1);
        if (c.found) {
            EXPECT_EQ(coords(finder.path), c.path);
        }
    }
}

TEST(AStar, EndsPassableLetsAFighterReachABlockedTarget) {
    b_Field field(1, 6, 3);
    field.cell(3, 0).walkable = false;
    field.cell(0, 0).walkable = false;
    AStar finder;
    // Both ends are blocked here. Without this flag a blocked end makes the search fail, as the
    // "blocked end" case in the table shows.
    finder.endsPassable = true;
    finder._startCell = &field.cell(0, 0);
    finder._endCell = &field.cell(3, 0);
    ASSERT_TRUE(finder.findPath(field));
    EXPECT_EQ(coords(finder.path), (Cells{{1, 0}, {2, 0}}));
}

TEST(AStar, CostMultipliersSteerThePath) {
    // A straight line of dear cells is walked round; a cheap detour is taken.
    b_Field field(1, 7, 3);
    // Straight on costs 5 x 5 + 1 = 26. Stepping diagonally into a side row, along it and back
    // costs 1.41 + 4 + 1.41 = 6.83, and that way also has five cells between the ends.
    for (int col = 1; col <= 5; ++col) field.cell(col, 1).costMultiplier = 5;
    AStar finder;
    finder._startCell = &field.cell(0, 1);
    finder._endCell = &field.cell(6, 1);
    ASSERT_TRUE(finder.findPath(field));
    auto path = coords(finder.path);
    ASSERT_EQ(path.size(), 5u);
    for (auto [col, row] : path) EXPECT_NE(row, 1) << col;

    // Costs below 1 make long ways cheap: the search still ends with a path.
    for (int col = 0; col < 7; ++col) field.cell(col, 0).costMultiplier = 0.1;
    // The heuristic counts a straight step as 1, so with costs of 0.1 it overestimates and the
    // shortest path is not assured. The test therefore asks only that the path stays in the cheap
    // row. The same finder and field are used again, so values left by the first search must not
    // disturb this one.
    ASSERT_TRUE(finder.findPath(field));
    for (auto [col, row] : coords(finder.path)) EXPECT_EQ(row, 0) << col;
}

TEST(AStar, EqualCostsBreakTiesTheSameWayEveryTime) {
    // From (0, 5) to (3, 0): several shortest paths; the order f, h, column, row picks one.
    b_Field field(1, 6, 6);
    AStar finder;
    finder._startCell = &field.cell(0, 5);
    finder._endCell = &field.cell(3, 0);
    ASSERT_TRUE(finder.findPath(field));
    auto first = coords(finder.path);
    // The ends lie 3 columns and 5 rows apart: 3 diagonal and 2 straight steps, which leaves 4
    // cells between them.
    EXPECT_EQ(first.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(finder.findPath(field));
        EXPECT_EQ(coords(finder.path), first);
    }
}

TEST(AStar, HeapFinderMatchesThePlainFinder) {
    Random::instance().seed(77);
    for (int trial = 0; trial < 300; ++trial) {
        // Sizes run from 5 x 4 up to 21 x 12, and the share of blocked cells below takes the
        // values 0, 0.12, 0.24 and 0.36.
        const int cols = 5 + trial % 17, rows = 4 + trial % 9;
        b_Field field(1, cols, rows);
        const double density = (trial % 4) * 0.12;
        for (int col = 0; col < cols; ++col)
            for (int row = 0; row < rows; ++row) {
                b_Cell& c = field.cell(col, row);
                c.walkable = Random::instance().uniform() >= density;
                if (trial % 3 == 1) c.costMultiplier = 1 + static_cast<int>(Random::instance().uniform() * 3);
            }
        auto pick = [&]() -> b_Cell& {
            return field.cell(static_cast<int>(Random::instance().uniform() * cols),
                              static_cast<int>(Random::instance().uniform() * rows));
        };
        b_Cell& a = pick();
        b_Cell& b = pick();
        // The random blocking may have hit either end, so both are opened again. The two picks can
        // also be the same cell, for which both finders should give an empty path.
        a.walkable = b.walkable = true;
        SCOPED_TRACE(trial);
        LogCapture quiet;
        std::vector<b_Cell*> plain;
        // The plain search runs first and leaves its g, h, f and parentCell in the cells. The
        // finder then works on the same field and must reach the same path in spite of them.
        bool plainFound = plainFindPath(field, &a, &b, plain);
        AStar finder;
        finder._startCell = &a;
        finder._endCell = &b;
        ASSERT_EQ(finder.findPath(field), plainFound);
        if (plainFound) {
            EXPECT_EQ(coords(finder.path), coords(plain));
        }
    }
}

TEST(AStar, HeuristicIsTheOctileDistance) {
    b_Field field(1, 10, 10);
    EXPECT_DOUBLE_EQ(AStar::heuristic(field.cell(0, 0), field.cell(3, 3)), 3 * 1.4142135623730951);
    // 5 columns and 2 rows apart: 2 diagonal steps cover both rows and two of the columns, and 3
    // straight steps remain.
    EXPECT_DOUBLE_EQ(AStar::heuristic(field.cell(0, 0), field.cell(5, 2)), 2 * 1.4142135623730951 + 3);
    EXPECT_DOUBLE_EQ(AStar::heuristic(field.cell(4, 4), field.cell(4, 4)), 0);
}

TEST(b_Field, BuildsItsCellsColumnByColumnAndRefusesAnEmptyGrid) {
    b_Field field(2, 21, 12, 45);
    // The outer vector holds the columns and the inner ones the rows, so the last cell of a 21 x
    // 12 field is (20, 11).
    ASSERT_EQ(field.cells.size(), 21u);
    ASSERT_EQ(field.cells[20].size(), 12u);
    EXPECT_EQ(field.cell(20, 11).col, 20);
    EXPECT_EQ(field.cell(20, 11).row, 11);
    EXPECT_TRUE(field.cell(3, 4).walkable);
    EXPECT_EQ(field.cell(3, 4).costMultiplier, 1);
    EXPECT_EQ(field.cellSize, 45);
    EXPECT_THROW(b_Field(1, 0, 12), std::invalid_argument);
    EXPECT_THROW(b_Field(1, 21, 0), std::invalid_argument);
}

} // namespace
