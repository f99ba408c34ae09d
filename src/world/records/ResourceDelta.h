#pragma once

namespace vaelgrim {

// One change of the player's stock. Only loot group 4 (resources) changes anything;
// cost lists also carry items of other loot groups, which the stock ignores.
struct ResourceDelta {
    int LootGroupID = 0;
    int ObjectID = 0;
    int Quantity = 0; // negative to pay
};

} // namespace vaelgrim
