#include "lifecycle/installGame.h"

#include "battle/TacticalBattle.h"
#include "capital/TCapital.h"
#include "lifecycle/NewGame.h"
#include "lifecycle/TGenerateMap.h"
#include "lifecycle/TNextTurn.h"
#include "mapscreen/HelpScreens.h"
#include "mapscreen/installMapScreens.h"
#include "shell/mainRoot.h"
#include "world/WorldRules.h"

#include <memory>

namespace vaelgrim {

void installGame(std::optional<std::uint64_t> seed) {
    mainRoot::newGameWindowFactory = [] { return std::make_shared<NewGame>(); };
    TGenerateMap::seed = seed;
    WorldRules::install();
    installMapScreens();
    TCapital::install();
    HelpScreens::install();
    TacticalBattle::install();
    registerTurnEngine();
}

} // namespace vaelgrim
