/*
 * Fills the static hooks through which the game's modules reach one another, and takes a running
 * game down again. installGame() stores factories, which build their screens when called, and runs
 * the modules' own install functions; installScreenLinks() sets two more hooks and can be called
 * by itself.
 */
#include "game/installGame.h"

#include "battle/TacticalBattle.h"
#include "capital/TCapital.h"
#include "lifecycle/NewGame.h"
#include "lifecycle/SaveLoad.h"
#include "lifecycle/TGameMenu.h"
#include "mapscreen/HelpScreens.h"
#include "mapscreen/MapScreenHooks.h"
#include "mapscreen/MapTurnScreen.h"
#include "mapscreen/THelp.h"
#include "mapscreen/installMapScreens.h"
#include "platform/app/ImageLoader.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "turn/TNextTurn.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"
#include "world/rules/TActions.h"
#include "world/rules/WorldRules.h"
#include "worldgen/TGenerateMap.h"

#include <memory>

namespace vaelgrim {

void installGame(std::optional<std::uint64_t> seed) {
    mainRoot::newGameWindowFactory = [] { return std::make_shared<NewGame>(); };
    // An empty seed is stored too, so a value from an earlier call does not linger.
    TGenerateMap::seed = seed;
    MapScreens::worldGenerator = [] { TGenerateMap::create(); };
    WorldRules::install();
    installMapScreens();
    HelpScreens::install();
    installScreenLinks();
    TacticalBattle::install();
    SaveLoad::install();
    registerTurnEngine([](Map& map) -> std::shared_ptr<TurnScreen> { return std::make_shared<MapTurnScreen>(map); });
}

void installScreenLinks() {
    MapScreenHooks::capital = [](Map&) -> std::shared_ptr<DisplayObject> { return TCapital::create(); };
    TGameMenu::helpScreenFactory = [] { return std::make_shared<THelp>(); };
}

void uninstallGame(Stage& stage) {
    // The order counts: decoding ends before anything is let go, and the map is freed while the
    // stage's children and the connection are still there.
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
    TGameMenu::helpScreenFactory = nullptr;
}

} // namespace vaelgrim
