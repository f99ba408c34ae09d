#pragma once

#include "platform/core/Record.h"

#include <optional>

namespace vaelgrim {

// What a battle is fought for: the player's squad, the attacked mini object (-2: the
// cell's own site or settlement, and the final battle) and the cell of the fight.
// `row` keeps the fields of the row it was built from, which travel along unread; the
// battle screen adds tCityID and MapObjectID.
struct BattleRecord {
    int UnitSquadID = 0;
    int MiniObjectID = 0;
    int CellID = 0;
    bool Final = false;
    std::optional<int> tCityID;
    std::optional<int> MapObjectID;
    Record row;

    // A squad's row (City_UnitSquads or selectUndeadSquadInfo) with the squad's id
    // under `idField` and the cell of the fight under `cellField`.
    static BattleRecord fromRow(const Record& r, const char* idField, const char* cellField) {
        BattleRecord b;
        b.UnitSquadID = r[idField].asInt32();
        b.MiniObjectID = r["MiniObjectID"].asInt32();
        b.CellID = r[cellField].asInt32();
        b.row = r;
        return b;
    }
};

} // namespace vaelgrim
