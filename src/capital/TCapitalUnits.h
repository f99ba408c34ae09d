#pragma once

#include "capital/CapitalScreen.h"
#include "capital/SquadCardData.h"
#include "platform/display/ListenerHandle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class Event;
class Grid;
class ScrollPane;
class SquadCard;
class TCapitalStorage;
class TCapitalUnitsEquipment;
class TScrollPanelEx;
class TUpDown;
class TextField;
class Tween;
class UndeadCard;
class asButton;
class Card;
struct StorageItem;

// The army screen ("CapitalUnits"): the squad list with the pseudo-squad of the undead
// without a squad, the squad panel with its three tabs (undead, potions, spell), the
// equipment doll, the details panel and the storage. Undead move between squads by
// drag and drop under the squad rules.
class TCapitalUnits : public CapitalScreen {
public:
    // A potion as the potions tab keeps it.
    struct Potion {
        std::int64_t ID = 0;
        int ObjectID = 0;
        std::optional<int> CityID;
        std::optional<int> UnitSquadID;
    };
    struct PotionLists {
        std::vector<Potion> City;                 // the store
        std::map<int, std::vector<Potion>> Squad; // by squad id
    };
    // What a potion stepper stands for.
    struct PotionStepperData {
        std::shared_ptr<TextField> description;
        std::string caption;
        int Total = 0;
        int Current = 0;
        int ObjectID = 0;
    };

    static std::shared_ptr<TCapitalUnits> create(double x1, double y1, double width1);
    TCapitalUnits(double x1, double y1, double width1);
    ~TCapitalUnits() override;
    std::string className() const override { return "TCapitalUnits"; }
    void free() override;

    // --- offered to the storage and the doll ---
    void selectUnit(const std::shared_ptr<UndeadCard>& card, bool again = false);
    void getUnitStat();
    void getObjectInfo(const StorageItem& item);
    void infoPanel(bool show);
    int capitalCellID() const;
    // The info window with the title "Titles.Title6" and this text.
    static void showInfo(const std::string& description);

    // --- the squad list and the panels ---
    std::vector<std::shared_ptr<SquadCard>> squadCards() const;
    std::shared_ptr<SquadCard> pseudoCard() const;
    void selectSquad(const std::shared_ptr<SquadCard>& card);
    void addSquad();
    void removeSquad();
    void selectTab(int tab);
    int activeTab() const { return activeTab_; }
    void scrollPanel(bool down);

    double _x = 0, _y = 0, _width = 0;
    double _butWidth = 0, _butHeight = 0;
    std::shared_ptr<TScrollPanelEx> squads;
    std::shared_ptr<ScrollPane> unitsScroll;
    std::shared_ptr<Sprite> units;
    std::shared_ptr<SquadCard> selectedSquad;
    std::shared_ptr<asButton> selectedSquadAction;
    std::shared_ptr<Sprite> selectedHighlight;
    std::shared_ptr<SquadCard> editSquad;
    std::shared_ptr<UndeadCard> selectedUnit;
    std::shared_ptr<TCapitalUnitsEquipment> uEquipment;
    std::shared_ptr<TCapitalStorage> storage;
    std::shared_ptr<TextField> statsTitle;
    std::shared_ptr<Grid> StatsView;
    std::shared_ptr<TextField> objectDescription;
    std::shared_ptr<TextField> objectInfoPanel;
    std::shared_ptr<TextField> panelTitle;
    PotionLists potions;
    std::vector<std::shared_ptr<TUpDown>> potionSteppers;
    std::map<const TUpDown*, PotionStepperData> stepperData;

private:
    void build();
    void fillSquads();
    std::shared_ptr<SquadCard> addSquadCard(SquadCardData data);
    void onSquadClick(const std::shared_ptr<SquadCard>& card);
    void showSquadState();
    void clearPanel();
    void buildTab();
    void fillUnits();
    void fillDoll();
    void unitPressed(const std::shared_ptr<UndeadCard>& card);
    void unitDropped();
    void unitHome(const std::shared_ptr<UndeadCard>& card);
    void recount(SquadCard& card);
    // The Power a blessing leaves on the card: summed over all of the squad's undead.
    void blessedPower(SquadCard& card);
    void readPotions();
    void fillPotions();
    void potionChanged(TUpDown& stepper);
    void fillSpell();
    void castBlessing(const std::shared_ptr<Card>& card);
    void blessSquad(int squadID);
    void startRename(const std::shared_ptr<SquadCard>& card);
    void endRename();
    void onStageClick(Event& e);
    void placeSquadCards(bool animate);
    // Keeps a running tween so free() can stop it; finished ones are let go.
    void keep(const std::shared_ptr<Tween>& tween);
    void statsRows(const std::vector<std::pair<std::string, std::string>>& rows);

    int activeTab_ = -1;
    std::shared_ptr<asButton> tabButtons_[3];
    std::shared_ptr<asButton> removeButton_, addButton_;
    std::weak_ptr<UndeadCard> draggedUnit_;
    ListenerHandle unitDrop_;
    ListenerHandle stageClick_;
    bool blessing_ = false; // a cast is fading out
    std::vector<std::shared_ptr<Tween>> tweens_;
};

} // namespace vaelgrim
