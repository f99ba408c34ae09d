#pragma once

#include <memory>
#include <string>

namespace vaelgrim {

class Cell;

// One city of the game (a Map_City row). City 1 is the player's; only its record
// knows the capital's cell.
class City {
public:
    int ID = 0;
    std::string Title;
    int MapObjectID = 0; // the map object of the city's cell
    int SurfaceID = 0;   // the main surface of the city's cell (4 for the player)
    std::shared_ptr<Cell> capital;
};

} // namespace vaelgrim
