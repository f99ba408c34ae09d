#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <optional>

namespace vaelgrim {

class Cell;
class Event;
class Field;

// The overview of the playable map in the heads-up display's bottom-right corner: one
// small hexagon per cell, grey while fogged. A press and its release (or the pointer
// leaving while pressed) and a click move the map to the cell under the pointer.
class MiniMap : public Sprite {
public:
    MiniMap(std::shared_ptr<Field> field, double size);
    ~MiniMap() override;
    std::string className() const override { return "MiniMap"; }

    double size = 0;
    double border = 0;
    double cellSize = 0; // set by refreshMap

    // Redraws every playable cell from its current fog and colour.
    void refreshMap();
    // The playable cell shown under a point of the minimap, clamped into the field;
    // none while nothing is drawn.
    std::shared_ptr<Cell> cellAtPoint(double x, double y) const;
    // Moves the field so that the cell under the point lies in the stage's middle.
    void centreOn(double x, double y);

    const std::shared_ptr<Sprite>& hexagons() const { return hexagons_; }

private:
    void onPress(Event& e);
    void onRelease(Event& e);
    void onClick(Event& e);

    std::weak_ptr<Field> field_;
    std::shared_ptr<Sprite> hexagons_;
    bool armed_ = false;
};

} // namespace vaelgrim
