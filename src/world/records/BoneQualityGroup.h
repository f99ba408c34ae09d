#pragma once

#include "world/records/BoneKindRecord.h"

#include <vector>

namespace vaelgrim {

// The bone kinds of one quality, in the order of their Ref_Objects rows. Quality 1
// holds the six base kinds 3, 11, 53, 54, 55 and 56.
struct BoneQualityGroup {
    std::vector<BoneKindRecord> list;
};

} // namespace vaelgrim
