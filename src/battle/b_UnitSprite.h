#pragma once

#include "platform/display/Sprite.h"

namespace vaelgrim {

class b_Unit;

// A fighter as drawn: a square of the drawn cell size with its unit picture and the
// glow of its side. It follows its b_Unit, scaling the 30-unit lattice to the drawn
// cells and centring the square on the fighter's point, so that on any screen height a
// fighter covers the cell it stands on and stays on the field.
class b_UnitSprite : public Sprite {
public:
    b_UnitSprite(const b_Unit& unit, int drawnCellSize);
    std::string className() const override { return "b_UnitSprite"; }

    const b_Unit& unit() const { return unit_; }
    // Drawn pixels per lattice unit.
    double scale() const { return scale_; }
    // Takes the fighter's place; hidden while it is off the field.
    void update();

private:
    const b_Unit& unit_;
    double scale_;
};

} // namespace vaelgrim
