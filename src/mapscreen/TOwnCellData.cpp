/*
 * Runs the window for the map's selected cell: its building slots and the orders to build, upgrade
 * or demolish. build draws the window and fillData fills the slot list; choosing a slot in
 * onSelectCell opens a side panel with either the buildings on offer or the actions for the
 * standing one. Choosing a building or an upgrade there fills a table of costs, and
 * showRequirements brings in the build button when the stock covers them. onBuild carries out the
 * order and closePanels returns to the slot list. The record in a card's UserData decides what a
 * click means, while selectedCell and selectedBuildings carry the choice between the methods.
 */
#include "mapscreen/TOwnCellData.h"

#include "kit/Card.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/GridColumn.h"
#include "kit/TScrollPanelEx.h"
#include "kit/asButton.h"
#include "mapscreen/OrderTools.h"
#include "mapscreen/TSelectCard.h"
#include "mapscreen/WindowParts.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Easing.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"
#include "shell/LanguageTexts.h"
#include "shell/TAd_1.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"
#include "world/rules/TActions.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

std::string say(const std::string& path) { return mainRoot::LanguageSettings.get(path); }

} // namespace

// Building waits for the stage, whose size the layout needs. The target check ignores the same
// event from a child, and built_ stops a second build.
TOwnCellData::TOwnCellData(Map& map) : map_(map) {
    setName("OwnCellData");
    on(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() == this && !built_) build();
    });
}

// onClose empties the map, so this matters for a window destroyed without it: a running slide must
// not go on moving its parts.
TOwnCellData::~TOwnCellData() {
    for (auto& [key, t] : tweens_) t->stop();
}

// The cost falls as level times coef grows, and building IDs below 4 pay 80 percent of the result,
// rounded a second time. With quantity 25, level 2 and coef 1, 12.5 rounds to 13, and for ID 3 13
// * 0.8 = 10.4 gives 10. Without a level, or with a zero product, the quantity comes back as it
// is, which also avoids the division by zero.
int TOwnCellData::scaledCost(int quantity, std::optional<double> level, double coef, int buildingID) {
    if (!level || *level * coef == 0) return quantity;
    int q = int(Calculations::roundHalfUp(quantity / (*level * coef)));
    if (buildingID < 4) q = int(Calculations::roundHalfUp(q * 0.8));
    return q;
}

// property is "x" or "y"; anything but "x" reads the y position. The start is the object's present
// position, so a slide that replaces a running one goes on from where the object is.
void TOwnCellData::slide(const std::shared_ptr<DisplayObject>& o, const char* property, double to) {
    if (!o) return;
    const double from = std::string(property) == "x" ? o->x() : o->y();
    // A newer slide of the same object and property replaces the running one.
    auto& running = tweens_[{o.get(), property}];
    if (running) running->stop();
    running = Tween::create(o, property, Easing::Strong::easeInOut, from, to, 0.3);
}

// The focused colour equals the normal one, so focus does not change the card's colour. The icon
// radius starts at 0; callers with a picture set both the bitmap and a radius.
std::shared_ptr<Card> TOwnCellData::makeCard(const std::string& caption, const std::string& description, double w,
                                             double h, std::uint32_t color) {
    auto card = std::make_shared<Card>();
    mainRoot::setCardStyle(*card);
    card->setWidth(w);
    card->setHeight(h);
    card->caption->setText(caption);
    card->description->setText(description);
    card->setColor(color);
    card->setFocusedColor(color);
    card->setMainIconRadius(0);
    return card;
}

void TOwnCellData::build() {
    Stage* stage = this->stage();
    // Leaves before built_ is set, so a later arrival on the stage can still build the window.
    // Everything below, fillData included, relies on a selected cell.
    if (!stage || !map_.selectedCell) return;
    built_ = true;
    W_ = stage->stageWidth();
    H_ = stage->stageHeight();
    const double b = map_.borderWidth, g = mainRoot::gScale;
    winW_ = 0.5 * W_;
    winH_ = 0.6 * H_;
    cardH_ = 0.1 * H_;
    Graphics& cover = graphics();
    cover.beginFill(0x000000, 0.9);
    cover.drawRect(0, 0, W_, H_);
    cover.endFill();
    window_ = addChild(std::make_shared<Sprite>());
    window_->setName("Window");
    auto caption = WindowParts::frame(*window_, winW_, winH_, b, lang("Titles", "Title30"));

    const auto& cell = *map_.selectedCell;
    // The capital is treated as a cell without slots: the text reports 0 and fillData neither
    // reads buildings nor adds slot cards.
    const bool capital = map_.userCity && map_.userCity->capital && map_.userCity->capital->ID == cell.ID;
    text = std::make_shared<TextField>();
    text->setName("Description");
    text->setSelectable(false);
    text->setMultiline(true);
    text->setWordWrap(true);
    text->setDefaultTextFormat(mainRoot::GlobalTextFormat);
    OrderTools::place(*text, 2 * b, caption->height());
    text->setWidth(winW_ - 4 * b);
    text->setHeight(0.3 * winH_);
    text->setText(LanguageTexts::lineBreaks(
        LanguageTexts::fill(lang("Messages", "Message22"), {{"%Qty", std::to_string(capital ? 0 : cell.TotalBuildings)}})));
    window_->addChild(text);

    list_ = std::make_shared<TScrollPanelEx>();
    list_->setName("Slots");
    OrderTools::place(*list_, 2 * b, text->y() + text->height());
    // The list takes the height that is left under the text, at least 1.
    list_->setSize(winW_ - 4 * b, std::max(1.0, winH_ - list_->y() - 2 * b));
    window_->addChild(list_);

    // The close button's 80 * g counts in the centring: with H = 720 and g = 1 the window is 432
    // high and starts at 360 - 512 / 2 = 104. An ad moves it up by its height.
    double y = H_ / 2 - (winH_ + 80 * g) / 2;
    if (mainRoot::ad) y -= mainRoot::ad->size.y;
    OrderTools::place(*window_, std::round(W_ / 2 - winW_ / 2), std::round(y));

    close_ = WindowParts::closeButton(winW_ - 2 * b);
    OrderTools::place(*close_, b, winH_);
    close_->on(MouseEvent::CLICK, [this](Event&) { onClose(); });
    window_->addChild(close_);

    buildButton = std::make_shared<asButton>();
    buildButton->setName("BuildButton");
    mainRoot::ButtonSkin(*buildButton);
    buildButton->setFontSize(26 * g);
    buildButton->setCaption(lang("Buttons", "Button13"));
    buildButton->setFontColor(0x000000);
    buildButton->setWidth(winW_ - 2 * b);
    buildButton->setHeight(80 * g);
    buildButton->setBackgroundColor(mainRoot::style.green);
    buildButton->setFocusedBackgroundColor(mainRoot::style.green);
    // The button waits just above the stage's top edge until setBuildEnabled slides it in. It is a
    // child of this sprite and not of window_, so it keeps its x when the window slides aside.
    OrderTools::place(*buildButton, window_->x(), -buildButton->height());
    buildButton->UserData = Record{{"enabled", Value(false)}};
    buildButton->on(MouseEvent::CLICK, [this](Event&) { onBuild(); });
    addChild(buildButton);
    fillData();
}

// DaysLeft has three states: null for a finished building, which shows its level, -1 for one
// marked for demolition, and otherwise the days of work left. Null has to be tested first, before
// the value is read as a number.
std::string TOwnCellData::buildingState(const Record& b) const {
    if (b["DaysLeft"].isNull()) return OrderTools::labelled(lang("Titles", "Title10"), std::to_string(b["Level"].asInt()));
    if (b["DaysLeft"].asInt() == -1) return lang("Messages", "Message23");
    return LanguageTexts::fill(lang("Messages", "Message1"), {{"%Days", std::to_string(b["DaysLeft"].asInt())}});
}

// The first row holds the relocation card, which gives up half its width to a teleport card when
// skill 7 is affordable. The slots follow, buildings first in the order of their IDs and then free
// ones: 3 slots and 2 buildings give two building cards and one build card.
void TOwnCellData::fillData() {
    const auto& cell = *map_.selectedCell;
    const double b = map_.borderWidth, w = list_->width();
    const bool capital = map_.userCity && map_.userCity->capital && map_.userCity->capital->ID == cell.ID;
    const auto& icons = mainRoot::Textures["Icons"];
    const bool teleport = OrderTools::skillAffordable(map_, 7);
    auto move = makeCard(lang("Titles", "Title8"), "", teleport ? w / 2 : w, cardH_, 0x999966);
    move->setName("Relocation");
    move->UserData = Record{{"Move", Value(true)}};
    move->setBitmap(icons.picture("Move"));
    move->setMainIconRadius(0.45 * cardH_);
    slots.push_back(move);
    if (teleport) {
        auto t = makeCard(say("SkillCards.SC2.ID7.Title"), "", w / 2, cardH_, 0x999966);
        t->setName("Teleport");
        t->setX(w / 2);
        t->UserData = Record{{"SkillID", Value(7)}};
        t->setBitmap(icons.picture("Teleport"));
        t->setMainIconRadius(0.45 * cardH_);
        slots.push_back(t);
    }
    std::vector<Record> rows;
    if (!capital)
        rows = mainRoot::DBConnection
                   .execute("select ID, CellID, BuildingsID, Level, DaysLeft from Map_Buildings where CellID = @Cell "
                            "order by ID",
                            Record{{"Cell", Value(cell.ID)}})
                   .rows();
    const int count = capital ? 0 : cell.TotalBuildings;
    for (int n = 0; n < count; ++n) {
        std::shared_ptr<Card> card;
        if (n < int(rows.size())) {
            const Record& r = rows[std::size_t(n)];
            const int id = int(r["BuildingsID"].asInt());
            card = makeCard(say("Buildings.ID" + std::to_string(id) + ".Title"), buildingState(r), w, cardH_, 0x666666);
            card->setBitmap(mainRoot::Textures["Buildings"].picture(std::to_string(id)));
            card->setMainIconRadius(0.45 * cardH_);
            // The row in UserData marks the slot as occupied: the other methods test for
            // BuildingsID, which a free slot lacks.
            card->UserData = r;
            // Collects the kinds of building standing here, which onSelectCell leaves out of the
            // offer.
            bString.push_back(id);
        } else {
            card = makeCard(lang("Buttons", "Button13"), lang("Titles", "Title78"), w, cardH_, 0xCC6633);
        }
        card->setName("Slot" + std::to_string(n + 1));
        // Row 0 belongs to the relocation and teleport cards, so slots start one row down: with
        // cardH_ = 72 and b = 4 they lie at 76, 152 and so on.
        card->setY((n + 1) * (cardH_ + b));
        slots.push_back(card);
    }
    for (auto& card : slots) {
        list_->addObject(card);
        // A strong pointer in the card's own handler would make the card keep itself alive.
        std::weak_ptr<Card> weak = card;
        card->on(MouseEvent::CLICK, [this, weak](Event&) {
            if (auto c = weak.lock(); c && list_->clickEnabled()) onSelectCell(c);
        });
    }
}

// Flag, UserData and position change together. onBuild tests the flag, so a click on the button
// while it slides out does nothing.
void TOwnCellData::setBuildEnabled(bool on) {
    buildEnabled = on;
    buildButton->UserData.set("enabled", Value(on));
    slide(buildButton, "y", on ? 0 : -buildButton->height());
}

// Handles three kinds of card: a slot with work or demolition pending only closes the panels, the
// relocation and teleport cards open a TSelectCard on the stage, and a finished building or a free
// slot opens the side panel.
void TOwnCellData::onSelectCell(const std::shared_ptr<Card>& card) {
    if (closed_) return;
    const bool building = card->UserData && card->UserData->has("BuildingsID");
    if (building && !(*card->UserData)["DaysLeft"].isNull()) {
        closePanels();
        return;
    }
    if (card->UserData && (card->UserData->has("Move") || card->UserData->has("SkillID"))) {
        const int mode = card->UserData->has("SkillID") ? 4 : 2;
        if (Stage* stage = this->stage())
            stage->addChild(std::make_shared<TSelectCard>(
                map_, mode, std::vector<std::string>{card->caption->text(), card->description->text()}));
        return;
    }
    // Another slot: what was chosen for the last one no longer applies.
    selectedBuildings.reset();
    // The position is tested too, because the button may still be on its way out after the flag
    // was cleared.
    if (buildEnabled || buildButton->y() > -buildButton->height()) setBuildEnabled(false);
    if (RequirementsView) RequirementsView->Clear();
    const double b = map_.borderWidth;
    // The side panel is made on the first choice and kept for later ones until closePanels. The
    // window and the panel are centred as a pair: at W_ = 1280 and b = 4 the window slides to 160
    // and ends at 800, and the panel runs from 804 to 1116.
    if (!scrollBuildings) {
        slide(window_, "x", 0.125 * W_);
        scrollBuildings = std::make_shared<TScrollPanelEx>();
        scrollBuildings->setName("Buildings");
        OrderTools::place(*scrollBuildings, 0.625 * W_ + b, window_->y());
        const double w = 0.25 * W_ - 2 * b;
        scrollBuildings->setSize(w, winH_);
        addChild(scrollBuildings);
        const auto& cell = *map_.selectedCell;
        // Offers the buildings flagged onCell, plus the one named by the cell's own BuildingsID if
        // that is not 0.
        auto rows = mainRoot::DBConnection
                        .execute("select * from selectBuildingsData where LootGroupID = 1 and (onCell = 1 or "
                                 "(@Extra <> 0 and ID = @Extra))",
                                 Record{{"Extra", Value(cell.BuildingsID)}})
                        .rows();
        std::vector<int> listed;
        double y = 0;
        for (auto& r : rows) {
            const int id = int(r["ID"].asInt());
            // A kind that already stands on this cell is not offered again, including one built
            // since the window opened.
            if (std::find(bString.begin(), bString.end(), id) != bString.end()) continue;
            auto c = makeCard(say("Buildings.ID" + std::to_string(id) + ".Title"), lang("Titles", "Title5"), w, cardH_, 0x666666);
            c->setName("Available" + std::to_string(id));
            c->setBitmap(mainRoot::Textures["Buildings"].picture(std::to_string(id)));
            c->setMainIconRadius(0.45 * cardH_);
            c->UserData = r;
            c->setY(y);
            y += cardH_ + b;
            std::weak_ptr<Card> weak = c;
            c->on(MouseEvent::CLICK, [this, weak](Event&) {
                if (auto cc = weak.lock(); cc && scrollBuildings && scrollBuildings->clickEnabled()) onSelectBuildings(cc);
            });
            scrollBuildings->addObject(c);
            avBuildings.push_back(c);
            // Each ID goes in once, however many rows name it, as this list becomes the "in (...)"
            // of the cost query below.
            if (std::find(listed.begin(), listed.end(), id) == listed.end()) listed.push_back(id);
        }
        Stats.clear();
        if (!listed.empty()) {
            std::string ids;
            for (int id : listed) ids += (ids.empty() ? "" : ",") + std::to_string(id);
            // Collects the costs of the offered buildings in one query, grouped by building ID, so
            // that a later click needs no further read. Each quantity passes through scaledCost.
            for (auto& r : mainRoot::DBConnection
                               .execute("select * from selectBuildingsData where Type = 0 and LootGroupID <> 1 and ID in (" +
                                        ids + ")")
                               .rows()) {
                const int id = int(r["ID"].asInt());
                const std::optional<double> level = r["Level"].isNull() ? std::nullopt
                                                                        : std::optional<double>(r["Level"].asDouble());
                Stats[id].push_back({int(r["LootGroupID"].asInt()), int(r["ObjectID"].asInt()),
                                     scaledCost(int(r["Quantity"].asInt()), level, r["CoefPerLevel"].asDouble(), id)});
            }
        }
        fillActions();
    }
    // The old card loses its mark before the new one gets it, so choosing the same slot again
    // leaves it marked.
    if (selectedCell) selectedCell->setSelected(false);
    selectedCell = card;
    card->setSelected(true);
    if (building) {
        text->setText(say("Buildings.ID" + std::to_string((*card->UserData)["BuildingsID"].asInt()) + ".Description"));
        showActions(*card->UserData);
    } else {
        // Both sets of cards share one panel, so one set is hidden when the other shows.
        for (auto& a : actions) a->setVisible(false);
        for (auto& a : avBuildings) a->setVisible(true);
    }
}

// Makes the three cards once per panel, hidden, for showActions to pick from. The index is the
// action number used there and in onAction: 0 cancels a demolition, 1 upgrades and 2 demolishes.
void TOwnCellData::fillActions() {
    const double b = map_.borderWidth, w = scrollBuildings->width();
    const char* captions[] = {"Button34", "Button14", "Button6"}; // the first cancels a demolition
    const char* pictures[] = {"Cancel", "Up", "Destroy"};
    actions.clear();
    for (int a = 0; a < 3; ++a) {
        auto c = makeCard(lang("Buttons", captions[a]), "", w, cardH_, 0x666666);
        c->setName("Action" + std::to_string(a));
        c->setBitmap(mainRoot::Textures["Icons"].picture(pictures[a]));
        c->setMainIconRadius(0.45 * cardH_);
        c->UserData = Record{{"Action", Value(a)}};
        c->setVisible(false);
        c->on(MouseEvent::CLICK, [this, a](Event&) {
            if (scrollBuildings && scrollBuildings->clickEnabled()) onAction(a);
        });
        scrollBuildings->addObject(c);
        actions.push_back(c);
    }
    (void)b;
}

// A building marked for demolition can only have that cancelled; this case comes from onAction,
// since onSelectCell turns such slots away. Otherwise demolition is offered, and the upgrade too
// while the level is below the one map_.built holds for the same kind: with 3 there, level 2 may
// rise and level 3 may not.
void TOwnCellData::showActions(const Record& building) {
    for (auto& a : avBuildings) a->setVisible(false);
    for (auto& a : actions) a->setVisible(false);
    const double b = map_.borderWidth;
    std::vector<int> shown;
    if (!building["DaysLeft"].isNull() && building["DaysLeft"].asInt() == -1) {
        shown = {0};
    } else {
        const int id = int(building["BuildingsID"].asInt());
        auto capital = map_.built.find(id);
        if (capital != map_.built.end() && building["Level"].asInt() < capital->second) shown.push_back(1);
        shown.push_back(2);
    }
    // The visible cards are stacked from the top, so a hidden action leaves no gap.
    double y = 0;
    for (int a : shown) {
        actions[std::size_t(a)]->setVisible(true);
        actions[std::size_t(a)]->setY(y);
        y += cardH_ + b;
    }
}

// Makes room for a third column and does nothing if the table is already there. At W_ = 1280 and b
// = 4 the window goes to 0, the side panel to 644 and the table stands at 964 with a width of 312,
// ending at 1276.
void TOwnCellData::createRequirements() {
    if (RequirementsView) return;
    const double b = map_.borderWidth, g = mainRoot::gScale;
    slide(window_, "x", 0);
    slide(scrollBuildings, "x", 0.5 * W_ + b);
    const double w = 0.25 * W_ - 2 * b;
    RequirementsView = std::make_shared<Grid>();
    RequirementsView->setName("RequirementsView");
    RequirementsView->setShowVertScrollBar(false);
    RequirementsView->setShowHorzScrollBar(false);
    RequirementsView->setCellColor(mainRoot::style.mainColor);
    RequirementsView->setCellSelectedBackgroundColor(mainRoot::style.mainColor);
    RequirementsView->setCellFont(std::make_shared<TextFormat>(mainRoot::GlobalTextFormat));
    RequirementsView->setColumnHeight(40 * g);
    RequirementsView->setCellHeight(35 * g);
    // Shares for the object's title, the quantity and the coloured mark for enough or too little
    // stock.
    const double share[] = {0.7, 0.2, 0.1};
    // The columns share what the two gaps between them leave, so the table ends a
    // margin short of the stage's right edge.
    const double columns = w - 2 * RequirementsView->tab();
    for (double s : share) {
        auto c = RequirementsView->insertColumn();
        c->setCaption("");
        c->setFont(std::make_shared<TextFormat>(mainRoot::GlobalTextFormat));
        c->setColor(mainRoot::style.mainColor);
        c->setWidth(columns * s);
    }
    RequirementsView->setHeight(winH_ - RequirementsView->columnHeight());
    OrderTools::place(*RequirementsView, 0.75 * W_ + b, window_->y());
    addChild(RequirementsView);
    RequirementsTitle = WindowParts::captionLine(lang("Titles", "Title7"), w);
    RequirementsTitle->setName("RequirementsTitle");
    RequirementsTitle->setBackground(true);
    RequirementsTitle->setBackgroundColor(mainRoot::style.secondColor);
    // Placed at the table's own top and added after it, so the title lies over the column headers,
    // whose captions are empty.
    OrderTools::place(*RequirementsTitle, RequirementsView->x(), window_->y());
    addChild(RequirementsTitle);
}

// The table must exist, so callers run createRequirements first. The button comes in only if each
// line is covered: a need of 50 is met by a stock of 50, an object without a resource card counts
// as missing, and an empty list counts as met.
void TOwnCellData::showRequirements(const std::vector<ResourceDelta>& list) {
    RequirementsView->Clear();
    bool met = true;
    for (const ResourceDelta& d : list) {
        const int row = RequirementsView->Insert();
        const auto& cells = RequirementsView->dataController()[std::size_t(row)];
        cells[0]->setHorzAlign("left");
        cells[0]->setValue(say("Objects.ID" + std::to_string(d.ObjectID) + ".Title"));
        cells[1]->setValue(std::to_string(d.Quantity));
        cells[2]->setValue("");
        const auto* stock = map_.mainPanels ? map_.mainPanels->resourceCard(d.ObjectID) : nullptr;
        const bool enough = stock && d.Quantity <= stock->Current;
        cells[2]->setColor(int32_t(enough ? mainRoot::style.green : 0xFF0000));
        met = met && enough;
    }
    RequirementsView->setSelectIndex(-1);
    setBuildEnabled(met);
}

// Applies to a free slot only; for an occupied one the choice is ignored. A building without cost
// rows gets an empty list from Stats, so it can be ordered at once.
void TOwnCellData::onSelectBuildings(const std::shared_ptr<Card>& card) {
    if (closed_ || !selectedCell || (selectedCell->UserData && selectedCell->UserData->has("BuildingsID"))) return;
    createRequirements();
    if (selectedBuildings) selectedBuildings->setSelected(false);
    selectedBuildings = card;
    card->setSelected(true);
    const int id = int((*card->UserData)["ID"].asInt());
    text->setText(say("Buildings.ID" + std::to_string(id) + ".Description"));
    showRequirements(Stats[id]);
}

void TOwnCellData::onAction(int action) {
    if (closed_ || !selectedCell || !selectedCell->UserData || !selectedCell->UserData->has("BuildingsID")) return;
    // A reference into the card's own record, so the changes below stay with the card and are seen
    // by buildingState and showActions.
    Record& r = *selectedCell->UserData;
    auto& db = mainRoot::DBConnection;
    const Record id{{"ID", Value(r["ID"].asInt())}};
    if (action == 2) {
        // The database goes first. If the update fails the card keeps its old state, so the two do
        // not drift apart.
        if (!db.execute("update Map_Buildings set DaysLeft = -1 where ID = @ID", id).ok) return;
        r.set("DaysLeft", Value(-1));
    } else if (action == 0) {
        if (!db.execute("update Map_Buildings set DaysLeft = null where ID = @ID", id).ok) return;
        // Null is the value from before the demolition, because the demolish card is reached only
        // for a building whose DaysLeft is null.
        r.set("DaysLeft", Value());
    } else {
        createRequirements();
        const auto rowID = r["ID"].asInt();
        // Upgrade costs are read once per Map_Buildings row and kept until onBuild raises the
        // level. They grow with the current level: quantity 100, level 3 and CoefPerLevel 0.5 give
        // 150.
        if (!Requirements.count(rowID)) {
            auto rows = db.execute("select o.LootGroupID, c.ObjectID, cast(round(c.Quantity * @Level * b.CoefPerLevel) "
                                   "as integer) Quantity from Buildings b join Ref_CompositionList c on c.CompositionID = "
                                   "b.CompositionID join Ref_Objects o on o.ID = c.ObjectID where b.ID = @B and "
                                   "o.LootGroupID <> 1 order by c.rowid",
                                   Record{{"Level", Value(r["Level"].asInt())}, {"B", Value(r["BuildingsID"].asInt())}})
                            .rows();
            auto& list = Requirements[rowID];
            for (auto& x : rows)
                list.push_back({int(x["LootGroupID"].asInt()), int(x["ObjectID"].asInt()), int(x["Quantity"].asInt())});
        }
        // An upgrade concerns the standing building, so no offered building may stay chosen.
        selectedBuildings.reset();
        showRequirements(Requirements[rowID]);
        return;
    }
    selectedCell->description->setText(buildingState(r));
    showActions(r);
}

// The slot decides the order: a free one gets the chosen building, an occupied one goes up a
// level. An early return leaves the panels open with the choice intact.
void TOwnCellData::onBuild() {
    if (closed_ || !buildEnabled || !selectedCell || !map_.selectedCell || !map_.actions) return;
    const double b = map_.borderWidth;
    (void)b;
    if (!selectedCell->UserData || !selectedCell->UserData->has("BuildingsID")) {
        if (!selectedBuildings) return;
        const int id = int((*selectedBuildings->UserData)["ID"].asInt());
        const auto newID = map_.actions->buildings_build(id, Stats[id], map_.selectedCell->ID);
        if (newID == 0) return;
        // The new row is read back for its ID and DaysLeft, so the card shows what was stored.
        auto row = mainRoot::DBConnection
                       .execute("select ID, BuildingsID, Level, DaysLeft from Map_Buildings where ID = @ID",
                                Record{{"ID", Value(newID)}})
                       .rows();
        if (row.empty()) return;
        selectedCell->caption->setText(say("Buildings.ID" + std::to_string(id) + ".Title"));
        selectedCell->description->setText(
            LanguageTexts::fill(lang("Messages", "Message1"), {{"%Days", std::to_string(row[0]["DaysLeft"].asInt())}}));
        // From here on the slot counts as occupied, since the record now has BuildingsID.
        selectedCell->UserData = row[0];
        selectedCell->setBitmap(mainRoot::Textures["Buildings"].picture(std::to_string(id)));
        selectedCell->setMainIconRadius(0.45 * cardH_);
        std::erase(avBuildings, selectedBuildings);
        if (selectedBuildings->parent()) selectedBuildings->parent()->removeChild(selectedBuildings);
        bString.push_back(id);
        selectedBuildings.reset();
    } else {
        Record& r = *selectedCell->UserData;
        // An entry exists only after the upgrade action has listed its costs, so without one there
        // is nothing to carry out.
        auto it = Requirements.find(r["ID"].asInt());
        if (it == Requirements.end()) return;
        const auto cost = it->second;
        const int days = map_.calc ? map_.calc->getDaysOfBuilding(cost) : 1;
        // The level is raised before anything is paid, so a failed update costs nothing.
        if (!mainRoot::DBConnection
                 .execute("update Map_Buildings set Level = Level + 1, DaysLeft = @Days where ID = @ID",
                          Record{{"Days", Value(days)}, {"ID", Value(r["ID"].asInt())}})
                 .ok)
            return;
        std::vector<ResourceDelta> pay;
        // incResources adds, so a cost of 50 is passed as -50.
        for (const auto& d : cost) pay.push_back({d.LootGroupID, d.ObjectID, -d.Quantity});
        map_.incResources(pay);
        // Keeps the card's record in step with the row just written; with DaysLeft set, the next
        // click on this slot only closes the panels.
        r.set("DaysLeft", Value(days));
        r.set("Level", Value(r["Level"].asInt() + 1));
        // The next upgrade costs more: read again when it is asked for.
        Requirements.erase(it);
        selectedCell->description->setText(
            LanguageTexts::fill(lang("Messages", "Message1"), {{"%Days", std::to_string(days)}}));
    }
    closePanels();
}

// Returns to the slot list alone. Each part is checked first, so it can run with no panel, one or
// both open. The pointers are reset because onSelectCell and createRequirements take a null one as
// the sign to build afresh.
void TOwnCellData::closePanels() {
    if (RequirementsView) {
        removeChild(RequirementsView);
        RequirementsView.reset();
    }
    if (RequirementsTitle) {
        removeChild(RequirementsTitle);
        RequirementsTitle.reset();
    }
    if (scrollBuildings) {
        scrollBuildings->content()->removeChildren();
        removeChild(scrollBuildings);
        scrollBuildings.reset();
    }
    avBuildings.clear();
    actions.clear();
    selectedBuildings.reset();
    // Nothing is chosen any more, so nothing can be built.
    if (buildEnabled || (buildButton && buildButton->y() > -buildButton->height())) setBuildEnabled(false);
    slide(window_, "x", std::round(W_ / 2 - winW_ / 2));
}

// closed_ makes a second call harmless and stops the card and build handlers, which test it. self
// keeps the window alive until the method ends, as leaving the parent may release the last other
// reference.
void TOwnCellData::onClose() {
    if (closed_) return;
    closed_ = true;
    auto self = shared();
    // Running slides are brought to their end before the map is emptied, so none goes on after the
    // window has left the stage.
    for (auto& [key, t] : tweens_) t->fforward();
    tweens_.clear();
    if (close_) close_->removeEventListeners(MouseEvent::CLICK);
    if (parent()) parent()->removeChild(this);
}

} // namespace vaelgrim
