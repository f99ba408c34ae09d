/*
 * Helpers for orders that read and pay the cached stock of resource 7, work out days on the road,
 * and find cells. They are static and keep no state: each works on the Map or object it is given,
 * and an absent field, hero or panel gives a plain result such as 0, false or null.
 */
#include "mapscreen/OrderTools.h"

#include "platform/display/DisplayObject.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/Field.h"
#include "world/records/HeroSkillRecord.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"
#include "world/rules/THero.h"

namespace vaelgrim {

int OrderTools::essence(Map& map) {
    if (!map.mainPanels) return 0;
    auto* card = map.mainPanels->resourceCard(7);
    return card ? card->Current : 0;
}

bool OrderTools::payEssence(Map& map, int cost) {
    if (cost > essence(map)) return false;
    if (cost != 0) map.incResources({ResourceDelta{4, 7, -cost}});
    return true;
}

int OrderTools::skillCost(Map& map, int skillID) {
    if (!map.hero) return 0;
    auto it = map.hero->skills.find(skillID);
    // An unknown skill costs 0 just as a free one does, so a cost of 0 does not mean that the
    // skill can be used; skillAffordable also asks whether it is learned.
    return it == map.hero->skills.end() || !it->second ? 0 : it->second->Cost;
}

bool OrderTools::skillAffordable(Map& map, int skillID) {
    if (!map.hero) return false;
    auto it = map.hero->skills.find(skillID);
    if (it == map.hero->skills.end() || !it->second || !it->second->learned()) return false;
    return it->second->Cost <= essence(map);
}

int OrderTools::travelDays(Map& map, const Cell& from, const Cell& to, double speed) {
    // A squad without speed would never arrive: its trip takes one day, as a standing one's.
    if (int(speed) <= 0) return 1;
    const double distance = map.calc ? map.calc->getDistanceBetweenCellsInPixels(from, to) : 0;
    // The speed is cut to a whole number here and in the test above: 2.7 counts as 2, and 0.9 as
    // no speed at all.
    return Calculations::travelDays(distance, int(speed));
}

std::string OrderTools::labelled(const std::string& label, const std::string& value) {
    if (!label.empty() && label.back() == ':') return label + " " + value;
    return label + ": " + value;
}

std::shared_ptr<Cell> OrderTools::cellAt(Map& map, int col, int row) {
    return map.field ? map.field->cellAt(col, row) : nullptr;
}

void OrderTools::place(DisplayObject& o, double x, double y) {
    o.setX(x);
    o.setY(y);
}

std::shared_ptr<Cell> OrderTools::cellByID(Map& map, int ID) {
    if (!map.field) return nullptr;
    for (const auto& column : map.field->cells)
        for (const auto& c : column)
            if (c && c->ID == ID && !c->decor) return c;
    return nullptr;
}

} // namespace vaelgrim
