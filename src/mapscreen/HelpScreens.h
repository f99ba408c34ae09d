#pragma once

namespace vaelgrim {

// Sets the makers of the tutorial hints, the hero screen and the grail search view,
// which the map, the heads-up display and the cell bubble create without knowing them.
// Called after installMapScreens. (The in-game menu's help screen is the wiring's.)
struct HelpScreens {
    static void install();
};

} // namespace vaelgrim
