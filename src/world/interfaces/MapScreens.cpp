/*
 * Defines the static maker slots through which a map gets its panels, windows and services without
 * knowing their classes. They start empty, and calling an empty std::function throws, so a caller
 * tests the slot first, as Map::openMainQuest does with infoWindow.
 */
#include "world/interfaces/MapScreens.h"

namespace vaelgrim {

std::function<std::shared_ptr<IMainPanel>(Map&)> MapScreens::mainPanel;
std::function<std::shared_ptr<ICellInfo>(Map&)> MapScreens::cellInfo;
std::function<std::shared_ptr<ISquadInfo>(Map&)> MapScreens::squadInfo;
std::function<std::shared_ptr<IHelpMessage>(Map&, int)> MapScreens::helpMessage;
std::function<std::shared_ptr<DisplayObject>(const InfoWindowRecord&)> MapScreens::infoWindow;
std::function<std::shared_ptr<DisplayObject>(bool)> MapScreens::gameStatus;
std::function<std::shared_ptr<IGameMenu>(Map&)> MapScreens::gameMenu;
std::function<std::shared_ptr<ITurnEngine>(Map&)> MapScreens::turnEngine;
std::function<void()> MapScreens::worldGenerator;
std::function<std::shared_ptr<Calculations>(Map&)> MapScreens::calc;
std::function<std::shared_ptr<TActions>(Map&)> MapScreens::actions;
std::function<std::shared_ptr<THero>(Map&)> MapScreens::hero;
std::function<void(THero&)> MapScreens::heroFillData;
std::function<std::shared_ptr<TProcQuestEvents>(Map&)> MapScreens::questEvents;

// Each slot is cleared by name. A new maker needs its own line here, or it would keep its old
// value through a reset.
void MapScreens::reset() {
    mainPanel = nullptr;
    cellInfo = nullptr;
    squadInfo = nullptr;
    helpMessage = nullptr;
    infoWindow = nullptr;
    gameStatus = nullptr;
    gameMenu = nullptr;
    turnEngine = nullptr;
    worldGenerator = nullptr;
    calc = nullptr;
    actions = nullptr;
    hero = nullptr;
    heroFillData = nullptr;
    questEvents = nullptr;
}

} // namespace vaelgrim
