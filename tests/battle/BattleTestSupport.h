/*
 * Gives the battle tests forced random draws, a slow reference path search and a quick way to put
 * a fighter on a chosen cell. ScriptedDraws takes the place of the random source in a simulation,
 * and fighterAt feeds it the cell before adding the fighter, so both must be given the same
 * object. plainFindPath keeps its values in the field's own cells and orders them with
 * AStar::before, which makes its paths comparable cell by cell with the finder's.
 */
#pragma once

#include "battle/AStar.h"
#include "battle/BattleDraws.h"
#include "battle/BattleSimulation.h"
#include "battle/b_Field.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace vaelgrim::test {

// Hands out the draws a test forces, in order; running out fails the test.
class ScriptedDraws : public BattleDraws {
public:
    std::deque<double> values;
    // Ranges are noted before the queue is checked, so tests can compare what was asked for with
    // what was handed out.
    std::vector<std::pair<double, double>> asked;
    double randomRange(double min, double max, bool) override {
        asked.emplace_back(min, max);
        if (values.empty()) throw std::logic_error("unexpected draw");
        // The value is returned as scripted, without being fitted into the range asked for.
        double v = values.front();
        values.pop_front();
        return v;
    }
};

// The path search written the plain way: lists scanned for membership and the open
// list fully sorted after each expansion, in the finder's order.
inline bool plainFindPath(b_Field& field, b_Cell* start, b_Cell* end, std::vector<b_Cell*>& path) {
    std::vector<b_Cell*> open, closed;
    auto on = [](const std::vector<b_Cell*>& list, b_Cell* c) { return std::find(list.begin(), list.end(), c) != list.end(); };
    // Only the start needs values up front. The lists decide whether another cell has been met, so
    // leftovers from an earlier search are overwritten at the first meeting.
    start->g = 0;
    start->h = AStar::heuristic(*start, *end);
    start->f = start->h;
    b_Cell* current = start;
    while (current != end) {
        for (int col = std::max(0, current->col - 1); col <= std::min(field.numCols - 1, current->col + 1); ++col)
            for (int row = std::max(0, current->row - 1); row <= std::min(field.numRows - 1, current->row + 1); ++row) {
                b_Cell* next = &field.cell(col, row);
                if (next == current || !next->walkable) continue;
                // For a diagonal step these are the two cells beside it, so no corner is cut. For
                // a straight step they are the current and the next cell, so a blocked start would
                // get nowhere and callers open both ends first.
                if (!field.cell(current->col, row).walkable || !field.cell(col, current->row).walkable) continue;
                double step = (col == current->col || row == current->row) ? 1 : 1.4142135623730951;
                double g = current->g + step * next->costMultiplier, h = AStar::heuristic(*next, *end), f = g + h;
                if (on(open, next) || on(closed, next) || next == start) {
                    // Only a strictly smaller f replaces the entry, so of equally good parents the
                    // first one stays.
                    if (next->f > f) next->f = f, next->g = g, next->h = h, next->parentCell = current;
                } else {
                    next->f = f, next->g = g, next->h = h, next->parentCell = current;
                    open.push_back(next);
                }
            }
        closed.push_back(current);
        if (open.empty()) return false;
        std::sort(open.begin(), open.end(), [](b_Cell* a, b_Cell* b) { return AStar::before(*a, *b); });
        current = open.front();
        open.erase(open.begin());
    }
    path.clear();
    // Walks back from the end and leaves out both ends. With start and end the same the loop does
    // not run and the path stays empty.
    for (b_Cell* c = end->parentCell; end != start && c != start; c = c->parentCell) path.push_back(c);
    std::reverse(path.begin(), path.end());
    return true;
}

// A fighter with the given stats on a chosen cell; stats as {id, quantity} pairs.
inline b_Unit& fighterAt(BattleSimulation& sim, ScriptedDraws& draws, int side, int col, int row,
                         std::vector<std::pair<int, int>> stats) {
    // Adding a fighter draws its column first and then its row. The values join the end of the
    // queue, so earlier ones must have been used up.
    draws.values.push_back(col);
    draws.values.push_back(row);
    b_Unit& u = sim.addFighter(side, side == 0 ? 1 : 18);
    // The list already contains the new fighter, so IDs start at 1 on side 0 and at 101 on side 1.
    u.ID = static_cast<int>(sim.units[side].size()) + side * 100;
    for (auto [id, q] : stats) u.addStat(id, q);
    return u;
}

} // namespace vaelgrim::test
