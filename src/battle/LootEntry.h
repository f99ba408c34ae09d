#pragma once

#include <optional>
#include <string>

namespace vaelgrim {

// One line of a won battle's loot.
struct LootEntry {
    static constexpr int experienceID = -1;

    int ID = 0; // object id; experienceID for the hero's experience
    int QualityID = 1;
    int qty = 0;
    std::optional<int> Type;         // 2 plain items, 3 equipment; none for resource amounts
    std::optional<int> StatsGroupID; // the group each new item's stats are copied from
    std::string Texture;             // picture key when the object is pictured by its texture
    bool bone = false;               // copied stats are scaled by the loot quality
};

} // namespace vaelgrim
