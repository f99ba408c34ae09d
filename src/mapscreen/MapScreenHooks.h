#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vaelgrim {

class Cell;
class DisplayObject;
class Map;
struct BattleRecord;

// What the map screen asks of parts of the program that are built elsewhere: the
// hero's skills, the rule formulas, the battle start and the windows its buttons open.
// Each part sets its own entry when it starts; an unset entry means "not there": no
// skill learned, no grail map, no window opened.
struct MapScreenHooks {
    // The hero: a skill's level (none while not learned) and its current price in
    // resource 7; whether the hero owns the grail map.
    static std::function<std::optional<int>(Map&, int skillID)> skillLevel;
    static std::function<int(Map&, int skillID)> skillCost;
    static std::function<bool(Map&)> hasGrailMap;
    // The report on a pending enemy attack (Map_EnemyAttack ID).
    static std::function<std::string(Map&, int attackID)> attackInfo;
    // Starts the battle of a fight card.
    static std::function<void(Map&, const std::shared_ptr<BattleRecord>&)> setNewBattle;

    // Windows added to the stage by the heads-up display and the cell bubble.
    static std::function<std::shared_ptr<DisplayObject>(Map&)> capital;
    static std::function<std::shared_ptr<DisplayObject>(Map&)> zhulgar;
    static std::function<std::shared_ptr<DisplayObject>(Map&, int mode)> selectCard; // 0 scout, 5 dig
    static std::function<std::shared_ptr<DisplayObject>(Map&)> ownCellData;
    static std::function<std::shared_ptr<DisplayObject>(Map&)> foreignCellInfo;
    static std::function<std::shared_ptr<DisplayObject>(Map&, const std::shared_ptr<Cell>&)> findingGrail;
    // The squad overlay: switched on (true) or off (false) by the card "ShowSquads".
    static std::function<void(Map&, bool on)> showSquads;

    static void reset();
};

} // namespace vaelgrim
