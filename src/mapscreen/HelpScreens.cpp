#include "mapscreen/HelpScreens.h"

#include "mapscreen/HelpMessage.h"
#include "mapscreen/MapScreenHooks.h"
#include "mapscreen/TFindingGrail.h"
#include "mapscreen/TZhulgar.h"
#include "world/interfaces/MapScreens.h"

namespace vaelgrim {

void HelpScreens::install() {
    MapScreens::helpMessage = [](Map& map, int ID) { return HelpMessage::make(map, ID); };
    // The heads-up display's hero card and the cell bubble's grail search add these.
    MapScreenHooks::zhulgar = [](Map&) { return std::make_shared<TZhulgar>(); };
    MapScreenHooks::findingGrail = [](Map&, const std::shared_ptr<Cell>& cell) {
        return std::make_shared<TFindingGrail>(cell);
    };
}

} // namespace vaelgrim
