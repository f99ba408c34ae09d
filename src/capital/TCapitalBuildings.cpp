/*
 * Shows the capital's buildings as cards, compares the next construction of the selected one with
 * the stock, and starts it. The constructor lays out the screen, reads the buildings and makes
 * their cards, then reads the stored artifacts. Selecting a card refreshes the text, the
 * requirements and the button, and the button leads to build, which pays in one transaction and
 * selects the card again. Buildings are addressed by their position in the buildings vector, which
 * the click handlers and selected rely on.
 */
#include "capital/TCapitalBuildings.h"

#include "capital/GrowText.h"
#include "kit/Card.h"
#include "kit/Contrast.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/GridColumn.h"
#include "kit/TScrollPanelEx.h"
#include "kit/TextFit.h"
#include "platform/core/Log.h"
#include "platform/core/SQLTransaction.h"
#include "platform/display/BevelFilter.h"
#include "platform/display/Bitmap.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/ScrollPane.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/TAd_1.h"
#include "shell/TSelectObject.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/City.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"
#include "world/rules/TActions.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

constexpr std::uint32_t kUnmet = 0xFF0000;

} // namespace

// layout has to come first, because makeCard, reached through readBuildings, needs the list and
// the card size. The artifacts can follow later, since the stock is first looked at when a card is
// selected.
TCapitalBuildings::TCapitalBuildings(double _tab, Point _backButton) {
    tab = _tab;
    backButton = _backButton;
    setName("CapitalBuildings");
    layout();
    readBuildings();
    readArtifacts();
    // The selected card's bevel turns while the screen is up.
    if (mainRoot::_stage)
        frame_ = mainRoot::_stage->addEventListener(Event::ENTER_FRAME, [this](Event&) { onFrame(); });
}

TCapitalBuildings::~TCapitalBuildings() = default;

// The frame listener holds a plain pointer to this screen, so it is cancelled here before the
// screen goes away.
void TCapitalBuildings::free() { frame_.cancel(); }

// ------------------------------------------------------------------ layout

void TCapitalBuildings::layout() {
    const double g = mainRoot::gScale;
    const double sw = mainRoot::stageWidth();
    const double sh = mainRoot::stageHeight();
    const TextFormat& global = mainRoot::GlobalTextFormat;

    // The list ends two tabs before the requirements column, which starts at three quarters of the
    // stage. On a stage 1280 wide with a tab of 20 the list is 900 wide and ends at 920, and the
    // column runs from 960 to 1260.
    const double listW = 0.75 * sw - 3 * tab;
    double listH = sh - tab - backButton.y - tab;
    // The ad takes its height from the bottom of the list; the width and heights passed on below
    // are kept from going negative.
    if (mainRoot::ad) listH -= mainRoot::ad->size.y;
    list = std::make_shared<TScrollPanelEx>();
    list->setName("buildingsList");
    list->setSize(listW, std::max(0.0, listH));
    list->setX(tab);
    list->setY(backButton.y + tab);
    addChild(list);
    // Four cards to a row leave half a card's width for margins and gaps. A list 900 wide gives
    // cards of 200 by 150 and 100 left over. These sizes are also used for the hammer and the
    // build button.
    cardW_ = listW / 4.5;
    cardH_ = 0.75 * cardW_;

    // The selected building's text, right of the hub card and above the list.
    textPane = std::make_shared<ScrollPane>();
    textPane->setName("buildingText");
    const double textX = backButton.x + tab;
    textPane->setX(textX);
    textPane->setY(tab);
    textPane->setSize(std::max(0.0, list->x() + listW - textX), std::max(0.0, backButton.y - tab));
    text = std::make_shared<TextField>();
    text->setMultiline(true);
    text->setWordWrap(true);
    text->setSelectable(false);
    text->setDefaultTextFormat(global);
    text->setWidth(textPane->width() - 2 * TextField::kGutter);
    // The field grows downwards with its text inside the fixed pane, so select has to call update
    // on the pane after each new text.
    text->setAutoSize(TextFieldAutoSize::Left);
    textPane->setSource(text);
    addChild(textPane);

    // The requirements at the right edge, under their title.
    const double reqX = sw - 0.25 * sw;
    const double reqW = 0.25 * sw - tab;
    title = std::make_shared<TextField>();
    title->setName("requirementsTitle");
    title->setSelectable(false);
    TextFormat titleLook = global;
    titleLook.align = TextAlign::Center;
    title->setDefaultTextFormat(titleLook);
    title->setText(lang("Titles", "Title7"));
    title->setX(reqX);
    title->setWidth(reqW);
    title->setHeight(40 * g);
    title->setY(list->y() - 40 * g - 5);
    addChild(title);

    requirements = std::make_shared<Grid>();
    requirements->setName("requirements");
    requirements->setShowHorzScrollBar(false);
    requirements->setShowVertScrollBar(false);
    requirements->setColumnHeight(0);
    requirements->setCellHeight(35 * g);
    requirements->setCellColor(mainRoot::style.mainColor);
    requirements->setCellSelectedBackgroundColor(mainRoot::style.mainColor);
    auto cellFont = std::make_shared<TextFormat>(global);
    cellFont->color = 0xFFFFFF;
    requirements->setCellFont(cellFont);
    // The columns share what is left between the grid's own side tabs: the object's name, the
    // quantity, and a narrow cell whose colour tells whether the stock suffices.
    const double inner = reqW - 2 * requirements->tab();
    for (double share : {0.7, 0.2, 0.1}) {
        auto c = requirements->insertColumn();
        c->setCaption("");
        c->setWidth(inner * share);
    }
    requirements->setX(reqX);
    requirements->setY(list->y());
    requirements->setHeight(std::max(0.0, sh - tab - list->y()));
    addChild(requirements);
}

// ------------------------------------------------------------------ reading

void TCapitalBuildings::readBuildings() {
    SQLConnection& db = mainRoot::DBConnection;
    const SQLResult rows = db.execute(
        "select d.ID ID, d.Level Level, d.DaysLeft DaysLeft, d.Type Type, d.ObjectID ObjectID, "
        "d.LootGroupID LootGroupID, d.QualityID QualityID, d.Quantity Quantity, b.MaxLevel MaxLevel "
        "from selectBuildingsData d join Buildings b on b.ID = d.ID where d.onCell = 0 order by d.ID");
    if (!rows.ok) {
        Log::error("buildings: the buildings were not read");
        return;
    }
    int index = 0;
    for (const Record& r : rows.rows()) {
        const int id = r["ID"].asInt32();
        if (buildings.empty() || buildings.back().ID != id) {
            Building b;
            b.ID = id;
            b.DaysLeft = r["DaysLeft"].asOptInt32();
            b.Level = r["Level"].asOptInt32();
            b.MaxLevel = r["MaxLevel"].asOptInt32();
            // This counts rows, not buildings: if the first building has three rows, the second
            // gets Index 3. It names the card and goes into its UserData, while select and the
            // click handler use the position in the vector.
            b.Index = index;
            b.Description = lang("Buildings", "ID" + std::to_string(id), "Description");
            buildings.push_back(std::move(b));
        }
        // Advanced before the continue below, so that skipped rows count as well.
        ++index;
        Building& b = buildings.back();
        // At its cap a building has no next construction, whatever the view lists for it.
        const bool capped = b.Level && b.MaxLevel && *b.Level >= *b.MaxLevel;
        // Rows of another Type and rows of a capped building still create the building and its
        // card; they only add no requirement.
        if (r["Type"].asInt() != 0 || capped) continue;
        Requirement q;
        q.ObjectID = r["ObjectID"].asInt32();
        q.LootGroupID = r["LootGroupID"].asInt32();
        q.Quantity = r["Quantity"].asInt32();
        q.QualityID = r["QualityID"].asOptInt32().value_or(1);
        // An upgrade asks for a better artifact: one quality above the level, at most the best.
        if (q.LootGroupID == 1 && b.Level) q.QualityID = *b.Level + 1;
        q.QualityID = std::clamp(q.QualityID, 1, 4);
        b.Requirements.push_back(q);
    }
    // Cards are made once the vector is complete, because makeCard works out the card's place from
    // where the building lies in it.
    for (Building& b : buildings)
        makeCard(b);
}

// Groups the stored building artifacts by kind. The lists are read once here; build later takes
// the used ones off itself instead of reading again.
void TCapitalBuildings::readArtifacts() {
    const int city = mainRoot::map && mainRoot::map->userCity ? mainRoot::map->userCity->ID : 1;
    const SQLResult rows = mainRoot::DBConnection.execute(
        "select o.ID ID, o.ObjectID ObjectID from City_Objects o join Ref_Objects r on r.ID = o.ObjectID "
        "where o.CityID = @City and r.Texture = 'BuildingsArtifact'",
        Record().set("@City", city));
    for (const Record& r : rows.rows())
        artifacts[r["ObjectID"].asInt32()].push_back(r["ID"].asInt());
}

// ------------------------------------------------------------------ cards

void TCapitalBuildings::makeCard(Building& b) {
    auto card = std::make_shared<Card>();
    mainRoot::setCardStyle(*card);
    card->setWidth(cardW_);
    card->setHeight(cardH_);
    card->setMainIconRadius(0);
    card->setFocusedColor(card->color());
    card->setStretchMode("FullStretch");
    card->caption->setText(lang("Buildings", "ID" + std::to_string(b.ID), "Title"));
    // A name too long for one line at a size that still reads wraps onto a second.
    const TextFormat look = card->caption->defaultTextFormat();
    const double size = look.size.value_or(26);
    // Estimates how wide the caption would be at the smallest size allowed and compares it with
    // the room between the borders. Only a caption that fails even then is set to 0.8 of its size
    // and wrapped; a size of 26 becomes 21.
    if (card->caption->textWidth() * TextFit::leastSize(size) / size > cardW_ - 2 * card->borderWidth() - 4) {
        TextFormat smaller;
        smaller.size = std::round(0.8 * size);
        card->caption->setDefaultTextFormat(smaller);
        card->caption->setMultiline(true);
        card->caption->setWordWrap(true);
        card->caption->setAutoSize(TextFieldAutoSize::Left);
        // Set again so that the text already there takes on the new default format.
        card->caption->setText(card->caption->text());
    }
    card->caption->setBackground(true);
    card->caption->setBackgroundColor(mainRoot::style.secondColor);
    card->setBackgroundImage(mainRoot::Textures.find("Buildings", std::to_string(b.ID)));
    // A building without a level has not been built yet and is shown gray.
    card->setGrayed(!b.Level);
    card->setName("Card" + std::to_string(b.Index));
    Record data;
    data.set("ID", b.ID);
    data.set("Index", b.Index);
    data.set("Level", Value(b.Level));
    data.set("DaysLeft", Value(b.DaysLeft));
    data.set("Description", b.Description);
    card->UserData = data;
    plainGlow(*card);
    const int k = static_cast<int>(&b - buildings.data());
    // One margin in from both sides of the list, the rest shared between the columns.
    const double gap = (list->width() - 2 * tab - 4 * cardW_) / 3;
    card->setX(tab + (k % 4) * (cardW_ + gap));
    card->setY(tab + (k / 4) * (cardH_ + tab));
    // The handler keeps the position rather than a reference to the building, and ignores the
    // click while the list does not accept clicks.
    card->addEventListener(MouseEvent::CLICK, [this, k](Event&) {
        if (!list->clickEnabled()) return;
        select(k);
    }).detach();
    list->addObject(card);
    b.card = card;
    if (b.DaysLeft) addHammer(b);
}

// Can be called again without harm: a card that already has a child named hammer is left alone,
// and without a picture no icon is added. The icon is a square of a third of the card's height in
// the lower right corner.
void TCapitalBuildings::addHammer(Building& b) {
    if (!b.card || b.card->getChildByName("hammer")) return;
    const auto& picture = mainRoot::Textures.find("Icons", "Hammer");
    if (!picture) return;
    auto icon = std::make_shared<Bitmap>(picture, true);
    icon->setName("hammer");
    const double side = cardH_ / 3;
    icon->setWidth(side);
    icon->setHeight(side);
    icon->setX(cardW_ - side);
    icon->setY(cardH_ - side);
    b.card->addChild(icon);
}

// Replaces the card's whole filter list, which is also how a card loses the bevel of the
// selection.
void TCapitalBuildings::plainGlow(Card& card) {
    card.setFilters({std::make_shared<GlowFilter>(mainRoot::style.mainColor, 1, 20, 20, 3)});
}

// ------------------------------------------------------------------ selection

int TCapitalBuildings::atHand(const Requirement& r) const {
    if (r.LootGroupID == 1) {
        auto it = artifacts.find(r.ObjectID);
        return it == artifacts.end() ? 0 : static_cast<int>(it->second.size());
    }
    if (!mainRoot::map || !mainRoot::map->mainPanels) return 0;
    const ResourceCardData* card = mainRoot::map->mainPanels->resourceCard(r.ObjectID);
    return card ? card->Current : 0;
}

TCapitalBuildings::Offer TCapitalBuildings::offer(const Building& b) const {
    if (b.DaysLeft) return Offer::None;
    // Nothing listed is nothing to build: never a free, endless upgrade.
    if (b.Requirements.empty()) return Offer::None;
    if (b.Level && b.MaxLevel && *b.Level >= *b.MaxLevel) return Offer::None;
    for (const Requirement& r : b.Requirements)
        if (r.Quantity > atHand(r)) return Offer::None;
    return b.Level ? Offer::Upgrade : Offer::Build;
}

// Takes a position in buildings. An index out of range or equal to the current selection does
// nothing, so a refresh of the same card needs selected cleared first, as build does.
void TCapitalBuildings::select(int index) {
    if (index < 0 || index >= static_cast<int>(buildings.size()) || index == selected) return;
    if (selected >= 0 && buildings[selected].card) plainGlow(*buildings[selected].card);
    selected = index;
    Building& b = buildings[index];
    // The same filter object goes into the card's filters and into bevel_, through which onFrame
    // turns its angle.
    bevel_ = std::make_shared<BevelFilter>(10, 45, 0x000000, 1, mainRoot::style.thirdColor, 1);
    b.card->setFilters({std::make_shared<GlowFilter>(0x000000, 1, 20, 20, 3), bevel_});
    title->setText(lang("Buildings", "ID" + std::to_string(b.ID), "Title"));
    showRequirements(b);
    std::string head;
    if (b.DaysLeft) {
        head = lang("Messages", "Message1");
        // The message carries a placeholder of five characters; with 3 days left its first
        // occurrence becomes 3. A text without it is shown as it is.
        const auto at = head.find("%Days");
        if (at != std::string::npos) head.replace(at, 5, std::to_string(*b.DaysLeft));
    } else if (!b.Level) {
        head = lang("Titles", "Title5");
    } else {
        head = lang("Titles", "Title10") + ": " + std::to_string(*b.Level);
    }
    text->setText(head + "\n" + b.Description);
    textPane->update();
    showButton(b);
}

void TCapitalBuildings::showRequirements(const Building& b) {
    requirements->Clear();
    // Sorted as a copy, so the building keeps its own order. The stable sort puts lower loot
    // groups first and leaves the order within a group as read.
    std::vector<Requirement> sorted = b.Requirements;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Requirement& x, const Requirement& y) { return x.LootGroupID < y.LootGroupID; });
    for (const Requirement& r : sorted) {
        const int row = requirements->Insert();
        const auto& cells = requirements->dataController()[row];
        cells[0]->setValue(lang("Objects", "ID" + std::to_string(r.ObjectID), "Title"));
        cells[0]->setHorzAlign("left");
        cells[1]->setValue(r.Quantity);
        // Name and quantity take the colour of the quality asked for. Quality 1 and qualities
        // unknown to the map keep the grid's normal colour.
        if (r.QualityID != 1 && mainRoot::map) {
            auto q = mainRoot::map->qualities.find(r.QualityID);
            if (q != mainRoot::map->qualities.end())
                for (int c : {0, 1}) {
                    cells[c]->format().color = static_cast<std::uint32_t>(q->second.Color);
                    cells[c]->repaint();
                }
        }
        // This cell has no value; green or red alone shows whether the amount at hand covers the
        // requirement.
        cells[2]->setValue(Value());
        cells[2]->setColor(static_cast<std::int32_t>(r.Quantity <= atHand(r) ? mainRoot::style.green : kUnmet));
    }
    requirements->setSelectIndex(-1);
}

// Drops the old button before looking at the offer, so none remains when the newly selected
// building has nothing to offer.
void TCapitalBuildings::showButton(const Building& b) {
    if (buildButton) {
        removeChild(buildButton);
        buildButton.reset();
    }
    const Offer o = offer(b);
    if (o == Offer::None) return;
    buildButton = std::make_shared<TextField>();
    buildButton->setName("buildButton");
    buildButton->setSelectable(false);
    buildButton->setBackground(true);
    buildButton->setBackgroundColor(mainRoot::style.green);
    TextFormat look = mainRoot::GlobalTextFormat;
    look.color = Contrast::textOn(mainRoot::style.green);
    look.align = TextAlign::Center;
    // Sized on its own caption, so a long word in another language still fits the card.
    GrowText::fit(*buildButton, lang("Buttons", o == Offer::Build ? "Button13" : "Button14"), look,
                  cardW_ - 2 * TextField::kGutter, 0.4 * cardH_);
    buildButton->setWidth(cardW_);
    buildButton->setHeight(0.4 * cardH_);
    // The card lies in the list's scrolled content but the button is a child of the screen, so the
    // point goes through global coordinates. It starts at 0.6 of the card's height and covers the
    // rest: on a card 150 high it begins at 90 and is 60 high.
    const Point at = list->source()->localToGlobal({b.card->x(), b.card->y() + cardH_ * 0.6});
    const Point local = globalToLocal(at);
    buildButton->setX(local.x);
    buildButton->setY(local.y);
    buildButton->setUseHandCursor(true);
    buildButton->addEventListener(MouseEvent::CLICK, [this](Event&) { build(); }).detach();
    addChild(buildButton);
}

void TCapitalBuildings::onFrame() {
    // Four degrees a frame, so the light goes round once in 90 frames.
    if (bevel_) bevel_->setAngle(bevel_->angle() + 4);
}

// ------------------------------------------------------------------ building

void TCapitalBuildings::build() {
    if (selected < 0) return;
    Building& b = buildings[selected];
    // Asked again at the click, because the stock may have changed since the button was put up.
    if (offer(b) == Offer::None) return;
    Map* map = mainRoot::map.get();
    if (!map || !map->calc || !map->actions) return;

    std::vector<ResourceDelta> costs, payment;
    std::vector<std::int64_t> consumed;
    // Counts the artifacts used of each kind. They are taken from the front of the list, and the
    // same count later tells how many to erase there.
    std::map<int, std::size_t> taken;
    for (const Requirement& r : b.Requirements) {
        if (r.LootGroupID == 1) {
            const auto& stock = artifacts[r.ObjectID];
            for (int i = 0; i < r.Quantity; ++i)
                consumed.push_back(stock[taken[r.ObjectID]++]);
        } else {
            // The costs stay positive for the calculation of days, while the payment holds the
            // same amounts negated. Artifacts go into neither.
            costs.push_back(r);
            payment.push_back({r.LootGroupID, r.ObjectID, -r.Quantity});
        }
    }
    const int days = map->calc->getDaysOfBuilding(costs);

    // The days, the artifacts and the payment are one change of the game.
    SQLConnection& db = mainRoot::DBConnection;
    SQLTransaction tx(db);
    if (!tx.ok()) return;
    if (!db.execute("update Buildings set DaysLeft = @Days where ID = @ID", Record().set("@Days", days).set("@ID", b.ID))
             .ok)
        return;
    for (std::int64_t id : consumed)
        map->actions->object_Remove(id);
    if (!consumed.empty()) {
        std::string ids;
        for (auto id : consumed)
            ids += (ids.empty() ? "" : ",") + std::to_string(id);
        // The removal calls report nothing here, so the rows are counted: if a single consumed
        // artifact is still stored, the method leaves without committing.
        if (db.scalar("select count(*) from City_Objects where ID in (" + ids + ")").asInt() != 0) return;
    }
    // Comes last before the commit because it also moves the resource cards on the panel; the
    // returns above leave those untouched.
    map->incResources(payment);
    if (!tx.commit().ok) {
        // The cards were moved with the payment: bring them back to what is stored.
        if (map->mainPanels) map->mainPanels->updateTitles();
        return;
    }

    // With a stock of 11, 14 and 20 and two taken, 11 and 14 were consumed and 20 remains.
    for (const auto& [kind, n] : taken) {
        auto& stock = artifacts[kind];
        stock.erase(stock.begin(), stock.begin() + static_cast<std::ptrdiff_t>(n));
    }
    b.DaysLeft = days;
    if (b.card->UserData) b.card->UserData->set("DaysLeft", days);

    // The selection ends with a flash and the hammer; then the card is selected again.
    plainGlow(*b.card);
    bevel_.reset();
    TSelectObject::show(b.card);
    addHammer(b);
    const int index = selected;
    // Cleared because select ignores the index already selected. The new call shows the days left
    // and the lowered stock, and with DaysLeft set there is no button any more.
    selected = -1;
    select(index);
}

} // namespace vaelgrim
