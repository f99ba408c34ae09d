#pragma once

namespace vaelgrim {

// A building standing on a map cell (a Map_Buildings row), shown in the cell's slots.
struct CellBuilding {
    int BuildingsID = 0;
    int Level = 1;
};

} // namespace vaelgrim
