#include "capital/CapitalScreen.h"

#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/City.h"
#include "world/Map.h"

namespace vaelgrim {

double CapitalScreen::stageW() {
    return mainRoot::_stage ? mainRoot::_stage->stageWidth() : 1280;
}

double CapitalScreen::stageH() {
    return mainRoot::_stage ? mainRoot::_stage->stageHeight() : 720;
}

double CapitalScreen::borderWidth() {
    return mainRoot::map ? mainRoot::map->borderWidth : 4 * mainRoot::gScale;
}

int CapitalScreen::userCityID() {
    return mainRoot::map && mainRoot::map->userCity ? mainRoot::map->userCity->ID : 1;
}

} // namespace vaelgrim
