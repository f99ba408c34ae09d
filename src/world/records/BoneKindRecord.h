#pragma once

namespace vaelgrim {

// A bone kind (a Ref_Objects row of loot group 3) and how many of it one full
// skeleton holds: 8 of kind 3, 2 of kinds 55 and 56, 1 of every other kind. A better
// bone counts as the base kind named by its Texture.
struct BoneKindRecord {
    int ID = 0;
    int StatsGroupID = 0; // the kind's template stats group
    int qty = 1;
};

} // namespace vaelgrim
