#pragma once

namespace vaelgrim {

// One square of the battlefield and, at once, a node of the path finder. The search
// fields hold the values of the latest search that reached the cell; they are not
// cleared between searches, the stamps tell which search they belong to.
class b_Cell {
public:
    b_Cell(int c, int r) : col(c), row(r) {}

    const int col;
    const int row;
    bool walkable = true;
    // Factor on the cost of stepping into the cell; must not be negative.
    double costMultiplier = 1;

    double g = 0, h = 0, f = 0;
    b_Cell* parentCell = nullptr;

    // Search bookkeeping: the number of the search that put the cell on its open or
    // closed list, whether it is closed, and its place in the open heap.
    unsigned seenIn = 0;
    unsigned closedIn = 0;
    int heapIndex = -1;
};

} // namespace vaelgrim
