/*
 * Searches a battlefield for a route from _startCell to _endCell. findPath scores the neighbours
 * of one cell at a time, hands new ones to push and takes the next cell from pop, until that is
 * the end cell or the heap runs empty. Scores, parents and heap positions live in the b_Cell
 * objects themselves, so two searches must not run on one field at once. Both cells must be set
 * beforehand, as findPath dereferences them straight away.
 */
#include "battle/AStar.h"

#include "battle/b_Field.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdlib>

namespace vaelgrim {

// With dx = 3 and dy = 1 this gives one diagonal and two straight steps, about 3.41. It stays a
// lower bound on the real cost while no costMultiplier is below 1.
double AStar::heuristic(const b_Cell& cell, const b_Cell& end) {
    int dx = std::abs(cell.col - end.col);
    int dy = std::abs(cell.row - end.row);
    int diagonal = std::min(dx, dy);
    return diagonalCost * diagonal + straightCost * (dx + dy - 2 * diagonal);
}

bool AStar::before(const b_Cell& a, const b_Cell& b) {
    if (a.f != b.f) return a.f < b.f;
    if (a.h != b.h) return a.h < b.h;
    if (a.col != b.col) return a.col < b.col;
    return a.row < b.row;
}

bool AStar::passable(const b_Cell& c) const {
    return c.walkable || (endsPassable && (&c == _startCell || &c == _endCell));
}

bool AStar::findPath(b_Field& field) {
    b_Cell* start = _startCell;
    b_Cell* end = _endCell;
    // A cell is seen or closed only if its stamp equals this number, so marks of earlier searches
    // lapse without a reset.
    const unsigned search = field.nextSearch();
    open_.clear();

    start->g = 0;
    start->h = heuristic(*start, *end);
    start->f = start->g + start->h;
    start->seenIn = search;

    b_Cell* current = start;
    while (current != end) {
        const int colFrom = std::max(0, current->col - 1), colTo = std::min(field.numCols - 1, current->col + 1);
        const int rowFrom = std::max(0, current->row - 1), rowTo = std::min(field.numRows - 1, current->row + 1);
        for (int col = colFrom; col <= colTo; ++col) {
            for (int row = rowFrom; row <= rowTo; ++row) {
                b_Cell* next = field.cells[col][row].get();
                if (next == current || !passable(*next)) continue;
                // A diagonal step from (1, 1) to (2, 2) needs both (1, 2) and (2, 1) passable.
                if (!passable(field.cell(current->col, row)) || !passable(field.cell(col, current->row))) continue;

                const double step = (col == current->col || row == current->row) ? straightCost : diagonalCost;
                const double g = current->g + step * next->costMultiplier;
                const double h = heuristic(*next, *end);
                const double f = g + h;
                if (next->seenIn == search) {
                    // h is the same on each visit to a cell, so a lower f means a lower g. On a
                    // tie the first parent stays.
                    if (next->f > f) {
                        next->f = f;
                        next->g = g;
                        next->h = h;
                        next->parentCell = current;
                        // A closed cell takes the better values but is not reopened.
                        if (next->closedIn != search) siftUp(next->heapIndex);
                    }
                } else {
                    next->f = f;
                    next->g = g;
                    next->h = h;
                    next->parentCell = current;
                    next->seenIn = search;
                    push(next);
                }
            }
        }
        current->closedIn = search;
        if (open_.empty()) {
            Log::line("no path found");
            return false;
        }
        current = pop();
    }

    std::vector<b_Cell*> cells;
    // Positive costs keep the parents free of loops; the bound guards against a
    // negative multiplier all the same.
    const int bound = field.numCols * field.numRows;
    // When start is end, no parent was set in this search, so the test on end leaves the path
    // empty.
    for (b_Cell* c = end->parentCell; end != start && c != start && c && static_cast<int>(cells.size()) < bound;
         c = c->parentCell)
        cells.push_back(c);
    std::reverse(cells.begin(), cells.end());
    path = std::move(cells);
    return true;
}

void AStar::push(b_Cell* c) {
    c->heapIndex = static_cast<int>(open_.size());
    open_.push_back(c);
    siftUp(c->heapIndex);
}

b_Cell* AStar::pop() {
    b_Cell* top = open_.front();
    open_.front() = open_.back();
    open_.front()->heapIndex = 0;
    open_.pop_back();
    if (!open_.empty()) siftDown(0);
    // This comes last because with a single entry the front is top itself, which has just been
    // given index 0.
    top->heapIndex = -1;
    return top;
}

void AStar::siftUp(int i) {
    b_Cell* c = open_[i];
    while (i > 0) {
        int parent = (i - 1) / 2;
        if (!before(*c, *open_[parent])) break;
        // Parents move down into the gap and c is written once at the end; heapIndex must follow
        // each move, since findPath sifts from it.
        open_[i] = open_[parent];
        open_[i]->heapIndex = i;
        i = parent;
    }
    open_[i] = c;
    c->heapIndex = i;
}

void AStar::siftDown(int i) {
    const int n = static_cast<int>(open_.size());
    b_Cell* c = open_[i];
    for (;;) {
        int child = 2 * i + 1;
        if (child >= n) break;
        if (child + 1 < n && before(*open_[child + 1], *open_[child])) ++child;
        if (!before(*open_[child], *c)) break;
        open_[i] = open_[child];
        open_[i]->heapIndex = i;
        i = child;
    }
    open_[i] = c;
    c->heapIndex = i;
}

} // namespace vaelgrim
