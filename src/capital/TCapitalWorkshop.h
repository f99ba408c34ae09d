#pragma once

#include "capital/CraftScreen.h"

#include <map>
#include <optional>

namespace vaelgrim {

// The workshop under the hub's card 4: equipment of a chosen type and quality is
// ordered for resources 1 and 8; the piece, of a kind drawn at random, is made at once
// with rolled stats and waits in the storage for its days.
class TCapitalWorkshop : public CraftScreen {
public:
    static constexpr int kBuilding = 5;

    // The amounts of resources 1 and 8 an order of a type with `TotalStats` T costs
    // at quality Q (`coef` its StatsCoef).
    struct Cost {
        int res1 = 0;
        int res8 = 0;
        bool operator==(const Cost&) const = default;
    };
    static Cost orderCost(int TotalStats, int QualityID, double coef);
    // A random equipment kind of the type that the quality fits, by the database's
    // seeded random order; none when no kind fits.
    static std::optional<int> drawKind(int EquipmentTypeID, int QualityID);

    TCapitalWorkshop(double _tab, Point _backButton);
    std::string className() const override { return "TCapitalWorkshop"; }

    void onCreate() override;

    std::map<int, int> EquipmentType; // TotalStats by type id

protected:
    void fillData() override;
    std::vector<Requirement> requirementsFor(const Record& stuff, int Q) const override;
    void readInProgress() override;
};

} // namespace vaelgrim
