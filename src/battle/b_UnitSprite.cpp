/*
 * Paints one fighter once and afterwards only moves, shows or hides it. The constructor fills the
 * square and calls update(), which has to be called again after the fighter's place or field state
 * changes, because nothing here watches it.
 */
#include "battle/b_UnitSprite.h"

#include "battle/b_Unit.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GlowFilter.h"
#include "shell/mainRoot.h"

#include <string>

namespace vaelgrim {

b_UnitSprite::b_UnitSprite(const b_Unit& unit, int drawnCellSize)
    : unit_(unit), scale_(static_cast<double>(drawnCellSize) / b_Unit::latticeUnit) {
    const double size = drawnCellSize;
    const auto& picture = mainRoot::Textures["Units"].picture(std::to_string(unit.UnitID));
    if (picture && picture->width() > 0 && picture->height() > 0) {
        graphics().beginBitmapFill(picture, Matrix::scaling(size / picture->width(), size / picture->height()), false,
                                   true);
    } else {
        // A missing picture still leaves a square to see and to point at.
        graphics().beginFill(unit.color, 0.5);
    }
    graphics().drawRect(0, 0, size, size);
    graphics().endFill();
    setFilters({std::make_shared<GlowFilter>(unit.color, 1, 20, 20, 5, 1)});
    setButtonMode(true);
    setUseHandCursor(true);
    setMouseChildren(false);
    update();
}

void b_UnitSprite::update() {
    const double half = b_Unit::latticeUnit / 2.0;
    // x and y are the fighter's centre, so half a lattice cell is taken off to get the corner:
    // with 60-pixel cells (scale 2), x 45 draws from (45 - 15) * 2 = 60.
    setX((unit_.x - half) * scale_);
    setY((unit_.y - half) * scale_);
    setVisible(unit_.onField);
}

} // namespace vaelgrim
