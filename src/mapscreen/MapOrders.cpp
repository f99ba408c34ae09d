/*
 * Fills four of the map screen's hooks and the maker of the squad bubble, so their callers need
 * not know the window classes. The window makers return a new object on each call.
 * MapScreenHooks::reset() empties the four hooks but leaves MapScreens::squadInfo set.
 */
#include "mapscreen/MapOrders.h"

#include "mapscreen/MapScreenHooks.h"
#include "mapscreen/SquadOverlay.h"
#include "mapscreen/TForeignCellInfo.h"
#include "mapscreen/TOwnCellData.h"
#include "mapscreen/TSelectCard.h"
#include "mapscreen/TSquadInfo.h"
#include "world/interfaces/MapScreens.h"

namespace vaelgrim {

void MapOrders::install() {
    MapScreenHooks::selectCard = [](Map& map, int mode) -> std::shared_ptr<DisplayObject> {
        return std::make_shared<TSelectCard>(map, mode);
    };
    MapScreenHooks::foreignCellInfo = [](Map& map) -> std::shared_ptr<DisplayObject> {
        return std::make_shared<TForeignCellInfo>(map);
    };
    MapScreenHooks::ownCellData = [](Map& map) -> std::shared_ptr<DisplayObject> {
        return std::make_shared<TOwnCellData>(map);
    };
    MapScreenHooks::showSquads = [](Map& map, bool on) {
        // A map for which no overlay is found ignores the switch.
        if (auto* overlay = SquadOverlay::of(map)) overlay->show(on);
    };
    MapScreens::squadInfo = [](Map& map) -> std::shared_ptr<ISquadInfo> { return std::make_shared<TSquadInfo>(map); };
}

} // namespace vaelgrim
