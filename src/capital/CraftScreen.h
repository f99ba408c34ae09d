#pragma once

#include "capital/CapitalScreen.h"
#include "platform/core/Record.h"
#include "platform/display/ListenerHandle.h"
#include "world/rules/StatsGroups.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class Card;
class Grid;
class TScrollPanelEx;
class TextField;
class Tween;
class asButton;

// The order screens of the capital (workshop and alchemy): a page card switching
// between ordering and the items in progress, the window with the building's text and
// the list of what can be ordered, the quality column up to the building's level, the
// requirements against the stock and the button that places the order.
class CraftScreen : public CapitalScreen {
public:
    // A row of the requirements table in the order form.
    struct Requirement {
        int ObjectID = 0;
        int amount = 0;
        int stock = 0;
        bool affordable() const { return amount <= stock; }
    };
    // An item still being made.
    struct InProgressRecord {
        std::int64_t ID = 0;
        int ObjectID = 0;
        int QualityID = 1;
        int ReadyAfter = 0;
        std::uint32_t Color = 0;
        std::vector<StatsGroups::Stat> Stats;
    };

    ~CraftScreen() override;
    // Shows the banner again.
    void free() override;

    // The best quality offered: the building's level, never above the known qualities (4).
    int level() const;

    void onSelectMode();
    void onSelectStuff(const std::shared_ptr<Card>& card);
    void onSelectQuality(const std::shared_ptr<Card>& card);
    void onSelectInProgressStuff(const std::shared_ptr<Card>& card);
    virtual void onCreate() = 0;

    // The selected quality, 0 while none is.
    int selectedQuality() const;
    bool inProgressPage() const;
    bool createEnabled() const;

    std::shared_ptr<Card> pageCard;
    std::shared_ptr<Sprite> window;
    std::shared_ptr<TextField> caption;
    std::shared_ptr<TextField> description;
    std::shared_ptr<TScrollPanelEx> list;
    std::shared_ptr<asButton> createButton;
    std::shared_ptr<Sprite> qualityColumn;
    std::vector<std::shared_ptr<Card>> qualityCards;
    std::shared_ptr<Grid> RequirementsView;
    std::shared_ptr<TextField> requirementsHeading;
    std::vector<std::shared_ptr<Card>> stuffCards;      // the order page's cards
    std::vector<std::shared_ptr<Card>> inProgressCards; // the in-progress page's cards
    std::vector<InProgressRecord> inProgress;
    std::vector<Requirement> requirements; // the table's rows in the order form
    std::shared_ptr<Card> selectedStuff;
    std::shared_ptr<Card> selectedQualityCard;
    std::shared_ptr<Card> selectedInProgress;

protected:
    CraftScreen(double _tab, Point _backButton, int buildingID);

    // Builds the page card, the window and its cards (fillData), the hidden button.
    void build();
    // The cards of the order page, made with stuffCard and added with addStuffCard.
    virtual void fillData() = 0;
    // The requirement rows of the selected card at quality Q (stock included).
    virtual std::vector<Requirement> requirementsFor(const Record& stuff, int Q) const = 0;
    // The in-progress records, read on the first visit of that page.
    virtual void readInProgress() = 0;
    // An in-progress record from a row of ID, ObjectID, QualityID and ReadyAfter, no stats yet.
    static InProgressRecord inProgressOf(const Record& row);
    // The stats listed for an in-progress record.
    virtual std::vector<StatsGroups::Stat> statsOf(const InProgressRecord& record) const {
        return record.Stats;
    }
    // After a card of the order page was chosen.
    virtual void stuffChosen() {}
    // After the quality changed.
    virtual void qualityChosen() {}

    std::shared_ptr<Card> stuffCard(const std::string& title, const std::shared_ptr<BitmapData>& icon);
    void addStuffCard(const std::shared_ptr<Card>& card);
    void setDescription(const std::string& text);
    std::string buildingDescription() const;
    // Fills the table in the order form for the selected card and quality and slides
    // the button in or out.
    void computeRequirements();
    // The reveal of a new item on top of the stage.
    static void showReveal(std::int64_t ID, int ObjectID, int QualityID);
    // The heads-up display's cached stock of a resource.
    static int stockOf(int resource);
    static std::uint32_t qualityColor(int QualityID);

    int buildingID_ = 0;

private:
    void onCardClick(Event& e);
    // Moves x (or y) to `to` over the screen's slide time.
    void slide(const std::shared_ptr<DisplayObject>& o, double to, const char* property = "x");
    void slideButton(bool in);
    void openQualityColumn();
    void makeTable(bool orderForm);
    void removeTable();
    void resetComps();
    void showData();
    void fillInProgress();
    void layoutList();

    std::map<std::string, std::shared_ptr<Tween>> slides_; // by object and property
    std::vector<ListenerHandle> listeners_;
    double windowX_ = 0;
    bool windowMoved_ = false;
    bool inProgressRead_ = false;
};

} // namespace vaelgrim
