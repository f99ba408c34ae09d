#pragma once

#include <optional>

namespace vaelgrim {

// An undead card of the army screen's undead tab.
struct UndeadCardData {
    std::optional<int> ExpiredAVG; // bone wear in percent; none without bones
    int ID = 0;                    // City_Units.ID
    int UnitID = 0;
    std::optional<int> UnitSquadID;
    std::optional<int> ReadyAfter;
    double Power = 0;
    int Col = 0;
    int Row = 0;
    std::optional<int> Goal;
    int LostBones = 0;
    int Enabled = 0;
    int CellID = 0;
    bool isUnitCard = true;
    int Index = 0;
    double X = 0;
    double Y = 0;
};

} // namespace vaelgrim
