#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class b_Unit;

// One wounded undead at the end of a battle: the band of bones it loses, the bones it
// still has by kind (each kind's list lowest quality first) and the ones it lost.
struct LostBonesEntry {
    struct Bone {
        int UnitID = 0; // City_Units.ID of the undead
        std::optional<int> StatsGroupID;
        int COID = 0;   // City_Objects.ID of the bone
        int ObjectID = 0;
        int QualityID = 0;
        std::string Texture;
        int UCID = 0;   // Undead_Composition.ID
        int CityObjectID = 0;
    };

    b_Unit* unit = nullptr;
    int ID = 0; // City_Units.ID
    int HealthPoints = 0;
    int TotalHP = 0;
    int from = 0, to = 0;
    std::map<int, std::vector<Bone>> bones; // by ObjectID
    std::vector<Bone> lost;                 // in the order they were lost
};

} // namespace vaelgrim
