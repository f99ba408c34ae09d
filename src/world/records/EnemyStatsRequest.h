#pragma once

namespace vaelgrim {

// What an enemy's drawn stats depend on (the turn engine's genEnemyStats).
struct EnemyStatsRequest {
    int QualityID = 1;
    int MaxQualityID = 1;
    int Level = 1;
};

} // namespace vaelgrim
