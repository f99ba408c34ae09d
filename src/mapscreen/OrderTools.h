#pragma once

#include <memory>
#include <string>

namespace vaelgrim {

class Cell;
class DisplayObject;
class Map;

// Small rules the order windows share: the stock of soul essence as the heads-up
// display caches it, paying it only while it lasts, days on the road and labels.
class OrderTools {
public:
    // The cached stock of resource 7 (0 without a heads-up display).
    static int essence(Map& map);
    // Pays `cost` of resource 7 when the stock covers it; false (nothing paid) otherwise.
    static bool payEssence(Map& map, int cost);
    // Whether a learned hero skill's cost is covered by the stock now.
    static bool skillAffordable(Map& map, int skillID);
    static int skillCost(Map& map, int skillID);
    // Days on the road between two cells at a speed; a squad without speed takes 1 day.
    static int travelDays(Map& map, const Cell& from, const Cell& to, double speed);
    // "Label: value"; a label that already ends in a colon gets only the space.
    static std::string labelled(const std::string& label, const std::string& value);
    // The field's cell at a column and row read from a row's values, or null.
    static std::shared_ptr<Cell> cellAt(Map& map, int col, int row);
    static void place(DisplayObject& o, double x, double y);
    // The field's cell with that ID, or null.
    static std::shared_ptr<Cell> cellByID(Map& map, int ID);
};

} // namespace vaelgrim
