#include "world/Field.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "world/Cell.h"

#include <algorithm>

namespace vaelgrim {

namespace {

constexpr double kRowStep = 0.775; // rows interlock over the hexagon's slanted 0.225

Field::IconPoint slotLayout(int cellSize) {
    const double R = cellSize / 2.0;
    const double a = 0.66 * R;
    const double g = 0.33 * (cellSize - 2 * a);
    Field::IconPoint layout;
    layout.size = a;
    const Point first{g, 0.45 * R};
    const Point second{2 * g + a, 0.45 * R};
    layout.points = {{},
                     {{R - a / 2, R - a / 2}},
                     {first, second},
                     {first, second, {0.66 * R, cellSize - 0.225 * R - a}}};
    return layout;
}

} // namespace

Field::Field(int cols, int rows, int size, bool load)
    : cellSize(size), numRows(load ? rows : rows + 2 * BORDERSIZE), numCols(load ? cols : cols + 2 * BORDERSIZE),
      iconPoint(slotLayout(size)) {
    setName("field");
}

Field::~Field() = default;

Point Field::cellPosition(int col, int row, double size) {
    return {col * size + (row % 2 == 1 ? size / 2 : 0), row * size * kRowStep};
}

void Field::create() {
    cells.assign(numCols, {});
    for (int c = 0; c < numCols; ++c) {
        cells[c].reserve(numRows);
        for (int r = 0; r < numRows; ++r) {
            auto cell = std::make_shared<Cell>(c, r, cellSize);
            cell->decor = c < BORDERSIZE || r < BORDERSIZE || c > numCols - BORDERSIZE - 1 ||
                          r > numRows - BORDERSIZE - 1;
            const Point p = cellPosition(c, r, cellSize);
            cell->setX(p.x);
            cell->setY(p.y);
            addChild(cell);
            cells[c].push_back(std::move(cell));
        }
    }
}

Rect Field::extent() const {
    if (numCols <= 0 || numRows <= 0) return {};
    const double cs = cellSize;
    return {0, 0, numCols * cs + cs / 2, (numRows - 1) * cs * kRowStep + cs};
}

void Field::init() {
    if (topLayer_) return;
    // Whatever lies under the field (the menu's backdrop stays on the stage) must not
    // show through the multiplied border. The ground lies only under the border ring,
    // in four bands of one stretched pixel each: the playable cells are opaque, and a
    // ground under them would cost a blit of the whole screen every frame.
    const Rect r = extent();
    const double cs = cellSize;
    const double side = BORDERSIZE * cs + cs / 2;             // the ring's columns, odd rows shifted
    const double top = (BORDERSIZE - 1) * cs * kRowStep + cs; // the ring's rows down to their lowest corner
    const double bottom = (numRows - BORDERSIZE) * cs * kRowStep;
    const double right = (numCols - BORDERSIZE) * cs;
    const Rect bands[] = {{r.x, r.y, r.width, std::min(top, r.height)},
                          {r.x, bottom, r.width, r.height - bottom},
                          {r.x, r.y, std::min(side, r.width), r.height},
                          {right, r.y, r.width - right, r.height}};
    ground_ = std::make_shared<Sprite>();
    ground_->setName("ground");
    ground_->setMouseEnabled(false);
    ground_->setMouseChildren(false);
    const auto pixel = BitmapData::create(1, 1, 0xFF000000u | GROUND_COLOR);
    for (const Rect& band : bands) {
        if (band.empty()) continue;
        auto b = ground_->addChild(std::make_shared<Bitmap>(pixel));
        b->setX(band.x);
        b->setY(band.y);
        b->setWidth(band.width);
        b->setHeight(band.height);
    }
    addChildAt(ground_, 0);
    topLayer_ = std::make_shared<Sprite>();
    topLayer_->setMouseEnabled(false);
    addChild(topLayer_);
}

std::shared_ptr<Cell> Field::cellAt(int col, int row) const {
    if (col < 0 || row < 0 || col >= int(cells.size())) return nullptr;
    const auto& column = cells[col];
    if (row >= int(column.size())) return nullptr;
    return column[row];
}

} // namespace vaelgrim
