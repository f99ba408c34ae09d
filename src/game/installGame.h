#pragma once

#include <cstdint>
#include <optional>

namespace vaelgrim {

class Stage;

// Wires every part of the game to the others: the main menu's New Game and Load, the
// world rules, the world generator, the map screen, the capital, the help screens, the
// battle, the save window, the in-game menu, the end-of-game screen and the turn engine.
// `seed` (when given) makes each new world repeatable.
void installGame(std::optional<std::uint64_t> seed);

// The screens' links to one another, which neither side may know: the map screen's
// capital card and the cell bubble's capital button open the capital, the in-game
// menu's Help opens the help screen. Part of installGame; tools that show only some
// screens call it alone.
void installScreenLinks();

// Ends a game run within the process, for harnesses that start the game more than once:
// pictures still decoding are waited for, the map freed, the stage emptied, and the
// shared state (connection, backdrop, banner, screen makers) let go.
void uninstallGame(Stage& stage);

} // namespace vaelgrim
