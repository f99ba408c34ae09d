#pragma once

#include "platform/core/Record.h"

#include <memory>

namespace vaelgrim {

class Cell;
class Sprite;

// One squad shown by the squad overlay: its selectUndeadSquadInfo row (orders write
// Goal, InWay, TargetCellID, tCol and tRow into it), its marker on the field
// ("DragSquad" + its position in the overlay's list) and the cell it stands on.
struct SquadMarker {
    Record data;
    std::shared_ptr<Sprite> sp;
    std::shared_ptr<Cell> cell;
};

} // namespace vaelgrim
