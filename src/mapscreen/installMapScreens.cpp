/*
 * Fills the maker slots of MapScreens with lambdas and installs the map orders, so code that calls
 * through the slots gets the concrete screens.
 */
#include "mapscreen/installMapScreens.h"

#include "mapscreen/CellInfo.h"
#include "mapscreen/MainPanel.h"
#include "mapscreen/MapOrders.h"
#include "mapscreen/TMapMessagesInfo.h"
#include "world/interfaces/MapScreens.h"

namespace vaelgrim {

void installMapScreens() {
    // Nothing is built yet: each call of a maker creates a new object.
    MapScreens::mainPanel = [](Map& map) -> std::shared_ptr<IMainPanel> { return std::make_shared<MainPanel>(map); };
    MapScreens::cellInfo = [](Map& map) -> std::shared_ptr<ICellInfo> { return std::make_shared<CellInfo>(map); };
    MapScreens::infoWindow = [](const InfoWindowRecord& record) -> std::shared_ptr<DisplayObject> {
        return std::make_shared<TMapMessagesInfo>(record);
    };
    MapOrders::install();
}

} // namespace vaelgrim
