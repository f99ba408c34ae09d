#include "mapscreen/MapScreenHooks.h"

namespace vaelgrim {

std::function<std::optional<int>(Map&, int)> MapScreenHooks::skillLevel;
std::function<int(Map&, int)> MapScreenHooks::skillCost;
std::function<bool(Map&)> MapScreenHooks::hasGrailMap;
std::function<std::string(Map&, int)> MapScreenHooks::attackInfo;
std::function<void(Map&, const std::shared_ptr<BattleRecord>&)> MapScreenHooks::setNewBattle;
std::function<std::shared_ptr<DisplayObject>(Map&)> MapScreenHooks::capital;
std::function<std::shared_ptr<DisplayObject>(Map&)> MapScreenHooks::zhulgar;
std::function<std::shared_ptr<DisplayObject>(Map&, int)> MapScreenHooks::selectCard;
std::function<std::shared_ptr<DisplayObject>(Map&)> MapScreenHooks::ownCellData;
std::function<std::shared_ptr<DisplayObject>(Map&)> MapScreenHooks::foreignCellInfo;
std::function<std::shared_ptr<DisplayObject>(Map&, const std::shared_ptr<Cell>&)> MapScreenHooks::findingGrail;
std::function<void(Map&, bool)> MapScreenHooks::showSquads;

void MapScreenHooks::reset() {
    skillLevel = nullptr;
    skillCost = nullptr;
    hasGrailMap = nullptr;
    attackInfo = nullptr;
    setNewBattle = nullptr;
    capital = nullptr;
    zhulgar = nullptr;
    selectCard = nullptr;
    ownCellData = nullptr;
    foreignCellInfo = nullptr;
    findingGrail = nullptr;
    showSquads = nullptr;
}

} // namespace vaelgrim
