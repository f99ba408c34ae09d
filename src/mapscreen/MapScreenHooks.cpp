/*
 * Holds the function slots through which the map screen opens windows that other screens provide.
 * They start empty, so a caller tests a slot before calling it.
 */
#include "mapscreen/MapScreenHooks.h"

namespace vaelgrim {

std::function<std::shared_ptr<DisplayObject>(Map&)> MapScreenHooks::capital;
std::function<std::shared_ptr<DisplayObject>(Map&)> MapScreenHooks::zhulgar;
std::function<std::shared_ptr<DisplayObject>(Map&, int)> MapScreenHooks::selectCard;
std::function<std::shared_ptr<DisplayObject>(Map&)> MapScreenHooks::ownCellData;
std::function<std::shared_ptr<DisplayObject>(Map&)> MapScreenHooks::foreignCellInfo;
std::function<std::shared_ptr<DisplayObject>(Map&, const std::shared_ptr<Cell>&)> MapScreenHooks::findingGrail;
std::function<void(Map&, bool)> MapScreenHooks::showSquads;

// A hook added to the struct needs a line here, or its old maker survives the reset.
void MapScreenHooks::reset() {
    capital = nullptr;
    zhulgar = nullptr;
    selectCard = nullptr;
    ownCellData = nullptr;
    foreignCellInfo = nullptr;
    findingGrail = nullptr;
    showSquads = nullptr;
}

} // namespace vaelgrim
