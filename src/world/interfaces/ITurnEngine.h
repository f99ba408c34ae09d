#pragma once

#include "world/records/EnemyStatsRequest.h"

#include <string>

namespace vaelgrim {

// The end-of-turn pipeline as the map screen and the world rules reach it.
class ITurnEngine {
public:
    virtual ~ITurnEngine() = default;

    // Set when the game is lost; a turn that runs while it is set stops after the attacks.
    bool defeat = false;

    virtual void nextTurn() = 0;
    // An enemy's drawn stats as statement text for an insert into Ref_StatsGroupList
    // (StatsID, StatsGroupID, Quantity): " select <stat>,<group>, <points>" per stat
    // with points, in ascending stat id, joined by " union all".
    virtual std::string genEnemyStats(const EnemyStatsRequest& request, int StatsGroupID) = 0;
};

} // namespace vaelgrim
