#pragma once

#include <optional>

namespace vaelgrim {

// One row of a side's query: one stat of one unit (selectEnemyUnitStats or
// selectUndeadStats: ID, UnitSquadID, StatsID, Quantity) with the unit's type and
// power; rows of one unit follow each other, ordered by unit id.
struct FighterStatRow {
    int ID = 0;            // City_Units.ID
    std::optional<int> UnitSquadID;
    int StatsID = 0;
    int Quantity = 0;
    int UnitID = 0;        // Ref_Units.ID; 1 for every undead
    std::optional<int> CellID;
    int Power = 0;         // TotalPower for an enemy (selectEnemyUnitPower), Power for an undead
    std::optional<int> SquadID;
    std::optional<int> QualityID; // enemy rows: Ref_Units.QualityID
};

} // namespace vaelgrim
