#pragma once

#include "battle/b_Cell.h"

#include <vector>

namespace vaelgrim {

class b_Field;

// Eight-neighbour A* over a battlefield: straight steps cost 1, diagonal steps the
// square root of 2, each times the entered cell's costMultiplier; the heuristic is
// the octile distance; no step cuts the corner of a cell that is not walkable.
//
// The open list is a binary heap ordered by AStar::before: f, then h (nearer the
// goal first), then column, then row. That order is total, so of several equally
// short paths the same one is found every time.
//
//   AStar finder;
//   finder._startCell = &field.cell(0, 0);
//   finder._endCell = &field.cell(3, 3);
//   if (finder.findPath(field)) walk(finder.path);   // (1, 1), (2, 2)
class AStar {
public:
    static constexpr double straightCost = 1;
    static constexpr double diagonalCost = 1.4142135623730951;

    b_Cell* _startCell = nullptr;
    b_Cell* _endCell = nullptr;
    // The start and the end cell count as walkable (a fighter searching to a target).
    bool endsPassable = false;

    // The cells strictly between start and end, in walking order; a new list for each
    // successful search.
    std::vector<b_Cell*> path;

    // True when a path exists (then in `path`); false, with the log line
    // "no path found", when none does. Both cells must lie on the field.
    bool findPath(b_Field& field);

    static double heuristic(const b_Cell& cell, const b_Cell& end);
    // The open list's order: true when a is taken before b.
    static bool before(const b_Cell& a, const b_Cell& b);

private:
    bool passable(const b_Cell& c) const;
    void push(b_Cell* c);
    b_Cell* pop();
    void siftUp(int i);
    void siftDown(int i);

    std::vector<b_Cell*> open_;
};

} // namespace vaelgrim
