#pragma once

namespace vaelgrim {

// One Ref_Qualities row: quality rolls use Chance (1-100), stats and costs StatsCoef,
// cards and plates mark the quality with Color.
struct QualityRecord {
    int ID = 0;
    int Chance = 0;
    double StatsCoef = 1;
    int Color = 0;
};

} // namespace vaelgrim
