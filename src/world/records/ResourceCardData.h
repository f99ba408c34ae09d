#pragma once

namespace vaelgrim {

// The data record of a resource card ("Res1", "Res2", "Res7", "Res8") of the heads-up
// display. Current is the program-wide cache of the player's stock of that resource:
// every affordability test compares with it.
struct ResourceCardData {
    int ObjectID = 0;
    int Current = 0;
};

} // namespace vaelgrim
