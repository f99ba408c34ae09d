#pragma once

#include "capital/CapitalScreen.h"
#include "platform/display/ListenerHandle.h"
#include "world/records/ResourceDelta.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class BevelFilter;
class Card;
class Grid;
class ScrollPane;
class TScrollPanelEx;
class TextField;

// The buildings screen under the hub's card 3: the capital's buildings as picture
// cards, the selected one's requirements against the stock, and the build or upgrade
// button that starts a construction once everything is at hand.
class TCapitalBuildings : public CapitalScreen {
public:
    // A requirement of the next construction: an artifact (loot group 1) or a resource.
    struct Requirement : ResourceDelta {
        int QualityID = 1;
    };
    // What a building card stands for.
    struct Building {
        int ID = 0;
        std::optional<int> DaysLeft; // none: idle
        std::optional<int> Level;    // none: not built
        std::optional<int> MaxLevel; // none: no cap in the data
        int Index = 0;               // the building's first row in the result
        std::string Description;
        std::vector<Requirement> Requirements;
        std::shared_ptr<Card> card;
    };
    // How a building stands on the screen.
    enum class Offer { None, Build, Upgrade };

    TCapitalBuildings(double _tab, Point _backButton);
    ~TCapitalBuildings() override;
    std::string className() const override { return "TCapitalBuildings"; }
    void free() override;

    // The amount at hand of a requirement: stored artifacts of that kind (any quality),
    // or the heads-up display's cached stock of that resource.
    int atHand(const Requirement& r) const;
    // Which button the building offers: none while it is being built, lists no
    // requirement, has reached its level cap or misses anything.
    Offer offer(const Building& b) const;

    void select(int index);
    void build();

    std::vector<Building> buildings;
    // Stored artifacts by kind, in stock order; consumed ones are taken off the front.
    std::map<int, std::vector<std::int64_t>> artifacts;
    int selected = -1;

    std::shared_ptr<TScrollPanelEx> list;
    std::shared_ptr<Grid> requirements;
    std::shared_ptr<TextField> title;
    std::shared_ptr<TextField> text;
    std::shared_ptr<ScrollPane> textPane;
    std::shared_ptr<TextField> buildButton; // on the screen only while offered

private:
    void layout();
    void readBuildings();
    void readArtifacts();
    void makeCard(Building& b);
    void addHammer(Building& b);
    void plainGlow(Card& card);
    void showRequirements(const Building& b);
    void showButton(const Building& b);
    void onFrame();

    double cardW_ = 0, cardH_ = 0;
    std::shared_ptr<BevelFilter> bevel_;
    ListenerHandle frame_;
};

} // namespace vaelgrim
