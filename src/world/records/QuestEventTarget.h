#pragma once

#include <memory>
#include <optional>

namespace vaelgrim {

class Cell;

// The payload of a quest trigger: where it happened and who was there.
struct QuestEventTarget {
    std::shared_ptr<Cell> cell;     // for an arrival, the destination
    std::optional<int> UnitSquadID; // the player's squad; none for an annexation
    bool victory = false;           // end of a battle: the player won
    int MapObjectID = 0;            // end of a battle: its MiniObjectID (-2: the cell's own)
};

} // namespace vaelgrim
