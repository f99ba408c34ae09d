#pragma once

#include "platform/core/Record.h"
#include "platform/display/Sprite.h"
#include "world/records/ResourceDelta.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class Card;
class Grid;
class Map;
class TScrollPanelEx;
class TextField;
class Tween;
class asButton;

// The own-cell window ("OwnCellData") over a cell of the player's land: its building
// slots, where buildings are raised, upgraded, demolished or kept, and the relocation
// and teleport of a squad to the cell through the squad chooser. Built when it reaches
// the stage; every tween it starts is its own and ends with it.
class TOwnCellData : public Sprite {
public:
    explicit TOwnCellData(Map& map);
    ~TOwnCellData() override;
    std::string className() const override { return "TOwnCellData"; }

    std::vector<std::shared_ptr<Card>> slots; // row 0 relocation (and teleport), then the slots
    std::shared_ptr<Card> selectedCell;       // the slot card chosen last
    std::shared_ptr<TScrollPanelEx> scrollBuildings;
    std::vector<std::shared_ptr<Card>> avBuildings;
    std::shared_ptr<Card> selectedBuildings;
    std::vector<std::shared_ptr<Card>> actions;
    std::map<int, std::vector<ResourceDelta>> Stats;
    std::vector<int> bString;
    // The upgrade cost of each building card read in this visit, by Map_Buildings ID.
    std::map<std::int64_t, std::vector<ResourceDelta>> Requirements;
    std::shared_ptr<Grid> RequirementsView;
    std::shared_ptr<TextField> RequirementsTitle;
    std::shared_ptr<asButton> buildButton;
    std::shared_ptr<TextField> text;
    bool buildEnabled = false;

    // A building's cost entry scaled to the capital's level of it (resource buildings,
    // ids below 4, cost 0.8 of that).
    static int scaledCost(int quantity, std::optional<double> level, double coefPerLevel, int buildingID);

    void onClose();
    void onSelectCell(const std::shared_ptr<Card>& card);
    void onSelectBuildings(const std::shared_ptr<Card>& card);
    void onAction(int action);
    void onBuild();

private:
    void build();
    void fillData();
    void fillActions();
    void createRequirements();
    void showRequirements(const std::vector<ResourceDelta>& list);
    void showActions(const Record& building);
    void setBuildEnabled(bool on);
    void closePanels();
    void slide(const std::shared_ptr<DisplayObject>& o, const char* property, double to);
    std::shared_ptr<Card> makeCard(const std::string& caption, const std::string& description, double w, double h,
                                   std::uint32_t color);
    std::string buildingState(const Record& b) const;

    Map& map_;
    bool built_ = false;
    bool closed_ = false;
    double W_ = 0, H_ = 0, winW_ = 0, winH_ = 0, cardH_ = 0;
    std::shared_ptr<Sprite> window_;
    std::shared_ptr<TScrollPanelEx> list_;
    std::shared_ptr<asButton> close_;
    std::map<std::pair<const DisplayObject*, std::string>, std::shared_ptr<Tween>> tweens_;
};

} // namespace vaelgrim
