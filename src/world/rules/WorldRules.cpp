/*
 * Fills the MapScreens hooks with makers, so that the map code can obtain its rule objects without
 * naming their classes.
 */
#include "world/rules/WorldRules.h"

#include "world/rules/Calculations.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"
#include "world/rules/TActions.h"
#include "world/rules/THero.h"
#include "world/rules/TProcQuestEvents.h"

namespace vaelgrim {

// Plain assignments, so a second call just replaces the makers; objects already made are not
// touched.
void WorldRules::install() {
    MapScreens::calc = [](Map& map) { return std::make_shared<Calculations>(&map); };
    MapScreens::actions = [](Map& map) { return std::make_shared<TActions>(&map); };
    MapScreens::hero = [](Map& map) { return std::make_shared<THero>(&map); };
    MapScreens::heroFillData = [](THero& hero) { hero.fillData(); };
    MapScreens::questEvents = [](Map& map) { return std::make_shared<TProcQuestEvents>(&map); };
}

} // namespace vaelgrim
