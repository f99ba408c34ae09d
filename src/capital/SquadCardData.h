#pragma once

#include "platform/core/Record.h"

#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

// A squad card of the army screen: one row of the squad list. The pseudo-squad of the
// undead without a squad has neither ID nor Title.
struct SquadCardData {
    std::optional<int> ID;
    std::optional<std::string> Title;
    int Qty = 0;
    std::optional<int> TargetCellID;
    std::optional<int> CellID;
    std::optional<int> MiniObjectID;
    std::optional<int> InWay;
    std::optional<int> Goal;
    std::optional<int> Col;
    std::optional<int> Row;
    std::optional<int> TargetCol;
    std::optional<int> TargetRow;
    std::optional<int> mmObjectID;
    std::optional<double> Power;
    bool Squad = true;
    int PotionsQty = 0;
    // City_UnitSquadTempStats rows; read the first time the spell tab shows the card.
    std::optional<std::vector<Record>> Effects;

    bool pseudo() const { return !ID.has_value(); }
};

} // namespace vaelgrim
