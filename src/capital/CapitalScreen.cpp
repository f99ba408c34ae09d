/*
 * Reads the stage, the map's border and the player's city afresh at each call, testing the map and
 * its city before use.
 */
#include "capital/CapitalScreen.h"

#include "shell/mainRoot.h"
#include "world/City.h"
#include "world/Map.h"

namespace vaelgrim {

double CapitalScreen::stageW() { return mainRoot::stageWidth(); }

double CapitalScreen::stageH() { return mainRoot::stageHeight(); }

double CapitalScreen::borderWidth() { return Map::currentBorderWidth(); }

int CapitalScreen::userCityID() {
    return mainRoot::map && mainRoot::map->userCity ? mainRoot::map->userCity->ID : 1;
}

} // namespace vaelgrim
