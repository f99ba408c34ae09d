/*
 * Runs the screen on which the player raises, upgrades or heals an undead with bones from the
 * city's storage. selectMenu() builds the tables for the chosen mode; then pick() and putBack()
 * move single bones between the available list and the queue, keeping needs, allowance and stat
 * preview in step. OnCreate() freezes the choice and slides the tables away, after which
 * saveUnit() writes the queue in one transaction and showResult() shows the stored stats. Closing
 * through free() during the slide writes the choice at once. The vectors needs, available, queue
 * and preview run parallel to their grids: entry i is row i.
 */
#include "capital/TAltarOfDarkness.h"

#include "capital/GrowText.h"
#include "kit/Card.h"
#include "kit/Contrast.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/GridColumn.h"
#include "kit/GridEvents.h"
#include "kit/TScrollPanelEx.h"
#include "kit/asButton.h"
#include "platform/core/Log.h"
#include "platform/core/SQLTransaction.h"
#include "platform/display/Easing.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"
#include "shell/TAd_1.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Map.h"
#include "world/rules/TActions.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

// The SQL texts below repeat this ObjectID as a literal 12, so a change here has to be made in
// them too.
constexpr int kVitae = 12;

std::string objectTitle(int ObjectID) { return lang("Objects", "ID" + std::to_string(ObjectID), "Title"); }

// A stat without an ID is a real case: fillBones() makes such entries for bones that have no stats
// group, and they get a general title here.
std::string statTitle(const std::optional<int>& StatsID) {
    return StatsID ? lang("Stats", "ID" + std::to_string(*StatsID), "Title") : lang("Titles", "Title36");
}

// A quality the map has no colour for is drawn in white.
std::uint32_t qualityColor(int QualityID) { return Map::qualityColor(QualityID).value_or(0xFFFFFF); }

void setTextColor(GridCell& cell, std::uint32_t color) {
    cell.format().color = color;
    cell.repaint();
}

void setAdVisible(bool visible) {
    if (mainRoot::ad) mainRoot::ad->setVisibility(visible);
}

} // namespace

// Pairs of bone kind and count in a full body. The counts add up to 8 + 1 + 1 + 1 + 2 + 2 = 15,
// which is the allowance selectMenu() gives for a creation, so change both together. The order
// also matters: needs[i], skeleton()[i] and row i of selectedBonesView stand for the same kind.
const std::vector<std::pair<int, int>>& TAltarOfDarkness::skeleton() {
    static const std::vector<std::pair<int, int>> kinds = {{3, 8}, {11, 1}, {53, 1}, {54, 1}, {55, 2}, {56, 2}};
    return kinds;
}

TAltarOfDarkness::TAltarOfDarkness(double _tab, Point _backButton, int _mode) : mode(_mode) {
    tab = _tab;
    backButton = _backButton;
    sw_ = mainRoot::stageWidth();
    sh_ = mainRoot::stageHeight();
    // The back button's corner sets the scale of the layout. With tab 20, the button at (220, 170)
    // and a stage 1200 wide, a card is 200 by 150, the list is 300 wide and begins at 1200 - 20 -
    // 300 = 880.
    cardW_ = backButton.x - tab;
    cardH_ = backButton.y - tab;
    listW_ = 1.5 * cardW_;
    listX_ = sw_ - tab - listW_;
    setAdVisible(false);
    // Both branches lay out from the sizes computed above, so these must be set first. Mode 0
    // offers the choice between upgrade and creation; another mode skips the menu and goes
    // straight to healing.
    if (mode == 0)
        createMenu();
    else
        selectMenu(Heal);
    setName("AltarOfDarkness");
}

// Stops the tweens and nothing more: writing a pending choice and bringing the ad back are the
// work of free().
TAltarOfDarkness::~TAltarOfDarkness() {
    // A tween's end must never reach a screen that is gone.
    for (auto& t : tweens_)
        t->stop();
}

// Gives 0 when there is no map or no entry under key 6. Callers differ in how they take 0:
// fillBones() raises it to 1, the upgrade list comes out empty, and healing leaves earlier
// upgrades out of the body's limits.
int TAltarOfDarkness::altarLevel() const {
    if (!mainRoot::map) return 0;
    auto it = mainRoot::map->built.find(6);
    return it == mainRoot::map->built.end() ? 0 : it->second;
}

// Falls back to city 1 without a map or a user city, so the queries have a city to ask for.
int TAltarOfDarkness::cityID() const {
    return mainRoot::map && mainRoot::map->userCity ? mainRoot::map->userCity->ID : 1;
}

// Gives 0 while no unit is selected. This is the case during a whole creation, where saveUnit()
// replaces the 0 by the ID of the new row.
int TAltarOfDarkness::unitID() const {
    return selectedUnit >= 0 ? units[selectedUnit]["ID"].asInt32() : 0;
}

// ------------------------------------------------------------------ the choice

void TAltarOfDarkness::createMenu() {
    const char* pictures[2] = {"Upgrade", "Create"};
    for (int i = 0; i < 2; ++i) {
        auto card = std::make_shared<Card>();
        card->setWidth(cardW_);
        card->setHeight(cardH_);
        card->setBorderWidth(0);
        card->setMainIconRadius(0);
        card->caption->setText("");
        card->setStretchMode("FullStretch");
        card->setBackgroundImage(mainRoot::Textures.find("Capital", pictures[i]));
        card->setName("Card" + std::to_string(i));
        card->setX(sw_ / 2 - cardW_ / 2);
        card->setY(sh_ / 2 - cardH_ / 2);
        addChild(card);
        const double to = i == 0 ? sw_ / 2 - 2 * cardW_ : sw_ / 2 + cardW_ / 2;
        // Both cards start on the same centred spot and slide apart from there, one to each side.
        tweens_.push_back(Tween::create(card, "x", Easing::none, card->x(), to, 0.2));
        tweens_.back()->start();
        card->addEventListener(MouseEvent::CLICK, [this, i](Event&) { selectMenu(i == 0 ? Upgrade : Create); }).detach();
        menuCards.push_back(card);
    }
}

// Tells whether the city owns at least one vitae, without which no undead can be raised. On
// failure it puts up the warning and sets vitaeMissing, which keeps actionEnabled() false from
// then on.
bool TAltarOfDarkness::checkVitae() {
    const Value n = mainRoot::DBConnection.scalar(
        "select count(*) from City_Objects where ObjectID = 12 and CityID = @City", Record().set("@City", cityID()));
    if (n.asInt() > 0) return true;
    vitaeMissing = true;
    warning = std::make_shared<TextField>();
    warning->setName("vitaeWarning");
    warning->setSelectable(false);
    // Red on a plate of its own: it reads on whatever backdrop the hub shows.
    warning->setBackground(true);
    warning->setBackgroundColor(mainRoot::style.mainColor);
    TextFormat look = mainRoot::GlobalTextFormat;
    look.color = Contrast::readable(mainRoot::style.red, mainRoot::style.mainColor);
    look.align = TextAlign::Center;
    std::string text = lang("Messages", "Message28");
    const auto at = text.find("%n");
    if (at != std::string::npos) text.replace(at, 2, "\n");
    warning->setMultiline(true);
    GrowText::fit(*warning, text, look, 0.9 * sw_, 0.2 * sh_);
    warning->setAutoSize(TextFieldAutoSize::Center);
    // The field is centred by its own size, so its text, font size and auto-size have to be
    // settled before this point.
    warning->setX(sw_ / 2 - warning->width() / 2);
    warning->setY(sh_ / 2 - warning->height() / 2);
    addChild(warning);
    return false;
}

void TAltarOfDarkness::selectMenu(int workingMode) {
    // The mode is chosen once in the life of the screen. A later call returns here, so the tables
    // are not built twice and fillBones() does not add the stock to aBones a second time.
    if (selectedMode >= 0) return;
    for (auto& c : menuCards)
        removeChild(c);
    menuCards.clear();
    selectedMode = workingMode;
    if (selectedMode == Create) {
        AvailableBonesQty = 15;
        // Without a vitae the screen ends at the warning: selectedMode is set, but no table,
        // caption or counter exists. Code that can run after this must allow for null views, as
        // fillBoneGrid(), placeTables() and refreshCaption() do.
        if (!checkVitae()) return;
    }
    // The order counts. fillBones() inserts rows into a grid made by createGrids() and creates the
    // needs that the mode's own fill then changes; placeTables() comes last because it stacks the
    // tables below the counter made by createCaption().
    createFilter();
    createGrids();
    fillBones();
    if (selectedMode == Create) {
        fillRequiredBonesForUpgrade(0);
    } else {
        createPanel();
        fillUnits();
    }
    createCaption();
    placeTables();
}

// ------------------------------------------------------------------ building the tables

void TAltarOfDarkness::createFilter() {
    // Four square buttons share the width of the list: at listW_ 300 each side is 75, and quality
    // 3 sits 150 to the right of listX_. There is a button for each quality whatever the altar's
    // level; one above the level shows an empty list.
    const double side = listW_ / 4;
    for (int q = 1; q <= 4; ++q) {
        auto b = std::make_shared<asButton>();
        b->setFontSize(26 * mainRoot::gScale);
        mainRoot::ButtonSkin(*b);
        b->setName("boneFilter" + std::to_string(q));
        b->setWidth(side);
        b->setHeight(side);
        b->setBackgroundColor(qualityColor(q));
        b->setFocusedBackgroundColor(qualityColor(q));
        b->setFontColor(Contrast::textOn(qualityColor(q)));
        b->setCaption(q == selectedFilter ? "+" : " ");
        b->setX(listX_ + (q - 1) * side);
        b->setY(tab);
        b->UserData.set("ID", q);
        b->addEventListener(MouseEvent::CLICK, [this, q](Event&) { onSelectFilter(q); }).detach();
        addChild(b);
        filters.push_back(b);
    }
}

void TAltarOfDarkness::createGrids() {
    const double g = mainRoot::gScale;
    auto cellFont = std::make_shared<TextFormat>(mainRoot::GlobalTextFormat);
    cellFont->color = 0xFFFFFF;
    auto headFont = std::make_shared<TextFormat>(mainRoot::GlobalTextFormat);
    headFont->color = 0xFFFFFF;
    headFont->size = 16 * g;
    headFont->align = TextAlign::Center;
    // Makes a grid in the common look and adds it to the screen. Without a header the column
    // height is 0, so the rows start at the grid's top edge.
    auto make = [&](const std::string& name, bool header) {
        auto grid = std::make_shared<Grid>();
        grid->setName(name);
        grid->setShowHorzScrollBar(false);
        grid->setShowVertScrollBar(false);
        grid->setColumnHeight(header ? 40 * g : 0);
        grid->setCellHeight(35 * g);
        grid->setCellColor(mainRoot::style.mainColor);
        grid->setCellSelectedBackgroundColor(mainRoot::style.mainColor);
        grid->setCellFont(cellFont);
        addChild(grid);
        return grid;
    };
    // Hidden columns still take an index. The show methods write cells by number, so adding,
    // dropping or moving a column means changing them as well.
    auto column = [&](Grid& grid, const std::string& title, double width, bool visible = true) {
        auto c = grid.insertColumn();
        c->setCaption(title);
        c->setWidth(width);
        c->setColor(mainRoot::style.secondColor);
        c->setFont(headFont);
        if (!visible) c->setVisible(false);
        return c;
    };

    const double space = listX_ - backButton.x;
    // Healing shows four columns and gets nearly the whole space between the back button and the
    // list; the other modes show three and take 80 percent. placeTables() starts the tables at the
    // matching offset, one tab or 10 percent.
    const double tableW = selectedMode == Heal ? space - 2 * tab : 0.8 * space;
    const double t5 = 5;

    AvailableBonesView = make("AvailableBonesView", false);
    column(*AvailableBonesView, "", 0.75 * listW_ - t5);
    column(*AvailableBonesView, "", 0.25 * listW_ - t5);
    column(*AvailableBonesView, "", 0, false);
    column(*AvailableBonesView, "", 0, false);
    AvailableBonesView->setX(listX_);
    AvailableBonesView->setY(2 * tab + listW_ / 4);
    AvailableBonesView->setHeight(6.5 * (35 * g + AvailableBonesView->tab()));
    AvailableBonesView->addEventListener(GridEvents::ONCLICK, [this](Event&) {
        pick(AvailableBonesView->selectIndex());
    }).detach();

    selectedBonesView = make("selectedBonesView", true);
    const bool withMax = selectedMode != Upgrade;
    const bool withNeed = selectedMode != Create;
    // Name and chosen count are shown in each mode, so healing has 4 visible columns and the
    // others 3. The shares add up to the whole unit either way: 0.4 + 0.2 + 0.2 + 0.2 for four,
    // 0.6 + 0.2 + 0.2 for three.
    const int shown = 2 + (withMax ? 1 : 0) + (withNeed ? 1 : 0);
    const double unit = tableW - shown * t5;
    column(*selectedBonesView, lang("Titles", "Title68"), unit * (shown == 4 ? 0.4 : 0.6));
    column(*selectedBonesView, lang("Titles", "Title66"), unit * 0.2, withNeed);
    column(*selectedBonesView, lang("Titles", "Title67"), unit * 0.2);
    column(*selectedBonesView, "", 0, false);
    column(*selectedBonesView, lang("Titles", "Title76"), unit * (shown == 4 ? 0.2 : 0.2), withMax);
    column(*selectedBonesView, "", 0, false);

    selectedToProcView = make("selectedToProcView", true);
    column(*selectedToProcView, lang("Titles", "Title70"), (tableW - 2 * t5) * 0.75);
    column(*selectedToProcView, lang("Titles", "Title71"), (tableW - 2 * t5) * 0.25);
    column(*selectedToProcView, "", 0, false);
    column(*selectedToProcView, "", 0, false);
    // The table has selected the clicked row before this listener runs.
    selectedToProcView->addEventListener(MouseEvent::CLICK, [this](Event&) {
        putBack(selectedToProcView->selectIndex());
    }).detach();

    StatsView = make("StatsView", true);
    column(*StatsView, "", 0.75 * listW_ - t5);
    column(*StatsView, "", 0.25 * listW_ - t5);
    column(*StatsView, "", 0, false);
    // The preview is for reading only, so mouse input is switched off for the grid and its
    // children.
    StatsView->setMouseEnabled(false);
    StatsView->setMouseChildren(false);
    StatsView->setX(listX_);
    StatsView->setY(AvailableBonesView->y() + AvailableBonesView->height() + tab);
    // On a low stage the difference could fall below zero, hence the bound.
    StatsView->setHeight(std::max(0.0, sh_ / 2 - tab - 40 * g));
    statsTitle = std::make_shared<TextField>();
    statsTitle->setName("StatsViewTitle");
    statsTitle->setSelectable(false);
    statsTitle->setMouseEnabled(false);
    TextFormat look = *headFont;
    look.size = mainRoot::GlobalTextFormat.size;
    statsTitle->setDefaultTextFormat(look);
    statsTitle->setText(lang("Titles", "Title37"));
    statsTitle->setWidth(listW_);
    statsTitle->setHeight(40 * g);
    statsTitle->setX(listX_);
    // The title lies over the grid's empty header: same place, and the same height of 40 * g.
    // Whatever moves StatsView must move the title too, as OnCreate() does.
    statsTitle->setY(StatsView->y());
    addChild(statsTitle);
}

void TAltarOfDarkness::fillBones() {
    SQLConnection& db = mainRoot::DBConnection;
    // Four qualities exist, whatever level a save gives the altar.
    const int Q = std::clamp(altarLevel(), 1, 4);
    const Record city = Record().set("@City", cityID());
    // The vitae is the undead's core, never a bone of the stock.
    const SQLResult stock = db.execute(
        "select o.QualityID QualityID, o.ObjectID ObjectID, count(*) n from City_Objects o join Ref_Objects r on r.ID = o.ObjectID "
        "where o.CityID = @City and r.LootGroupID = 3 and o.ObjectID <> 12 and o.QualityID between 1 and " +
            std::to_string(Q) + " group by o.QualityID, o.ObjectID order by o.QualityID desc, o.ObjectID",
        city);
    // Sorts the stock by quality, so that the filter can show one quality at a time; within a
    // quality the kinds stay in ObjectID order. Nothing empties aBones here, and a second run
    // would list each kind twice.
    for (const Record& r : stock.rows()) {
        const int q = r["QualityID"].asInt32();
        aBones[q].push_back({r["ObjectID"].asInt32(), r["n"].asInt32(), qualityColor(q)});
    }

    needs.clear();
    selectedBonesView->Clear();
    for (const auto& [kind, n] : skeleton()) {
        // One entry per skeleton kind, in skeleton order, with the numbers at zero. The mode's
        // fill method sets them later, for healing not before a unit is chosen.
        needs.push_back({kind, 0, 0, 0, 0});
        const int row = selectedBonesView->Insert();
        (void)n;
        showNeed(row);
    }
    selectedBonesView->setSelectIndex(-1);

    const SQLResult stats = db.execute(
        "select o.ID ID, o.ObjectID ObjectID, o.QualityID QualityID, o.StatsGroupID StatsGroupID, l.StatsID StatsID, "
        "l.Quantity Quantity, q.StatsCoef StatsCoef "
        "from City_Objects o join Ref_Objects r on r.ID = o.ObjectID "
        "left join Ref_StatsGroupList l on l.StatsGroupID = o.StatsGroupID "
        "left join Ref_Qualities q on q.ID = o.QualityID "
        "where o.CityID = @City and r.LootGroupID = 3 and o.ObjectID <> 12 order by o.ID, l.ID",
        city);
    // The first stored bone of a kind and quality stands for all of them.
    std::map<std::pair<int, int>, std::int64_t> chosen;
    // The join gives one row per stat, so a bone with three stats comes as three rows with the
    // same ID. Rows are kept while they belong to the first ID seen for that quality and kind;
    // without this check, ten stored bones of a kind would count their stats tenfold for one pick.
    for (const Record& r : stats.rows()) {
        const int q = r["QualityID"].asInt32(1);
        const int kind = r["ObjectID"].asInt32();
        const auto id = r["ID"].asInt();
        auto [it, fresh] = chosen.emplace(std::make_pair(q, kind), id);
        if (!fresh && it->second != id) continue;
        // A quality without a coefficient leaves the quantities as they are.
        const double coef = r["StatsCoef"].isNull() ? 1.0 : r["StatsCoef"].asDouble();
        auto& entries = ObjectStats[q][kind];
        // A bone without a stats group gives one entry with no StatsID, worth quality times
        // coefficient: quality 3 at coefficient 2 gives 6. Otherwise each listed stat is scaled,
        // so quantity 4 at 1.5 gives 6. A group with an empty list adds no entry, and addStats()
        // then has nothing to do.
        if (r["StatsGroupID"].isNull()) {
            entries.push_back({std::nullopt, static_cast<int>(Calculations::roundHalfUp(q * coef))});
        } else if (!r["StatsID"].isNull()) {
            entries.push_back({r["StatsID"].asInt32(),
                               static_cast<int>(Calculations::roundHalfUp(r["Quantity"].asDouble() * coef))});
        }
    }
}

void TAltarOfDarkness::placeTables() {
    if (!selectedBonesView) return;
    const double space = listX_ - backButton.x;
    const double x = selectedMode == Heal ? backButton.x + tab : backButton.x + 0.1 * space;
    selectedBonesView->setX(x);
    selectedBonesView->setY(counter->y() + counter->height() + tab);
    // The table is made just high enough for its needs, header not counted: if a row with its gap
    // takes 36, six kinds take 216. The queue table starts below that and gets what is left of the
    // stage, down to a height of 0.
    const double rowsH = needs.size() * (selectedBonesView->cellHeight() + selectedBonesView->tab());
    selectedBonesView->setHeight(rowsH);
    selectedToProcView->setX(x);
    selectedToProcView->setY(selectedBonesView->y() + selectedBonesView->columnHeight() + rowsH + tab);
    selectedToProcView->setHeight(
        std::max(0.0, sh_ - tab - selectedToProcView->y() - selectedToProcView->columnHeight()));
}

// ------------------------------------------------------------------ the unit list

void TAltarOfDarkness::createPanel() {
    // The panel must exist before fillUnits(), which adds the headings and cards to it. A creation
    // has no unit list, so there unitsScroll stays null.
    unitsScroll = std::make_shared<TScrollPanelEx>();
    unitsScroll->setName("unitsScroll");
    unitsScroll->setX(tab);
    unitsScroll->setY(backButton.y + tab);
    unitsScroll->setSize(backButton.x, std::max(0.0, sh_ - unitsScroll->y()));
    addChild(unitsScroll);
}

void TAltarOfDarkness::fillUnits() {
    const int capital = mainRoot::map && mainRoot::map->userCity && mainRoot::map->userCity->capital
                            ? mainRoot::map->userCity->capital->ID
                            : 1;
    // Both lists take units at the capital that have no ReadyAfter. An upgrade also asks for fewer
    // upgrades than the altar's level: level 2 lists units with 0 or 1. Healing asks for lost
    // bones and a squad with neither a goal nor a way under way.
    std::string where = "p.ReadyAfter is null and q.CellID = @Cell";
    if (selectedMode == Upgrade)
        where += " and coalesce(u.Upgrades, 0) < " + std::to_string(altarLevel());
    else
        where += " and q.Goal is null and q.InWay is null and s.LostBones > 0";
    const SQLResult r = mainRoot::DBConnection.execute(
        "select p.ID ID, p.UnitID UnitID, p.UnitSquadID UnitSquadID, p.ReadyAfter ReadyAfter, p.Power Power, "
        "s.LostBones LostBones, u.Upgrades Upgrades, q.Title Title "
        "from selectUndeadPower p join City_Units u on u.ID = p.ID "
        "join City_UnitSquads q on q.ID = u.UnitSquadID "
        "join selectUndeadState s on s.CityUnitID = p.ID where " +
            where + " order by q.Title, p.Power desc",
        Record().set("@Cell", capital));
    units = r.rows();
    const double b = Map::currentBorderWidth();
    double y = 0;
    std::string squad;
    bool first = true;
    for (std::size_t i = 0; i < units.size(); ++i) {
        Record& row = units[i];
        // The row's place in units is also its place in unitCards and the index its click handler
        // passes on. Headings are left out of unitCards to keep these equal.
        row.set("Index", static_cast<int>(i));
        const std::string title = row["Title"].isNull() ? "" : row["Title"].asString();
        // Rows come sorted by squad title, so a change of title starts a new group. The flag is
        // needed for a first group without a title, since an empty title equals the initial value
        // of squad and would get no heading.
        if (first || title != squad) {
            first = false;
            squad = title;
            auto head = std::make_shared<Card>();
            mainRoot::setCardStyle(*head);
            head->setWidth(cardW_);
            head->setHeight(0.06 * sh_);
            head->setMainIconRadius(0);
            head->setColor(mainRoot::style.blue);
            head->setSelectedColor(mainRoot::style.blue);
            head->setFocusedColor(mainRoot::style.blue);
            head->caption->setText(title);
            head->setX(b);
            head->setY(y);
            head->setMouseEnabled(false);
            unitsScroll->addObject(head);
            y += head->height() + b;
        }
        auto card = std::make_shared<Card>();
        mainRoot::setCardStyle(*card);
        card->setWidth(cardW_);
        card->setHeight(0.1 * sh_);
        card->setMainIconRadius(0);
        card->setName("Card" + std::to_string(i));
        // The number shown is one above the stored upgrades, so a unit with 2 upgrades reads 3.
        card->caption->setText(lang("Units", "ID" + std::to_string(row["UnitID"].asInt32()), "Title") + " " +
                               lang("Titles", "Title49") + " " + std::to_string(row["Upgrades"].asInt32() + 1));
        TextFormat d = card->description->defaultTextFormat();
        d.align = TextAlign::Right;
        d.color = 0xFFFFFF;
        card->description->setDefaultTextFormat(d);
        card->description->setText(lang("Titles", "Title29") + " " +
                                   std::to_string(Calculations::roundHalfUp(row["Power"].asDouble())));
        card->UserData = row;
        card->setX(b);
        card->setY(y);
        card->repaint();
        const int index = static_cast<int>(i);
        card->addEventListener(MouseEvent::CLICK, [this, index](Event&) {
            if (!unitsScroll->clickEnabled()) return;
            onSelectUnit(index);
        }).detach();
        unitsScroll->addObject(card);
        unitCards.push_back(card);
        y += card->height() + b;
    }
    unitsScroll->update();
}

// Makes a unit the target and rebuilds what depends on it. Refused once the action has started, as
// saveUnit() takes its target from selectedUnit.
void TAltarOfDarkness::onSelectUnit(int index) {
    if (running_ || done_ || index < 0 || index >= static_cast<int>(units.size())) return;
    if (selectedUnit >= 0) unitCards[selectedUnit]->setSelected(false);
    // Set before the needs are filled, because the healing query and limits read the unit through
    // selectedUnit.
    selectedUnit = index;
    unitCards[index]->setSelected(true);
    if (selectedMode == Upgrade) {
        // An upgrade allows one bone per skeleton kind, so 6. fillBoneGrid() keeps to this by
        // hiding a kind once it is chosen.
        setAvailableBonesQty(static_cast<int>(skeleton().size()));
        fillRequiredBonesForUpgrade(units[index]["Upgrades"].asInt32());
    } else {
        fillRequiredBonesForHeal(units[index]["LostBones"].asInt32());
    }
    getUnitStat(unitID());
    // Keeps the stats from before the healing, for showResult() to work out the gain. This works
    // because fillRequiredBonesForHeal() has emptied the queue by now, so the preview holds the
    // stored body alone. Stats without an ID are kept under key 0.
    prevStats.clear();
    for (const StatRow& s : preview)
        prevStats[s.StatsID.value_or(0)] = s.value;
}

// ------------------------------------------------------------------ needs

void TAltarOfDarkness::fillRequiredBonesForUpgrade(int /*Upgrades*/) {
    // Serves creation as well as upgrade. In a creation the need and the limit are the full
    // skeleton, such as 8 for kind 3; in an upgrade the need is 0 and max stays 0, which keeps the
    // body column blank.
    for (std::size_t i = 0; i < needs.size(); ++i) {
        needs[i].need = 0;
        if (selectedMode == Create) {
            needs[i].need = skeleton()[i].second;
            needs[i].max = skeleton()[i].second;
            needs[i].present = 0;
        }
        showNeed(static_cast<int>(i));
    }
    fillBoneGrid();
    refreshCaption();
}

// Starts healing afresh for the selected unit: queued bones go back, the allowance becomes the
// number of lost bones, and the limits are read from the body. The loop ends because each
// putBack(0) takes one bone off the queue. putBack() does nothing once the action runs, so this
// must not be called then; onSelectUnit() sees to that.
void TAltarOfDarkness::fillRequiredBonesForHeal(int lostBones) {
    while (!queue.empty())
        putBack(0);
    AvailableBonesView->Clear();
    available.clear();
    // Comes after the put-backs, since each of them raises the allowance by one and would spoil
    // the new value.
    setAvailableBonesQty(lostBones);
    std::map<int, int> present;
    // Counts the body's bones by skeleton kind. An object whose Texture begins with a digit counts
    // under the number at the start of that text, so "53" counts as kind 53; others count under
    // their own ObjectID.
    const SQLResult r = mainRoot::DBConnection.execute(
        "select case when r.Texture glob '[0-9]*' then cast(r.Texture as integer) else o.ObjectID end Kind, "
        "count(*) n from Undead_Composition c join City_Objects o on o.ID = c.CityObjectID "
        "join Ref_Objects r on r.ID = o.ObjectID where c.CityUnitID = @Unit group by Kind",
        Record().set("@Unit", unitID()));
    for (const Record& row : r.rows())
        present[row["Kind"].asInt32()] = row["n"].asInt32();
    // Each upgrade raises the limit of each kind by one: after 2 upgrades, kind 3 may reach 8 + 2
    // = 10 and kind 11 may reach 3. The need set below is shown and drives the colour, but
    // actionEnabled() does not ask for it in healing.
    const int c = altarLevel() > 0 ? units[selectedUnit]["Upgrades"].asInt32() : 0;
    for (std::size_t i = 0; i < needs.size(); ++i) {
        const auto [kind, full] = skeleton()[i];
        needs[i].need = kind == 3 ? 4 : 1;
        needs[i].max = full + c;
        needs[i].present = present[kind];
        showNeed(static_cast<int>(i));
    }
    fillBoneGrid();
    refreshCaption();
}

// Writes one needs row into its grid row. Column 4 shows the stored body against its limit, such
// as "6/10"; picks change the chosen count and leave this pair alone.
void TAltarOfDarkness::showNeed(int row, bool counted) {
    const Need& n = needs[row];
    const auto& cells = selectedBonesView->dataController()[row];
    cells[0]->setValue(objectTitle(n.kind));
    cells[0]->setHorzAlign("left");
    cells[1]->setValue(selectedMode == Create ? Value() : Value(n.need));
    cells[2]->setValue(n.chosen);
    cells[3]->setValue(n.kind);
    // A body is known once an undead is chosen (every kind holds at least one bone then).
    const bool body = selectedMode != Upgrade && n.max > 0;
    cells[4]->setValue(body ? Value(std::to_string(n.present) + "/" + std::to_string(n.max)) : Value());
    cells[5]->setValue(n.max);
    // A pick or a put-back colours the count by its need alone; a row merely shown
    // with nothing chosen against no need stays plain.
    const bool met = n.chosen >= n.need && (counted || n.need > 0 || n.chosen > 0);
    cells[2]->setColor(static_cast<std::int32_t>(met ? mainRoot::style.green : mainRoot::style.mainColor));
    for (auto& c : cells)
        c->repaint();
}

// ------------------------------------------------------------------ the available list

void TAltarOfDarkness::onSelectFilter(int QualityID) {
    if (QualityID == selectedFilter || QualityID < 1 || QualityID > 4) return;
    selectedFilter = QualityID;
    // Moves the "+" mark to the new quality. The queue is left alone, so bones of several
    // qualities can be chosen together.
    for (auto& f : filters)
        f->setCaption(f->UserData["ID"].asInt() == QualityID ? "+" : " ");
    fillBoneGrid();
}

// Rebuilds the available list for the current filter from the stock less the queue. In healing it
// stays empty until a unit is chosen, since the limits are unknown before that.
void TAltarOfDarkness::fillBoneGrid() {
    if (!AvailableBonesView) return;
    if (selectedMode == Heal && selectedUnit < 0) return;
    AvailableBonesView->Clear();
    available.clear();
    const int q = selectedFilter;
    auto it = aBones.find(q);
    if (it == aBones.end()) return;
    for (const BoneStock& b : it->second) {
        auto need = std::find_if(needs.begin(), needs.end(), [&](const Need& n) { return n.kind == b.ObjectID; });
        if (need != needs.end()) {
            // An upgrade hides a kind as soon as one bone of it is queued, in whatever quality.
            // Healing hides the kinds of which the body already holds its full number. Kinds
            // outside the skeleton have no need entry and stay listed.
            if (selectedMode == Upgrade && need->chosen != 0) continue;
            if (selectedMode == Heal && need->max <= need->present) continue;
        }
        int inQueue = 0;
        for (const Queued& qd : queue)
            if (qd.ObjectID == b.ObjectID && qd.QualityID == q) inQueue += qd.count;
        // With 5 in stock and 2 queued the row shows 3. A row that reaches 0 stays in the list,
        // and pick() refuses it. The entry goes in together with its grid row, because pick() uses
        // the clicked row number as index here.
        available.push_back({b.ObjectID, q, b.qty - inQueue});
        const int row = AvailableBonesView->Insert();
        const auto& cells = AvailableBonesView->dataController()[row];
        cells[0]->setValue(objectTitle(b.ObjectID));
        cells[0]->setHorzAlign("left");
        cells[1]->setValue(b.qty - inQueue);
        cells[2]->setValue(b.ObjectID);
        cells[3]->setValue(q);
        setTextColor(*cells[0], b.Color);
        setTextColor(*cells[1], b.Color);
    }
    AvailableBonesView->setSelectIndex(-1);
}

// ------------------------------------------------------------------ picking

void TAltarOfDarkness::setAvailableBonesQty(int value) {
    // Keeps the number even before the counter exists; createCaption() writes it out once the
    // field is made.
    AvailableBonesQty = value;
    if (counter) counter->setText(lang("Titles", "Title69") + ": " + std::to_string(AvailableBonesQty));
}

// Moves one bone from the available list to the queue. The checks come before the first change, so
// a refused click leaves the lists, the counter and the preview as they were.
void TAltarOfDarkness::pick(int row) {
    if (running_ || done_ || row < 0 || row >= static_cast<int>(available.size())) return;
    if (selectedMode == Upgrade && selectedUnit < 0) return;
    Available& a = available[row];
    if (AvailableBonesQty <= 0 || a.count <= 0) return;
    // Never queued: an undead has one core, given by the create action alone.
    if (a.ObjectID == kVitae) return;
    // The need is found by kind alone, so its count covers all qualities together. With 7 in the
    // body, 3 chosen and a limit of 10, a further bone of that kind is refused.
    auto kindNeed = std::find_if(needs.begin(), needs.end(), [&](const Need& n) { return n.kind == a.ObjectID; });
    // Healing gives back what was lost, never more bones of a kind than the body holds.
    if (selectedMode == Heal && kindNeed != needs.end() && kindNeed->present + kindNeed->chosen >= kindNeed->max)
        return;
    a.count -= 1;
    AvailableBonesView->dataController()[row][1]->setValue(a.count);
    // The first pick of a creation opens the preview with a fixed row, stat 7 at value 1, before
    // the bone's own stats are added. A bone with stat 7 adds to this row: 1 + 4 = 5, and taking
    // it back leaves 1, so the row stays.
    if (selectedMode == Create && preview.empty()) {
        preview.push_back({7, 1});
        StatsView->Insert();
        showStatRow(0);
    }
    setAvailableBonesQty(AvailableBonesQty - 1);

    // A repeated pick of the same kind and quality raises the count of its row; another quality of
    // the kind gets a row of its own. saveUnit() turns each entry into one request.
    auto q = std::find_if(queue.begin(), queue.end(),
                          [&](const Queued& x) { return x.ObjectID == a.ObjectID && x.QualityID == a.QualityID; });
    int qrow;
    if (q != queue.end()) {
        q->count += 1;
        qrow = static_cast<int>(q - queue.begin());
        selectedToProcView->setSelectIndex(qrow);
    } else {
        queue.push_back({a.ObjectID, a.QualityID, 1});
        qrow = selectedToProcView->Insert();
    }
    showQueueRow(qrow);
    addStats(a.QualityID, a.ObjectID, +1);

    // Copied because the need is looked up by kind, while `a` points into the available list.
    const int kind = a.ObjectID;
    auto need = std::find_if(needs.begin(), needs.end(), [&](const Need& n) { return n.kind == kind; });
    if (need != needs.end()) {
        need->chosen += 1;
        showNeed(static_cast<int>(need - needs.begin()), true);
    }
    refreshCaption();
    // Must be the last step: the refill clears available, which `a` refers to. It is needed in an
    // upgrade to hide the kind just chosen.
    if (selectedMode == Upgrade) fillBoneGrid();
}

void TAltarOfDarkness::putBack(int row) {
    if (running_ || done_ || row < 0 || row >= static_cast<int>(queue.size())) return;
    // A copy, since the entry may be erased just below while its kind and quality are still
    // needed.
    const Queued q = queue[row];
    if (q.count <= 1) {
        queue.erase(queue.begin() + row);
        // The grid deletes its selected row, so the row is selected first. Vector and grid must
        // lose the same row, or later clicks would hit the wrong bones.
        selectedToProcView->setSelectIndex(row);
        selectedToProcView->deleteSelected();
    } else {
        queue[row].count -= 1;
        showQueueRow(row);
    }
    auto need = std::find_if(needs.begin(), needs.end(), [&](const Need& n) { return n.kind == q.ObjectID; });
    if (need != needs.end()) {
        need->chosen -= 1;
        showNeed(static_cast<int>(need - needs.begin()), true);
    }
    setAvailableBonesQty(AvailableBonesQty + 1);
    // In an upgrade the kind was hidden and has to be listed again, which takes a full refill. In
    // the other modes the row is still there if its quality is on show, so raising its count is
    // enough; for another quality no row matches, and the next filter change counts it from the
    // queue.
    if (selectedMode == Upgrade) {
        fillBoneGrid();
    } else {
        for (std::size_t i = 0; i < available.size(); ++i)
            if (available[i].ObjectID == q.ObjectID && available[i].QualityID == q.QualityID) {
                available[i].count += 1;
                AvailableBonesView->dataController()[i][1]->setValue(available[i].count);
            }
    }
    refreshCaption();
    addStats(q.QualityID, q.ObjectID, -1);
}

// Columns 0 and 1 are what the player sees, in the colour of the bone's quality; 2 and 3 are the
// hidden kind and quality.
void TAltarOfDarkness::showQueueRow(int row) {
    const Queued& q = queue[row];
    const auto& cells = selectedToProcView->dataController()[row];
    cells[0]->setValue(objectTitle(q.ObjectID));
    cells[0]->setHorzAlign("left");
    cells[1]->setValue(q.count);
    cells[2]->setValue(q.ObjectID);
    cells[3]->setValue(q.QualityID);
    setTextColor(*cells[0], qualityColor(q.QualityID));
    setTextColor(*cells[1], qualityColor(q.QualityID));
}

// ------------------------------------------------------------------ the preview

void TAltarOfDarkness::showStatRow(int row) {
    const StatRow& s = preview[row];
    const auto& cells = StatsView->dataController()[row];
    cells[0]->setValue(statTitle(s.StatsID));
    cells[0]->setHorzAlign("left");
    cells[1]->setValue(s.value);
    cells[2]->setValue(Value(s.StatsID));
}

// Adds (sign +1) or takes away (sign -1) the stats of one bone in the preview. A bone with no
// known stats changes nothing.
void TAltarOfDarkness::addStats(int QualityID, int ObjectID, int sign) {
    auto q = ObjectStats.find(QualityID);
    if (q == ObjectStats.end()) return;
    auto o = q->second.find(ObjectID);
    if (o == q->second.end()) return;
    for (const StatEntry& e : o->second) {
        auto row = std::find_if(preview.begin(), preview.end(), [&](const StatRow& s) { return s.StatsID == e.StatsID; });
        if (row == preview.end()) {
            // Taking away a stat that has no row is skipped, which avoids a new row with a value
            // that was not there before.
            if (sign < 0) continue;
            preview.push_back({e.StatsID, e.Quantity});
            StatsView->Insert();
            showStatRow(static_cast<int>(preview.size()) - 1);
            continue;
        }
        // Worked out before the erase, which makes the iterator invalid; the index is still needed
        // to delete the grid row.
        const int index = static_cast<int>(row - preview.begin());
        row->value += sign * e.Quantity;
        // A row is dropped when a removal brings it to exactly 0: 6 less 6 goes, 10 less 6 stays
        // as 4.
        if (row->value == 0 && sign < 0) {
            preview.erase(row);
            StatsView->setSelectIndex(index);
            StatsView->deleteSelected();
        } else {
            showStatRow(index);
        }
    }
    StatsView->setSelectIndex(-1);
}

// Loads the stored stats of an undead into the preview, replacing what was there. It serves both
// the selection of a unit and the final result.
void TAltarOfDarkness::getUnitStat(int ID) {
    preview.clear();
    StatsView->Clear();
    const SQLResult r = mainRoot::DBConnection.execute(
        "select StatsID, sum(Quantity) Quantity from selectUndeadStats where ID = @ID group by StatsID order by StatsID",
        Record().set("@ID", ID));
    for (const Record& row : r.rows()) {
        preview.push_back({row["StatsID"].asInt32(), row["Quantity"].asInt32()});
        StatsView->Insert();
        showStatRow(static_cast<int>(preview.size()) - 1);
    }
    // Bones still in the queue are laid over the stored stats one by one, so the preview agrees
    // with the queue. Callers that want the stored stats alone must empty the queue first.
    for (const Queued& q : queue)
        for (int i = 0; i < q.count; ++i)
            addStats(q.QualityID, q.ObjectID, +1);
    StatsView->setSelectIndex(-1);
}

// ------------------------------------------------------------------ the caption and the action

bool TAltarOfDarkness::actionEnabled() const {
    // Decides both the caption's colour and whether a click counts. A creation needs each kind
    // complete, and as the needs add up to the allowance of 15, this takes exactly 15 bones.
    // Upgrade and healing need a selected unit and at least one queued bone, so healing may be
    // partial.
    if (running_ || done_ || selectedMode < 0 || vitaeMissing) return false;
    if (selectedMode == Create) {
        if (needs.empty()) return false;
        for (const Need& n : needs)
            if (n.chosen < n.need) return false;
        return true;
    }
    if (selectedUnit < 0) return false;
    for (const Queued& q : queue)
        if (q.count > 0) return true;
    return false;
}

void TAltarOfDarkness::createCaption() {
    // Indexed by selectedMode, so the rows must stay in the order of the mode values.
    const char* key[3][2] = {{"Buttons", "Button14"}, {"Titles", "Title13"}, {"Titles", "Title75"}};
    caption = std::make_shared<TextField>();
    caption->setName("caption");
    caption->setSelectable(false);
    caption->setBackground(true);
    caption->setBackgroundColor(mainRoot::style.mainColor);
    TextFormat look = mainRoot::GlobalTextFormat;
    look.align = TextAlign::Center;
    const double w = std::max(0.0, listX_ - tab - backButton.x);
    const double h = 0.1 * sh_;
    GrowText::fit(*caption, lang(key[selectedMode][0], key[selectedMode][1]), look, w, h);
    caption->setWidth(w);
    caption->setHeight(h);
    caption->setX(backButton.x);
    caption->setY(0);
    caption->setUseHandCursor(true);
    // The caption doubles as the action button. The listener stays on while the action is not
    // possible; OnCreate() checks for itself.
    caption->addEventListener(MouseEvent::CLICK, [this](Event&) { OnCreate(); }).detach();
    addChild(caption);

    counter = std::make_shared<TextField>();
    counter->setName("AvailableBones");
    counter->setSelectable(false);
    counter->setDefaultTextFormat(mainRoot::GlobalTextFormat);
    counter->setAutoSize(TextFieldAutoSize::Left);
    counter->setX(caption->x() + tab);
    counter->setY(caption->y() + h + tab);
    addChild(counter);
    // Earlier calls had no field to write to, so the stored allowance is shown from here on.
    setAvailableBonesQty(AvailableBonesQty);
    refreshCaption();
}

void TAltarOfDarkness::refreshCaption() {
    // The fill methods call this before createCaption() has run, and then there is nothing to
    // colour.
    if (!caption) return;
    const std::uint32_t ground = actionEnabled() ? mainRoot::style.green : mainRoot::style.mainColor;
    caption->setBackgroundColor(ground);
    // The text colour is fitted after the ground, as it depends on which of the two colours was
    // chosen.
    Contrast::fit(*caption, ground);
}

// Starts the action on the player's click. Setting running_ makes pick(), putBack(),
// onSelectUnit() and a second click return early, so what is written later is what was confirmed
// here.
void TAltarOfDarkness::OnCreate() {
    if (!actionEnabled()) return;
    running_ = true;
    // The filter buttons go at once instead of sliding, because onSelectFilter() does not look at
    // running_ and would refill the list during the slide.
    for (auto& f : filters)
        removeChild(f);
    filters.clear();
    auto move = [&](const std::shared_ptr<DisplayObject>& o, const char* prop, double to) {
        // A creation has no unitsScroll, so a missing object is passed over and gives no tween.
        if (!o) return std::shared_ptr<Tween>();
        const double from = std::string(prop) == "x" ? o->x() : o->y();
        auto t = Tween::create(o, prop, Easing::Strong::easeInOut, from, to, 0.3);
        t->start();
        tweens_.push_back(t);
        return t;
    };
    move(AvailableBonesView, "x", sw_ + tab);
    move(selectedBonesView, "x", -selectedBonesView->width() - tab);
    move(selectedToProcView, "y", sh_ + tab);
    // The panel stands at x = tab and is backButton.x wide, so this target puts its right edge one
    // tab left of the stage.
    move(unitsScroll, "x", -backButton.x - tab);
    move(caption, "y", -caption->height() - tab);
    move(counter, "y", -caption->height() - counter->height() - tab);
    const double cx = sw_ / 2 - listW_ / 2;
    const double cy = sh_ / 2 - StatsView->height() / 2;
    // Grid and title get the same target, so the title still covers the header when they arrive in
    // the middle.
    move(StatsView, "x", cx);
    move(StatsView, "y", cy);
    move(statsTitle, "x", cx);
    auto last = move(statsTitle, "y", cy);
    // The tweens share one duration, and the end of the one started last marks the end of the
    // slide. Its object is not null: actionEnabled() passes only after the tables were built, and
    // createGrids() makes statsTitle.
    last->addEventListener(TweenEvent::MOTION_FINISH, [this](Event&) { onStartGenerate(); }).detach();
}

void TAltarOfDarkness::onStartGenerate() {
    // Does nothing after free() or after a save, so the choice is not written a second time.
    if (closed_ || done_) return;
    // Saving comes first, because showResult() reads resultUnit to learn whether it worked.
    saveUnit();
    showResult();
}

bool TAltarOfDarkness::saveUnit() {
    // One attempt per screen: done_ is set before the first check, so a failed save is not
    // repeated, and a later call reports how the first one ended.
    if (done_) return resultUnit.has_value();
    done_ = true;
    Map* map = mainRoot::map.get();
    if (!map || !map->actions) return false;
    std::vector<BoneRequest> requests;
    // The number of bones asked for, compared further down with the growth of the body.
    int total = 0;
    for (const Queued& q : queue) {
        if (q.ObjectID == kVitae || q.count <= 0) continue;
        requests.push_back({q.QualityID, q.ObjectID, q.count});
        total += q.count;
    }
    if (requests.empty()) return false;
    SQLConnection& db = mainRoot::DBConnection;
    // The whole operation is one change: a raise is never half written.
    SQLTransaction tx(db);
    // From here to the commit each failure returns with the transaction uncommitted and resultUnit
    // empty.
    if (!tx.ok()) return false;
    int id = unitID();
    if (selectedMode == Create) {
        if (!db.execute("insert into City_Units (UnitID, CityID) values (1, @City)", Record().set("@City", cityID())).ok)
            return false;
        // Read inside the transaction right after the insert; it relies on the new row having the
        // highest ID.
        id = db.scalar("select max(ID) ID from City_Units").asInt32();
    }
    const auto bodyBefore =
        db.scalar("select count(*) from Undead_Composition where CityUnitID = @ID", Record().set("@ID", id)).asInt();
    map->actions->unit_AddNewBonesToUndead(id, requests, selectedMode == Heal);
    const auto bodyAfter =
        db.scalar("select count(*) from Undead_Composition where CityUnitID = @ID", Record().set("@ID", id)).asInt();
    // Every chosen bone must have gone in, or nothing does.
    if (bodyAfter - bodyBefore != total) {
        Log::warning("altar: the chosen bones are no longer all in the storage");
        return false;
    }
    if (selectedMode == Create) {
        // Looked up again, as checkVitae() ran when the screen was set up. The one with the lowest
        // ID joins the body, and clearing its CityID takes it out of the city's storage so that it
        // cannot be used twice.
        const Value vitae = db.scalar("select ID from City_Objects where ObjectID = 12 and CityID = @City order by ID "
                                      "limit 1",
                                      Record().set("@City", cityID()));
        if (vitae.isNull()) return false;
        if (!db.execute("insert into Undead_Composition (CityObjectID, CityUnitID, Expired) values (@Vitae, @ID, null)",
                        Record().set("@Vitae", vitae).set("@ID", id))
                 .ok ||
            !db.execute("update City_Objects set CityID = null where ID = @Vitae", Record().set("@Vitae", vitae)).ok)
            return false;
    } else if (selectedMode == Upgrade) {
        // A unit that was not upgraded before may hold null here, and null + 1 would stay null,
        // hence the coalesce.
        if (!db.execute("update City_Units set Upgrades = coalesce(Upgrades, 0) + 1 where ID = @ID",
                        Record().set("@ID", id))
                 .ok)
            return false;
    }
    if (!tx.commit().ok) return false;
    // Set after a successful commit and nowhere else, so a value here means that the change is
    // stored.
    resultUnit = id;
    return true;
}

void TAltarOfDarkness::showResult() {
    // The queued bones are now part of the stored body. Left in the queue, getUnitStat() would add
    // their stats on top a second time.
    queue.clear();
    selectedToProcView->Clear();
    // After a failed save the preview stays as it was, without the extra column.
    if (!resultUnit) return;
    // The gain column is added before getUnitStat() refills the grid, so that the new rows contain
    // it; as the last column it is reached with back().
    auto extra = StatsView->insertColumn();
    extra->setCaption("");
    extra->setColor(mainRoot::style.secondColor);
    extra->setWidth(StatsView->columns()[1]->width());
    getUnitStat(*resultUnit);
    for (std::size_t i = 0; i < preview.size(); ++i) {
        auto& cell = StatsView->dataController()[i].back();
        cell->setColor(static_cast<std::int32_t>(mainRoot::style.secondColor));
        if (selectedMode != Heal) continue;
        // The same key as in onSelectUnit(), with 0 for a stat without an ID. A stat that went
        // from 10 to 14 shows "+4", a new one of 3 shows "+3", and one that did not rise stays
        // blank.
        const int key = preview[i].StatsID.value_or(0);
        auto before = prevStats.find(key);
        if (before == prevStats.end())
            cell->setValue("+" + std::to_string(preview[i].value));
        else if (preview[i].value > before->second)
            cell->setValue("+" + std::to_string(preview[i].value - before->second));
    }
}

void TAltarOfDarkness::free() {
    // Work under way is written now: the player's choice is kept, and nothing of it
    // runs later against a screen that is gone.
    closed_ = true;
    // Stopping the tweens keeps the end of the slide from calling onStartGenerate(), so the save
    // is made directly below, without showing a result.
    for (auto& t : tweens_)
        t->stop();
    tweens_.clear();
    // A choice that was not confirmed is dropped, and one already tried is not written again.
    if (running_ && !done_) saveUnit();
    setAdVisible(true);
    // Told last, after the save, so that the listener finds the healed state in the database. This
    // applies to a screen opened with mode 1.
    if (mode == 1 && woundedChanged) woundedChanged();
}

} // namespace vaelgrim
