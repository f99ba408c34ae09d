#pragma once

#include "battle/b_Cell.h"

#include <memory>
#include <vector>

namespace vaelgrim {

// The battlefield's grid: numCols x numRows cells, cells[col][row]. It holds no
// fighters and draws nothing; b_FieldView draws it.
class b_Field {
public:
    // Throws std::invalid_argument for a grid without cells.
    b_Field(int surfaceID, int numCols, int numRows, int cellSize = 30);
    b_Field(const b_Field&) = delete;
    b_Field& operator=(const b_Field&) = delete;

    int surfaceID;
    int numCols;
    int numRows;
    // The side of a cell as drawn, in pixels.
    int cellSize;
    std::vector<std::vector<std::unique_ptr<b_Cell>>> cells;

    b_Cell& cell(int col, int row) { return *cells[col][row]; }
    const b_Cell& cell(int col, int row) const { return *cells[col][row]; }
    bool contains(int col, int row) const { return col >= 0 && row >= 0 && col < numCols && row < numRows; }

    // A new number for each path search on this field (never 0).
    unsigned nextSearch();

private:
    unsigned search_ = 0;
};

} // namespace vaelgrim
