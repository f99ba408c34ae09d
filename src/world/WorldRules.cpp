/*
 * Fills the five rule-service makers of MapScreens, so code that creates a map needs only those
 * slots. It has to run before the slots are used, and again after MapScreens::reset.
 */
#include "world/WorldRules.h"

#include "world/Calculations.h"
#include "world/Map.h"
#include "world/MapScreens.h"
#include "world/TActions.h"
#include "world/THero.h"
#include "world/TProcQuestEvents.h"

namespace vaelgrim {

void WorldRules::install() {
    MapScreens::calc = [](Map& map) { return std::make_shared<Calculations>(&map); };
    MapScreens::actions = [](Map& map) { return std::make_shared<TActions>(&map); };
    MapScreens::hero = [](Map& map) { return std::make_shared<THero>(&map); };
    MapScreens::heroFillData = [](THero& hero) { hero.fillData(); };
    MapScreens::questEvents = [](Map& map) { return std::make_shared<TProcQuestEvents>(&map); };
}

} // namespace vaelgrim
