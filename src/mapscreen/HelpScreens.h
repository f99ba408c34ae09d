#pragma once

namespace vaelgrim {

// Sets the makers of the tutorial hints, the help screen, the hero screen and the grail
// search view, which the map, the in-game menu, the heads-up display and the cell
// bubble create without knowing them. Called after installMapScreens.
struct HelpScreens {
    static void install();
};

} // namespace vaelgrim
