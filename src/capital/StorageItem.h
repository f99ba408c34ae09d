#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vaelgrim {

class DisplayObjectContainer;

// One item of the capital's storage, shared by its page, its undead's list and its button.
struct StorageItem {
    std::int64_t ID = 0;
    int ObjectID = 0;
    std::optional<int> CityID;
    std::optional<int> UnitSquadID;
    std::optional<int> UnitID;
    bool Equipped = false;
    int QualityID = 1;
    std::optional<int> StatsGroupID;
    std::optional<int> ReadyAfter;
    std::optional<int> Type;
    std::optional<int> EquipmentTypeID;
    std::optional<std::string> Texture; // only for items read from the storage
    std::optional<double> Power;
    int TP = 0; // page: 0 equipment, 1 artifacts

    // In memory only: the home position and container, and the footprint in cells.
    double X = 0;
    double Y = 0;
    std::weak_ptr<DisplayObjectContainer> parent;
    bool Stuff = true;
    int width = 3;
    int height = 4;

    double power() const { return Power.value_or(0); }
    bool isArtifact() const {
        return Texture && (Texture->find("Stuff") != std::string::npos ||
                           Texture->find("Artifact") != std::string::npos);
    }
    // Equipment type as the slots take it: 6 counts as 5.
    int slotType() const {
        const int t = EquipmentTypeID.value_or(0);
        return t == 6 ? 5 : t;
    }
};

} // namespace vaelgrim
