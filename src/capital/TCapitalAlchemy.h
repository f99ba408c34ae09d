#pragma once

#include "capital/CraftScreen.h"

#include <map>
#include <vector>

namespace vaelgrim {

// The alchemy under the hub's card 6: a potion of a chosen kind and quality is brewed
// from its recipe times the quality; resource 7 is paid from the stock, every other
// ingredient taken from the capital's storage. The potion waits there for its days.
class TCapitalAlchemy : public CraftScreen {
public:
    static constexpr int kBuilding = 13;
    static constexpr int kHealingPotion = 73;
    static constexpr int kSoulEssence = 7; // resource 7, paid, never taken from the storage

    struct Ingredient {
        int ObjectID = 0;
        int qty = 0;
    };

    // Days a brew of quality Q takes: 1, 2, 3, 5 for qualities 1 to 4.
    static int brewDays(int QualityID);
    // A potion kind's description with the healing it gives at quality Q.
    static std::string potionDescription(int ObjectID, int QualityID);

    TCapitalAlchemy(double _tab, Point _backButton);
    std::string className() const override { return "TCapitalAlchemy"; }

    void onCreate() override;

    std::map<int, std::vector<Ingredient>> recipes; // by potion kind
    std::map<int, int> available;                   // stored ingredients by object id
    std::shared_ptr<Card> selectedPotion() const { return selectedStuff; }

protected:
    void fillData() override;
    std::vector<Requirement> requirementsFor(const Record& stuff, int Q) const override;
    void readInProgress() override;
    std::vector<StatsGroups::Stat> statsOf(const InProgressRecord& record) const override;
    void stuffChosen() override;
    void qualityChosen() override;

private:
    void readStock();
};

} // namespace vaelgrim
