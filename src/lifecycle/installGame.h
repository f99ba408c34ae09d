#pragma once

#include <cstdint>
#include <optional>

namespace vaelgrim {

// Wires every part of the game to the others: the main menu's New Game, the world
// rules, the map screen, the capital, the help screens, the battle and the turn
// engine. `seed` (when given) makes each new world repeatable. The save window needs
// the application's stage and is installed after it (SaveLoad::install).
void installGame(std::optional<std::uint64_t> seed);

} // namespace vaelgrim
