#pragma once

#include <cstdint>
#include <optional>

namespace vaelgrim {

class Stage;

// Wires every part of the game to the others: the main menu's New Game, the world
// rules, the map screen, the capital, the help screens, the battle and the turn
// engine. `seed` (when given) makes each new world repeatable. The save window needs
// the application's stage and is installed after it (SaveLoad::install).
void installGame(std::optional<std::uint64_t> seed);

// Ends a game run within the process, for harnesses that start the game more than once:
// pictures still decoding are waited for, the map freed, the stage emptied, and the
// shared state (connection, backdrop, banner, screen makers) let go.
void uninstallGame(Stage& stage);

} // namespace vaelgrim
