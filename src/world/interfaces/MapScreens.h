#pragma once

#include "world/records/InfoWindowRecord.h"

#include <functional>
#include <memory>

namespace vaelgrim {

class Calculations;
class DisplayObject;
class ICellInfo;
class IGameMenu;
class IHelpMessage;
class IMainPanel;
class ISquadInfo;
class ITurnEngine;
class Map;
class TActions;
class THero;
class TProcQuestEvents;

// Makers of the objects a running map creates but does not define: the map screen's
// panels, the in-game menu, the turn engine, the world generator and the rule services.
// The game's wiring (game/installGame) sets them when it starts (tests set fakes); an
// unset maker leaves the map without that object, and the map copes with its absence.
struct MapScreens {
    // The heads-up display: needs the map's field (it builds the minimap over it).
    static std::function<std::shared_ptr<IMainPanel>(Map&)> mainPanel;
    // The cell bubble and the squad bubble.
    static std::function<std::shared_ptr<ICellInfo>(Map&)> cellInfo;
    static std::function<std::shared_ptr<ISquadInfo>(Map&)> squadInfo;
    // A tutorial hint for the pending entry of Map::help at that ID (a display object
    // named "HelpMessage").
    static std::function<std::shared_ptr<IHelpMessage>(Map&, int hintID)> helpMessage;
    // The info window ("MapMessagesInfo").
    static std::function<std::shared_ptr<DisplayObject>(const InfoWindowRecord&)> infoWindow;
    // The end-of-game screen for a won or lost game.
    static std::function<std::shared_ptr<DisplayObject>(bool victory)> gameStatus;
    static std::function<std::shared_ptr<IGameMenu>(Map&)> gameMenu;
    static std::function<std::shared_ptr<ITurnEngine>(Map&)> turnEngine;
    // Create's world generator: it fills a new game's working copy and ends by loading it.
    static std::function<void()> worldGenerator;

    // The rule services.
    static std::function<std::shared_ptr<Calculations>(Map&)> calc;
    static std::function<std::shared_ptr<TActions>(Map&)> actions;
    // Makes the hero; heroFillData loads it once the heads-up display's hero card exists.
    static std::function<std::shared_ptr<THero>(Map&)> hero;
    static std::function<void(THero&)> heroFillData;
    // The quest listener, created with the hero; dropping it stops it.
    static std::function<std::shared_ptr<TProcQuestEvents>(Map&)> questEvents;

    // Every maker unset (tests start from here).
    static void reset();
};

} // namespace vaelgrim
