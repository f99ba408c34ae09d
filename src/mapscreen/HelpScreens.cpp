#include "mapscreen/HelpScreens.h"

#include "lifecycle/TGameMenu.h"
#include "mapscreen/HelpMessage.h"
#include "mapscreen/THelp.h"
#include "world/MapScreens.h"

namespace vaelgrim {

void HelpScreens::install() {
    MapScreens::helpMessage = [](Map& map, int ID) { return HelpMessage::make(map, ID); };
    TGameMenu::helpScreenFactory = [] { return std::make_shared<THelp>(); };
}

} // namespace vaelgrim
