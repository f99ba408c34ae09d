/*
 * Builds the grid column by column and numbers the path searches run on it. Each cell is a
 * separate allocation that is not replaced here, so raw b_Cell pointers hold while the field
 * lives.
 */
#include "battle/b_Field.h"

#include <stdexcept>
#include <string>

namespace vaelgrim {

b_Field::b_Field(int surface, int cols, int rows, int size)
    : surfaceID(surface), numCols(cols), numRows(rows), cellSize(size) {
    if (numCols < 1 || numRows < 1)
        throw std::invalid_argument("battlefield of " + std::to_string(numCols) + " x " + std::to_string(numRows) +
                                    " cells");
    cells.resize(numCols);
    for (int col = 0; col < numCols; ++col) {
        cells[col].reserve(numRows);
        for (int row = 0; row < numRows; ++row)
            cells[col].push_back(std::make_unique<b_Cell>(col, row));
    }
}

unsigned b_Field::nextSearch() {
    if (++search_ == 0) {
        // After four billion searches the stamps wrap: forget every old one.
        for (auto& column : cells)
            for (auto& c : column) c->seenIn = c->closedIn = 0;
        // Restarts at 1, because 0 is the stamp of a cell no search has reached.
        search_ = 1;
    }
    return search_;
}

} // namespace vaelgrim
