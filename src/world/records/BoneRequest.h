#pragma once

namespace vaelgrim {

// One line of the altar's list of bones chosen for an undead: take up to qty stored
// bones of that kind and quality.
struct BoneRequest {
    int QualityID = 1;
    int ObjectID = 0;
    int qty = 0;
};

} // namespace vaelgrim
