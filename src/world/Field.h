#pragma once

#include "platform/display/Geometry.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <vector>

namespace vaelgrim {

class Cell;

// The map's grid of hexagonal cells, border ring included; cells[col][row]. Odd rows
// are shifted by half a cell, rows lie 0.775 of a cell apart.
class Field : public Sprite {
public:
    static constexpr int BORDERSIZE = 4;

    // The building-slot layout shared by every cell: points[n] holds the top-left
    // corners for n slots (n = 1..3), each slot a square of side `size`.
    struct IconPoint {
        double size = 0;
        std::vector<std::vector<Point>> points;
    };

    // load false (a new world): the counts are the playable area and grow by the
    // border ring; true: they already include it.
    Field(int numCols, int numRows, int cellSize, bool load);
    ~Field() override;
    std::string className() const override { return "Field"; }

    int cellSize = 0;
    int numRows = 0;
    std::vector<std::vector<std::shared_ptr<Cell>>> cells;
    int numCols = 0;
    IconPoint iconPoint;

    // A new world's scratch cells: every position, the border ring marked decor.
    void create();
    // After loading: the field's dark ground under the cells (the border cells are
    // multiplied over it) and an empty layer above them.
    void init();
    // The ground's colour: the dark edge of the world.
    static constexpr uint32_t GROUND_COLOR = 0x24212B;

    // The cell at (col, row), or null outside the grid or where no cell was made.
    std::shared_ptr<Cell> cellAt(int col, int row) const;
    // Top-left corner of the cell at (col, row) for a cell size.
    static Point cellPosition(int col, int row, double size);
    // The rectangle every cell lies in, in field pixels.
    Rect extent() const;
    // The layer init() puts above the cells (null before).
    const std::shared_ptr<Sprite>& topLayer() const { return topLayer_; }
    // The ground init() puts under the border cells (null before).
    const std::shared_ptr<Sprite>& ground() const { return ground_; }

private:
    std::shared_ptr<Sprite> topLayer_;
    std::shared_ptr<Sprite> ground_;
};

} // namespace vaelgrim
