/*
 * Connects the game's parts through static factories and registries, and takes the running game
 * down again. What installGame() sets is used later, when a window or turn screen is asked for.
 */
#include "lifecycle/installGame.h"

#include "battle/TacticalBattle.h"
#include "capital/TCapital.h"
#include "lifecycle/NewGame.h"
#include "lifecycle/TGenerateMap.h"
#include "lifecycle/TNextTurn.h"
#include "mapscreen/HelpScreens.h"
#include "mapscreen/MapScreenHooks.h"
#include "mapscreen/MapTurnScreen.h"
#include "mapscreen/installMapScreens.h"
#include "platform/app/ImageLoader.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/Map.h"
#include "world/MapScreens.h"
#include "world/TActions.h"
#include "world/WorldRules.h"

#include <memory>

namespace vaelgrim {

void installGame(std::optional<std::uint64_t> seed) {
    mainRoot::newGameWindowFactory = [] { return std::make_shared<NewGame>(); };
    // Without a seed this stores an empty optional, which also clears one set by an earlier call.
    TGenerateMap::seed = seed;
    WorldRules::install();
    installMapScreens();
    TCapital::install();
    HelpScreens::install();
    TacticalBattle::install();
    registerTurnEngine([](Map& map) -> std::shared_ptr<TurnScreen> { return std::make_shared<MapTurnScreen>(map); });
}

// The order matters: image loading comes to rest first, then the map is freed while the stage and
// database are still there. The database closes after the windows have left the stage, and the
// static hooks are cleared last.
void uninstallGame(Stage& stage) {
    ImageLoader::waitIdle();
    if (mainRoot::map) mainRoot::map->free();
    mainRoot::map.reset();
    stage.removeChildren();
    mainRoot::background.reset();
    mainRoot::ad.reset();
    mainRoot::DBConnection.close();
    MapScreens::reset();
    MapScreenHooks::reset();
    TActions::battleScreen = nullptr;
}

} // namespace vaelgrim
