#pragma once

namespace vaelgrim {

// Sets the map's makers of the heads-up display, the cell bubble and the info window
// to the real screens. Called once at start-up.
void installMapScreens();

} // namespace vaelgrim
