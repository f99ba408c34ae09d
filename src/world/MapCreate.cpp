// A new game's map starts its world generator; the generator ends by loading the game.
#include "worldgen/TGenerateMap.h"
#include "world/Map.h"

namespace vaelgrim {

void Map::Create() { TGenerateMap::create(); }

} // namespace vaelgrim
