/*
 * Draws the field as small hexagons and turns a pointer position back into a cell, to which the
 * field is then moved. refreshMap derives cellSize from the frame and the field's columns, and
 * cellAtPoint finds nothing until that has happened. Both convert between playable and field
 * coordinates by the border BORDERSIZE. The field is held weakly, so the minimap does not keep it
 * alive and each use locks it first.
 */
#include "mapscreen/MiniMap.h"

#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/Field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vaelgrim {

namespace {
constexpr double kOffset = 3; // the hexagons start this far into the frame
}

MiniMap::MiniMap(std::shared_ptr<Field> field, double size_) : size(size_), field_(field) {
    setName("miniMap");
    border = 4 * mainRoot::gScale;
    Graphics& g = graphics();
    g.lineStyle(border, 0x000000);
    g.beginFill(mainRoot::style.secondColor);
    g.drawRoundRect(0, 0, size, 0.75 * size, 15);
    g.endFill();
    hexagons_ = addChild(std::make_shared<Sprite>());
    hexagons_->setName("hexagons");
    setMouseChildren(false);
    on(MouseEvent::MOUSE_DOWN, [this](Event& e) { onPress(e); });
    on(MouseEvent::MOUSE_UP, [this](Event& e) { onRelease(e); });
    on(MouseEvent::MOUSE_OUT, [this](Event& e) { onRelease(e); });
    on(MouseEvent::CLICK, [this](Event& e) { onClick(e); });
}

MiniMap::~MiniMap() = default;

void MiniMap::refreshMap() {
    Graphics& g = hexagons_->graphics();
    g.clear();
    auto field = field_.lock();
    if (!field) return;
    const int B = Field::BORDERSIZE;
    const int playCols = field->numCols - 2 * B;
    if (playCols <= 0) return;
    // One column more than the playable ones is reckoned in because odd rows are shifted right by
    // half a cell. With size 200, border 4 and 15 playable columns a cell is (200 - 8) / 16 = 12
    // wide.
    cellSize = (size - 2 * border) / (playCols + 1);
    const double r = cellSize / 2;
    for (int c = 0; c + 1 < field->numCols; ++c) {
        for (int w = 0; w + 1 < field->numRows; ++w) {
            auto cell = field->cellAt(c, w);
            if (!cell || cell->decor) continue;
            const int cc = c - B, ww = w - B;
            const double a = cell->angleSize;
            double x = cc * cellSize, y = 0;
            if (ww != 0) {
                // Rows interlock by their slanted edges, so each lies less than a full cell below
                // the last. With cellSize 20 and an angle of 0.45, r is 10 and row 2 starts at 40
                // - 9 = 31.
                y = ww * cellSize - r * a * ww;
                if (ww % 2 != 0) x = r + cc * cellSize;
            }
            x += kOffset;
            y += kOffset;
            g.lineStyle(1, 0x000000);
            g.beginFill(cell->fog() ? 0xCCCCCC : uint32_t(cell->color));
            g.drawPolygon({{x + r, y},
                           {x + 2 * r, y + a * r},
                           {x + 2 * r, y + 2 * r - a * r},
                           {x + r, y + 2 * r},
                           {x, y + 2 * r - a * r},
                           {x, y + a * r}});
            g.endFill();
        }
    }
}

std::shared_ptr<Cell> MiniMap::cellAtPoint(double px, double py) const {
    auto field = field_.lock();
    if (!field || cellSize <= 0) return nullptr;
    const int B = Field::BORDERSIZE;
    const int playCols = field->numCols - 2 * B, playRows = field->numRows - 2 * B;
    if (playCols <= 0 || playRows <= 0) return nullptr;
    const double r = cellSize / 2;
    // The factor is 1 - 0.45 / 2, which equals the row distance in refreshMap for an angleSize of
    // 0.45; the two have to change together.
    const double pitch = cellSize * 0.775; // rows overlap by the slanted edges
    const double x = std::floor(px) - kOffset, y = std::floor(py) - kOffset;
    // The nearest hexagon centre among the rows around the point is the hexagon under it.
    const int row0 = int(std::floor(y / pitch));
    int bestCol = 0, bestRow = 0;
    double best = std::numeric_limits<double>::max();
    // The first guess treats cells as rectangles, so its neighbours are compared too. With
    // cellSize 20 the point (12, 16) guesses row 1, but the centre (10, 10) in row 0 is nearer
    // than (20, 25.5) and wins.
    for (int w = row0 - 1; w <= row0 + 1; ++w) {
        // A negative odd row gives -1 here, hence the test against 0 and not 1.
        const double shift = (w % 2 != 0) ? r : 0;
        const int col0 = int(std::floor((x - shift) / cellSize));
        for (int c = col0 - 1; c <= col0 + 1; ++c) {
            const double cx = c * cellSize + shift + r, cy = w * pitch + r;
            const double d = (cx - x) * (cx - x) + (cy - y) * (cy - y);
            if (d < best) {
                best = d;
                bestCol = c;
                bestRow = w;
            }
        }
    }
    bestCol = std::clamp(bestCol, 0, playCols - 1);
    bestRow = std::clamp(bestRow, 0, playRows - 1);
    auto cell = field->cellAt(bestCol + B, bestRow + B);
    return cell && !cell->decor ? cell : nullptr;
}

void MiniMap::centreOn(double x, double y) {
    auto field = field_.lock();
    Stage* stage = mainRoot::_stage ? mainRoot::_stage : this->stage();
    auto cell = cellAtPoint(x, y);
    if (!field || !stage || !cell) return;
    field->setX(-cell->x() + stage->stageWidth() / 2);
    field->setY(-cell->y() + stage->stageHeight() / 2);
}

void MiniMap::onPress(Event&) { armed_ = true; }

// The pointer leaving comes here as well, so armed_ keeps a pointer that merely passes over from
// moving the map.
void MiniMap::onRelease(Event&) {
    if (!armed_) return;
    centreOn(mouseX(), mouseY());
    armed_ = false;
}

void MiniMap::onClick(Event&) {
    centreOn(mouseX(), mouseY());
    armed_ = false;
}

} // namespace vaelgrim
