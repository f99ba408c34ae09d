// A new game's map starts its world generator; the generator ends by loading the game.
#include "platform/core/Log.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"

namespace vaelgrim {

void Map::Create() {
    if (MapScreens::worldGenerator)
        MapScreens::worldGenerator();
    else
        Log::error("Error: the program has no world generator");
}

} // namespace vaelgrim
