#pragma once

#include <functional>
#include <memory>

namespace vaelgrim {

class Cell;
class DisplayObject;
class Map;

// The windows the heads-up display and the cell bubble open, which other screens
// provide: each sets its maker when it is part of the program; an unset maker opens
// nothing.
struct MapScreenHooks {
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
