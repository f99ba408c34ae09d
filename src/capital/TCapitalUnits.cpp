/*
 * Runs the capital's army screen: squads on the left, the chosen squad's undead, potions or spells
 * beside them, then the equipment doll, a details panel and the storage. Clicking a squad card
 * goes through selectSquad, which stores selectedSquad and rebuilds the middle panel for
 * activeTab_. Pressing an undead selects it, fills the doll from the storage's item map and may
 * start a drag that unitDropped settles. Changes go to the database or the map's actions, and the
 * cards and the in-memory potion lists are then brought into line. create must be used, since the
 * constructor builds nothing, and free releases the stage listeners and tweens.
 */
#include "capital/TCapitalUnits.h"

#include "capital/ItemButton.h"
#include "capital/SquadCard.h"
#include "capital/TCapitalStorage.h"
#include "capital/TCapitalUnitsEquipment.h"
#include "capital/UndeadCard.h"
#include "kit/Events.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/GridColumn.h"
#include "kit/TScrollPanelEx.h"
#include "kit/TUpDown.h"
#include "kit/asButton.h"
#include "platform/core/Log.h"
#include "platform/core/SQLTransaction.h"
#include "platform/display/Easing.h"
#include "platform/display/Graphics.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/ScrollPane.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"
#include "platform/display/Utf8.h"
#include "shell/LanguageTexts.h"
#include "shell/TAd_1.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"
#include "world/rules/TActions.h"
#include "world/rules/THero.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vaelgrim {

namespace {

SQLConnection& db() {
    return mainRoot::DBConnection;
}

Map* gameMap() {
    return mainRoot::map.get();
}

// Falls back to city 1 when there is no map or no user city, so the queries that take a city
// always get a number.
int cityID() {
    Map* m = gameMap();
    return m && m->userCity ? m->userCity->ID : 1;
}

std::shared_ptr<TextField> textField(const std::string& name, TextAlign align = TextAlign::Left) {
    auto t = std::make_shared<TextField>();
    t->setName(name);
    t->setSelectable(false);
    TextFormat f = mainRoot::GlobalTextFormat;
    f.align = align;
    t->setDefaultTextFormat(f);
    return t;
}

// A one-line title of a fixed width, as high as its text.
std::shared_ptr<TextField> titleLine(const std::string& name, double width, uint32_t background) {
    // The height is measured from a sample "W" before auto-sizing is turned off, so an empty title
    // is already one full line high and setting its text later does not shift what is laid out
    // below it.
    auto t = textField(name, TextAlign::Center);
    t->setText("W");
    const double h = t->textHeight() + 2 * TextField::kGutter;
    t->setText("");
    t->setAutoSize(TextFieldAutoSize::None);
    t->setWidth(width);
    t->setHeight(h);
    t->setBackground(true);
    t->setBackgroundColor(background);
    return t;
}

std::shared_ptr<asButton> skinnedButton(const std::string& name, const std::string& caption, double w,
                                        double h, uint32_t color) {
    auto b = std::make_shared<asButton>();
    // The font size is set before ButtonSkin and the colours after it, so the caller's colour is
    // the one that remains whatever the skin puts there. The focused colour is the same, so focus
    // does not change the button's colour.
    b->setFontSize(mainRoot::GlobalTextFormat.size.value_or(26));
    mainRoot::ButtonSkin(*b);
    b->setName(name);
    b->setCaption(caption);
    b->setWidth(w);
    b->setHeight(h);
    b->setBackgroundColor(color);
    b->setFocusedBackgroundColor(color);
    return b;
}

// The squad list's two parts: the undead without a squad, then the player's squads.
const char* kSquadList =
    "select null ID, null Title, count(*) Qty, null TargetCellID, null CellID, null MiniObjectID, null InWay,"
    " null Goal, null Col, null Row, null TargetCol, null TargetRow, null mmObjectID, sum(Power) Power"
    " from selectUndeadPower where UnitSquadID is null having count(*) > 0"
    " union all "
    "select s.ID ID, s.Title Title,"
    " (select count(*) from selectUndeadPower p join selectUndeadState st on st.CityUnitID = p.ID"
    "   where p.UnitSquadID = s.ID and st.Enabled = 1) Qty,"
    " s.TargetCellID TargetCellID, s.CellID CellID, s.MiniObjectID MiniObjectID, s.InWay InWay, s.Goal Goal,"
    " c.Col Col, c.Row Row, tc.Col TargetCol, tc.Row TargetRow,"
    " mo.MapObjectID mmObjectID,"
    " (select sum(p.Power) from selectUndeadPower p join selectUndeadState st on st.CityUnitID = p.ID"
    "   where p.UnitSquadID = s.ID and st.Enabled = 1) Power"
    " from City_UnitSquads s join Cells c on c.ID = s.CellID"
    " left join Cells tc on tc.ID = s.TargetCellID left join Map_MiniObjects mo on mo.ID = s.MiniObjectID"
    " where s.CityID = @City"
    " order by Title";

} // namespace

// Building is a second step because build passes weak() to the stage and *this to the storage. A
// weak handle taken inside the constructor would be empty, as no shared_ptr owns the object yet.
std::shared_ptr<TCapitalUnits> TCapitalUnits::create(double x1, double y1, double width1) {
    auto screen = std::make_shared<TCapitalUnits>(x1, y1, width1);
    screen->build();
    return screen;
}

TCapitalUnits::TCapitalUnits(double x1, double y1, double width1) : _x(x1), _y(y1), _width(width1) {
    setName("CapitalUnits");
}

TCapitalUnits::~TCapitalUnits() = default;

// Undead without a squad count as standing on this cell, and new squads start on it. Without a
// map, user city or capital it is cell 1.
int TCapitalUnits::capitalCellID() const {
    Map* m = gameMap();
    return m && m->userCity && m->userCity->capital ? m->userCity->capital->ID : 1;
}

// Without a stage or a registered window factory the text goes to the log instead, so callers need
// not test for either. The factory may also return null, and then nothing is shown.
void TCapitalUnits::showInfo(const std::string& description) {
    InfoWindowRecord record;
    record.title = lang("Titles", "Title6");
    record.description = description;
    if (!mainRoot::_stage || !MapScreens::infoWindow) {
        Log::line("info window: " + description);
        return;
    }
    if (auto window = MapScreens::infoWindow(record)) mainRoot::_stage->addChild(window);
}

// ------------------------------------------------------------------ building

void TCapitalUnits::build() {
    // The advertisement stays hidden for as long as the screen is open; free shows it again.
    if (mainRoot::ad) mainRoot::ad->setVisibility(false);
    Stage* st = mainRoot::_stage;
    // Without a stage the layout is worked out for 1280 x 720, so the screen can still be built.
    const double SW = st ? st->stageWidth() : 1280, SH = st ? st->stageHeight() : 720;
    const double m = _x, W = _width;
    const double bw = gameMap() ? gameMap()->borderWidth : 4;
    _butWidth = W / 4;
    _butHeight = 0.1 * SH;

    // The squads column.
    auto caption = titleLine("squadsCaption", W / 4, mainRoot::style.thirdColor);
    caption->setText(lang("Titles", "Title24"));
    caption->setX(m);
    caption->setY(_y + m);
    addChild(caption);
    const double buttonsY = caption->y() + caption->height() + m / 2;
    // The two buttons share one column width with a gap between them. For W = 1200 the column is
    // 300, each button is 144 wide, and Add starts at m + 156, which leaves 12 between them.
    removeButton_ =
        skinnedButton("removeSquad", lang("Buttons", "Button9"), 0.48 * W / 4, _butHeight, 0x990000);
    removeButton_->setX(m);
    removeButton_->setY(buttonsY);
    removeButton_->addEventListener(MouseEvent::CLICK, [this](Event&) { removeSquad(); }).detach();
    addChild(removeButton_);
    addButton_ = skinnedButton("addSquad", lang("Buttons", "Button22"), 0.48 * W / 4, _butHeight, 0x00CC33);
    addButton_->setX(m + W / 4 - addButton_->ownWidth());
    addButton_->setY(buttonsY);
    addButton_->addEventListener(MouseEvent::CLICK, [this](Event&) { addSquad(); }).detach();
    addChild(addButton_);
    // From here on _y is the top of the squad list and no longer the top given to the constructor,
    // so a second build would start lower down.
    _y = buttonsY + _butHeight + m / 2;
    squads = std::make_shared<TScrollPanelEx>();
    squads->setName("squads");
    squads->setX(m);
    squads->setY(_y);
    squads->setSize(W / 4, std::max(_butHeight, SH - m - _y));
    addChild(squads);

    // The squad panel.
    const double px = 2 * m + W / 4, pw = W / 4;
    // Tab buttons are square and centred in thirds of the panel. With pw = 300 and _butHeight = 72
    // the side is 72, a third is 100, and each button stands 14 in from the left of its third.
    const double side = std::min(_butHeight, pw / 3);
    const char* icons[] = {"Squad", "Potion", "Spell"};
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_shared<asButton>();
        mainRoot::ButtonSkin(*b);
        b->setName("sqButton" + std::to_string(i));
        b->setBorderSize(0);
        b->setWidth(side);
        b->setHeight(side);
        b->setX(px + (pw / 3) * i + (pw / 3 - side) / 2);
        b->setY(m);
        if (const auto& pic = mainRoot::Textures.find("Icons", icons[i])) b->setBitmap(pic);
        b->addEventListener(MouseEvent::CLICK, [this, i](Event&) { selectTab(i); }).detach();
        tabButtons_[i] = addChild(b);
    }
    // The highlight is 2 * m high, but the opaque panel title, added after it, starts m below its
    // top. Only the upper half shows, as a strip between the tab button and the title. It stays
    // hidden until a tab is shown.
    selectedHighlight = std::make_shared<Sprite>();
    selectedHighlight->setName("selectedHighlight");
    selectedHighlight->graphics().beginFill(mainRoot::style.thirdColor);
    selectedHighlight->graphics().drawRect(0, 0, side, 2 * m);
    selectedHighlight->graphics().endFill();
    selectedHighlight->setVisible(false);
    selectedHighlight->setY(m + side);
    addChild(selectedHighlight);
    panelTitle = titleLine("panelTitle", pw, mainRoot::style.mainColor);
    panelTitle->setX(px);
    panelTitle->setY(m + side + m);
    addChild(panelTitle);
    const double paneY = panelTitle->y() + panelTitle->height();
    // The pane ends where the two scroll buttons need room. With SH = 720, _butHeight = 72 and bw
    // = 4 it reaches down to 636, the buttons run from 640 to 712, and 8 remain below. On a low
    // screen the pane still keeps one button's height.
    const double paneH = std::max(_butHeight, SH - (_butHeight + 3 * bw) - paneY);
    auto paneBack = std::make_shared<Sprite>();
    paneBack->setName("unitsBack");
    paneBack->graphics().lineStyle(1, mainRoot::style.mainColor);
    paneBack->graphics().beginFill(mainRoot::style.secondColor, 0.8);
    paneBack->graphics().drawRect(0, 0, pw, paneH);
    paneBack->graphics().endFill();
    paneBack->setX(px);
    paneBack->setY(paneY);
    addChild(paneBack);
    unitsScroll = std::make_shared<ScrollPane>();
    unitsScroll->setName("unitsScroll");
    // Both scroll policies are off because scrollPanel moves the units sprite itself; the two
    // buttons made below are what drive it.
    unitsScroll->setHorizontalScrollPolicy(ScrollPane::ScrollPolicy::Off);
    unitsScroll->setVerticalScrollPolicy(ScrollPane::ScrollPolicy::Off);
    unitsScroll->setSize(pw, paneH);
    unitsScroll->setX(px);
    unitsScroll->setY(paneY);
    units = std::make_shared<Sprite>();
    units->setName("units");
    unitsScroll->setSource(units);
    addChild(unitsScroll);
    for (int i = 0; i < 2; ++i) {
        auto b = std::make_shared<asButton>();
        mainRoot::ButtonSkin(*b);
        b->setName(i == 0 ? "unitsDown" : "unitsUp");
        b->setWidth(pw / 2);
        b->setHeight(_butHeight);
        b->setX(px + i * pw / 2);
        b->setY(paneY + paneH + bw);
        if (const auto& pic = mainRoot::Textures.find("Icons", i == 0 ? "Down" : "Up")) b->setBitmap(pic);
        b->addEventListener(MouseEvent::CLICK, [this, i](Event&) { scrollPanel(i == 0); }).detach();
        addChild(b);
    }

    // Potions must be read before the cards are made, because addSquadCard takes each squad's
    // PotionsQty from the potions lists.
    readPotions();
    fillSquads();

    // The doll, the details panel and the storage.
    const double dollX = px + pw + m;
    const double dollW = (W - dollX - m) / 2, dollH = 0.5 * SH - m;
    uEquipment = std::make_shared<TCapitalUnitsEquipment>(dollW, dollH);
    uEquipment->setName("uEquipment");
    uEquipment->setX(dollX);
    uEquipment->setY(SH / 2);
    addChild(uEquipment);

    const double detailsX = dollX + dollW + m;
    StatsView = std::make_shared<Grid>();
    StatsView->setName("StatsView");
    StatsView->setCellColor(mainRoot::style.mainColor);
    StatsView->setCellSelectedBackgroundColor(mainRoot::style.mainColor);
    auto cellFont = std::make_shared<TextFormat>(mainRoot::GlobalTextFormat);
    cellFont->color = 0xFFFFFF;
    StatsView->setCellFont(cellFont);
    StatsView->setColumnHeight(40 * mainRoot::gScale);
    StatsView->setCellHeight(35 * mainRoot::gScale);
    StatsView->setShowHorzScrollBar(false);
    StatsView->setShowVertScrollBar(false);
    const double quarter = SW / 4;
    // Title and value share a quarter of the stage width: for SW = 1280 that is 256 and 64. The
    // third column, given as 0, is hidden.
    for (double part : {0.8, 0.2, 0.0}) {
        auto column = StatsView->insertColumn();
        column->setCaption("");
        if (part > 0)
            column->setWidth(part * quarter);
        else
            column->setVisible(false);
    }
    // The details grid is for reading only, so neither it nor its children take the mouse.
    StatsView->setMouseEnabled(false);
    StatsView->setMouseChildren(false);
    StatsView->setX(detailsX);
    StatsView->setY(SH / 2);
    StatsView->setHeight(0);
    addChild(StatsView);
    // The title has the position, width and column-header height of StatsView and is added after
    // it, so it covers the grid's captionless header and the rows appear directly below it.
    statsTitle = titleLine("statsTitle", StatsView->width(), mainRoot::style.secondColor);
    statsTitle->setAutoSize(TextFieldAutoSize::None);
    statsTitle->setHeight(StatsView->columnHeight());
    statsTitle->setText(lang("Titles", "Title37"));
    statsTitle->setX(detailsX);
    statsTitle->setY(SH / 2);
    addChild(statsTitle);
    objectDescription = textField("objectDescription");
    objectDescription->setMultiline(true);
    objectDescription->setWordWrap(true);
    objectDescription->setAutoSize(TextFieldAutoSize::Left);
    objectDescription->setWidth(std::max(10.0, SW - (dollX + dollW) - 2 * m));
    objectDescription->setX(detailsX);
    objectDescription->setY(statsTitle->y() + statsTitle->height());
    objectDescription->setVisible(false);
    addChild(objectDescription);

    // The storage takes the space above the doll, up to the right margin. init comes after
    // addChild because it expects the panel to be a child of its owner already.
    storage = std::make_shared<TCapitalStorage>(*this, SW - m - dollX, uEquipment->y() - 2 * m);
    storage->setX(dollX);
    storage->setY(m);
    addChild(storage);
    storage->init();

    // This stage-wide click listener is what ends a rename when the player clicks elsewhere. The
    // handle is kept so that free can cancel it.
    if (st)
        stageClick_ = st->addEventListener(MouseEvent::CLICK, weak(), [this](Event& e) { onStageClick(e); });
    addEventListener(Event::ADDED_TO_STAGE, [](Event&) {
        if (gameMap()) gameMap()->checkHelp(4, false);
    }).detach();
}

// Keeps running tweens reachable so that free can stop them. Tweens that no longer play are
// dropped first, so the list does not grow with each animation. Start a tween before passing it
// in: one that is not playing would be thrown out by the next call.
void TCapitalUnits::keep(const std::shared_ptr<Tween>& tween) {
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->isPlaying(); });
    tweens_.push_back(tween);
}

// Stops whatever could still call back into the screen: the stage listeners first, then the
// tweens. A rename still open is dropped without being stored, since editSquad is reset directly
// and endRename is not run.
void TCapitalUnits::free() {
    stageClick_.cancel();
    unitDrop_.cancel();
    editSquad.reset();
    for (auto& t : tweens_)
        t->stop();
    tweens_.clear();
    if (mainRoot::ad) mainRoot::ad->setVisibility(true);
}

// ------------------------------------------------------------------ squad list

std::vector<std::shared_ptr<SquadCard>> TCapitalUnits::squadCards() const {
    // The cards come back in the order of the panel's items, which placeSquadCards uses as the
    // display order. Items that are not squad cards are skipped.
    std::vector<std::shared_ptr<SquadCard>> out;
    for (int i = 0; i < squads->totalItems(); ++i)
        if (auto c = std::dynamic_pointer_cast<SquadCard>(squads->items(i))) out.push_back(c);
    return out;
}

// Finds the card that stands for the undead without a squad. It is null when the list has none,
// and removeSquad then creates it.
std::shared_ptr<SquadCard> TCapitalUnits::pseudoCard() const {
    for (auto& c : squadCards())
        if (c->data.pseudo()) return c;
    return nullptr;
}

std::shared_ptr<SquadCard> TCapitalUnits::addSquadCard(SquadCardData data) {
    const double bw = gameMap() ? gameMap()->borderWidth : 4;
    auto card = std::make_shared<SquadCard>(std::move(data), _butWidth, _butHeight, bw);
    // The new card goes to the end: its index is the number of items before it is added. With
    // cards 72 high and a border of 4, the third card gets y = 2 * 76 = 152.
    const int index = squads->totalItems();
    card->setName("Card" + std::to_string(index));
    card->setY(index * (card->height() + bw));
    if (card->data.ID) {
        auto it = potions.Squad.find(*card->data.ID);
        card->data.PotionsQty = it == potions.Squad.end() ? 0 : static_cast<int>(it->second.size());
    }
    // The listener belongs to the card, so a shared_ptr captured here would make the card own
    // itself and never be freed. The other card and stepper listeners take a weak pointer for the
    // same reason.
    std::weak_ptr<SquadCard> weak = card;
    card->addEventListener(MouseEvent::CLICK,
                           [this, weak](Event&) {
                               if (auto c = weak.lock()) onSquadClick(c);
                           })
        .detach();
    squads->addObject(card);
    return card;
}

void TCapitalUnits::fillSquads() {
    // Qty and Power mean different things in the two halves of the query. The row without a squad
    // counts all its undead and disappears when there are none, while a real squad counts only
    // undead whose state is enabled. recount must keep the same split. On failure the list stays
    // empty and only the log tells.
    const SQLResult r = db().execute(kSquadList, {{"@City", cityID()}});
    if (!r.ok) {
        Log::error("army: the squad list was not read");
        return;
    }
    for (const Record& row : r.rows()) {
        SquadCardData d;
        // A null ID marks the row of the undead without a squad, so the optional has to be kept
        // empty rather than turned into 0.
        d.ID = row["ID"].asOptInt32();
        if (!row["Title"].isNull()) d.Title = row["Title"].asString();
        d.Qty = row["Qty"].asInt32();
        d.TargetCellID = row["TargetCellID"].asOptInt32();
        d.CellID = row["CellID"].asOptInt32();
        d.MiniObjectID = row["MiniObjectID"].asOptInt32();
        d.InWay = row["InWay"].asOptInt32();
        d.Goal = row["Goal"].asOptInt32();
        d.Col = row["Col"].asOptInt32();
        d.Row = row["Row"].asOptInt32();
        d.TargetCol = row["TargetCol"].asOptInt32();
        d.TargetRow = row["TargetRow"].asOptInt32();
        d.mmObjectID = row["mmObjectID"].asOptInt32();
        if (!row["Power"].isNull()) d.Power = row["Power"].asDouble();
        addSquadCard(std::move(d));
    }
}

void TCapitalUnits::recount(SquadCard& card) {
    // Reads one card's figures again by the rules of the squad list. It dereferences ID whenever
    // the card is not the pseudo one, so a real squad's card must carry its ID.
    SQLResult r =
        card.data.pseudo()
            ? db().execute(
                  "select count(*) Qty, sum(Power) Power from selectUndeadPower where UnitSquadID is null")
            : db().execute("select count(*) Qty, sum(p.Power) Power from selectUndeadPower p"
                           " join selectUndeadState st on st.CityUnitID = p.ID"
                           " where p.UnitSquadID = @Squad and st.Enabled = 1",
                           {{"@Squad", *card.data.ID}});
    if (!r.ok || !r.data || r.data->empty()) return;
    const Record& row = r.data->front();
    card.data.Qty = row["Qty"].asInt32();
    // A sum over no undead is null. Power is then left unset, which is different from a power of
    // 0.
    if (row["Power"].isNull())
        card.data.Power.reset();
    else
        card.data.Power = row["Power"].asDouble();
    card.redrawLabels();
}

void TCapitalUnits::placeSquadCards(bool animate) {
    const double bw = gameMap() ? gameMap()->borderWidth : 4;
    // Closes the gaps after a card was removed: names and positions are given anew from 0. With
    // animation only cards that have to move get a tween, so cards above the removed one stay as
    // they are.
    int index = 0;
    for (auto& card : squadCards()) {
        card->setName("Card" + std::to_string(index));
        const double y = index * (card->height() + bw);
        if (animate && card->y() != y) {
            auto t = Tween::create(card, "y", Easing::Strong::easeInOut, card->y(), y, 0.6);
            t->start();
            keep(t);
        } else {
            card->setY(y);
        }
        ++index;
    }
}

void TCapitalUnits::onSquadClick(const std::shared_ptr<SquadCard>& card) {
    if (!squads->clickEnabled()) return;
    // Clicking a squad drops the chosen undead and empties and disables the doll, so the doll does
    // not go on showing an undead of another squad. This happens for a rename too.
    if (uEquipment) uEquipment->clear();
    if (selectedUnit) selectedUnit->setSelected(false);
    selectedUnit.reset();
    if (uEquipment) uEquipment->enabled = false;
    // A second click on the squad already selected renames it. The undead without a squad have no
    // title row to change, so their card is simply selected again.
    if (card == selectedSquad && !card->data.pseudo()) {
        startRename(card);
        return;
    }
    selectSquad(card);
}

void TCapitalUnits::selectSquad(const std::shared_ptr<SquadCard>& card) {
    // Also called for the squad already selected, as unitDropped does, to rebuild the panel from
    // fresh rows. selectedSquad must be set before showSquadState and buildTab, since both read
    // it. The open tab is kept from squad to squad.
    clearPanel();
    if (selectedSquad && selectedSquad != card) selectedSquad->setSelected(false);
    card->setSelected(true);
    selectedSquad = card;
    showSquadState();
    Log::line("selected squad " + card->title() + " - " +
              (card->data.ID ? std::to_string(*card->data.ID) : std::string()));
    // activeTab_ is negative until the first selection, which therefore opens the undead tab. The
    // highlight is placed at once here, whereas selectTab slides it.
    if (activeTab_ < 0 || (activeTab_ == 1 && card->data.pseudo())) {
        // The undead without a squad carry no potions: they show their undead instead.
        activeTab_ = 0;
        selectedSquadAction = tabButtons_[0];
        selectedHighlight->setVisible(true);
        selectedHighlight->setX(tabButtons_[0]->x());
        panelTitle->setText(lang("Titles", "Title31"));
    }
    buildTab();
}

void TCapitalUnits::showSquadState() {
    if (!selectedSquad) return;
    // The grid is emptied and collapsed to height 0 because the description text takes the same
    // place below the title.
    StatsView->Clear();
    StatsView->setHeight(0);
    objectDescription->setVisible(true);
    // getObjectInfo centres this same field, so the alignment is put back to the left. It is done
    // before setText because a default format applies to text set afterwards.
    TextFormat f = objectDescription->defaultTextFormat();
    f.align = TextAlign::Left;
    objectDescription->setDefaultTextFormat(f);
    const SquadCardData& d = selectedSquad->data;
    if (d.pseudo()) {
        statsTitle->setText(lang("Titles", "Title25"));
        objectDescription->setText(lang("Messages", "Message18"));
        return;
    }
    statsTitle->setText(lang("Titles", "Title31") + " " + selectedSquad->title());
    const std::string col = std::to_string(d.Col.value_or(0)), row = std::to_string(d.Row.value_or(0));
    const std::string mapObject =
        d.mmObjectID ? lang("MapObjects", "ID" + std::to_string(*d.mmObjectID), "Title") : std::string();
    std::string text;
    // The order of the tests decides the text: travelling wins over the goal, no goal means
    // standing on a cell, and goals 0 and 1 have texts of their own. Any other goal leaves the
    // text empty, and the field is then hidden.
    if (d.InWay) {
        text = LanguageTexts::fill(lang("Messages", "Message12"), {{"%Days", std::to_string(*d.InWay)},
                                                                   {"%MapObjectName", mapObject},
                                                                   {"%Col", std::to_string(d.TargetCol.value_or(0))},
                                                                   {"%Row", std::to_string(d.TargetRow.value_or(0))}});
    } else if (!d.Goal) {
        text = LanguageTexts::fill(lang("Messages", "Message19"), {{"%Col", col}, {"%Row", row}});
        // CellID is optional, and an empty one never equals the capital's cell, so the extra line
        // needs a known cell.
        if (d.CellID == capitalCellID()) text += "\n" + lang("Titles", "Title109");
    } else if (*d.Goal == 0) {
        text = LanguageTexts::fill(lang("Messages", "Message13"), {{"%Col", col}, {"%Row", row}});
    } else if (*d.Goal == 1) {
        text = LanguageTexts::fill(lang("Messages", "Message14"),
                                   {{"%Col", col}, {"%Row", row}, {"%MapObjectName", mapObject}});
    }
    objectDescription->setText(text);
    objectDescription->setVisible(!text.empty());
}

void TCapitalUnits::clearPanel() {
    // Resetting y undoes any scrolling, or the next tab would open partly out of view. stepperData
    // is keyed by stepper address, so it has to be cleared together with the steppers; a stale
    // address could match a new one.
    units->removeChildren();
    units->setY(0);
    potionSteppers.clear();
    stepperData.clear();
}

void TCapitalUnits::selectTab(int index) {
    // Nothing happens without a squad, on the tab already open, or on the potions tab for the
    // undead without a squad, who cannot carry any.
    if (!selectedSquad || index == activeTab_) return;
    if (index == 1 && selectedSquad->data.pseudo()) return;
    activeTab_ = index;
    selectedSquadAction = tabButtons_[index];
    clearPanel();
    buildTab();
    // The undead tab brings the squad's state text back to the details panel, which may be showing
    // an item or an undead by then.
    if (index == 0) showSquadState();
    selectedHighlight->setVisible(true);
    // The slide starts from where the highlight is now, so a click during an earlier slide goes on
    // from there without a jump back.
    auto t = Tween::create(selectedHighlight, "x", Easing::Strong::easeInOut, selectedHighlight->x(),
                           tabButtons_[index]->x(), 0.6);
    t->start();
    keep(t);
    const char* titles[] = {"Title31", "Title91", "Title92"};
    panelTitle->setText(lang("Titles", titles[index]));
}

void TCapitalUnits::buildTab() {
    if (!selectedSquad) return;
    switch (activeTab_) {
    case 0:
        fillUnits();
        break;
    case 1:
        fillPotions();
        break;
    case 2:
        fillSpell();
        break;
    default:
        break;
    }
}

void TCapitalUnits::scrollPanel(bool down) {
    // Each click moves the content by half a button height. Down stops once the bottom edge is in
    // view, so it can pass the end by less than one step: with a pane of 400, content of 500 and a
    // step of 36, y goes -36, -72, -108 and then stays. Up is cut off at 0.
    const double step = _butHeight / 2;
    const double contentH = units->height();
    if (down) {
        if (contentH <= unitsScroll->height() || units->y() + contentH <= unitsScroll->height()) return;
        units->setY(units->y() - step);
    } else {
        if (units->y() >= 0) return;
        units->setY(std::min(0.0, units->y() + step));
    }
}

// ------------------------------------------------------------------ adding, removing, renaming

void TCapitalUnits::addSquad() {
    Map* m = gameMap();
    if (!m || !m->actions) return;
    const int cell = capitalCellID();
    // squad_Add returns 0 when no squad was made, and then no card may appear. Otherwise the card
    // is filled from values known here instead of reading the list again. The new squad is not
    // selected.
    const std::int64_t id = m->actions->squad_Add(std::nullopt, cityID(), cell);
    if (id == 0) return;
    SquadCardData d;
    d.ID = static_cast<int>(id);
    d.Title = lang("Titles", "Title27");
    d.Power = 0;
    d.CellID = cell;
    if (m->userCity && m->userCity->capital) {
        d.Col = m->userCity->capital->col;
        d.Row = m->userCity->capital->row;
    }
    addSquadCard(std::move(d));
    m->checkHelp(6);
}

void TCapitalUnits::removeSquad() {
    Map* m = gameMap();
    if (!m || !m->actions || !selectedSquad || selectedSquad->data.pseudo()) return;
    auto card = selectedSquad;
    const int id = *card->data.ID;
    // An open rename is finished while the squad still exists, since endRename writes the title to
    // the squad and would otherwise keep hold of a removed card.
    if (editSquad == card) endRename();
    // This must be asked before squad_Remove, which takes the items off the squad; afterwards the
    // count would say nothing. Potions, loot group 6, are left out because they are handled below
    // through the potions lists.
    const bool carried =
        db().scalar("select count(*) from City_Objects o join Ref_Objects r on r.ID = o.ObjectID"
                    " where o.UnitSquadID = @Squad and r.LootGroupID <> 6",
                    {{"@Squad", id}})
            .asInt() > 0;
    // The action also hands what the squad carries to the storage and ends its spells.
    m->actions->squad_Remove(id);
    // The squad's row is looked up again to learn whether the removal worked. If it is still
    // there, the card and the potions stay untouched.
    if (db().scalar("select count(*) from City_UnitSquads where ID = @Squad", {{"@Squad", id}}).asInt() > 0) {
        Log::error("{}", "army: squad " + std::to_string(id) + " was not removed");
        return;
    }
    auto carriedPotions = potions.Squad.find(id);
    if (carriedPotions != potions.Squad.end()) {
        // Mirrors in memory what the action did to the squad's potions, so that the next potions
        // tab offers them from the store without another read.
        for (Potion p : carriedPotions->second) {
            p.CityID = cityID();
            p.UnitSquadID.reset();
            potions.City.push_back(p);
        }
        potions.Squad.erase(carriedPotions);
    }
    squads->content()->removeChild(card.get());
    // The card's Qty leaves out undead that are not enabled, so a squad with only such undead
    // shows 0. The second test asks the table for undead without a squad and catches that case.
    const bool hadUndead =
        card->data.Qty > 0 ||
        db().scalar("select count(*) from selectUndeadPower where UnitSquadID is null").asInt() > 0;
    // The remaining cards are put in place before a pseudo card is added, because addSquadCard
    // works out its position from the number of cards left.
    placeSquadCards(true);
    if (hadUndead) {
        auto pseudo = pseudoCard();
        if (!pseudo) {
            SquadCardData d;
            pseudo = addSquadCard(std::move(d));
        }
        recount(*pseudo);
    }
    selectedSquad.reset();
    if (selectedUnit) selectedUnit->setSelected(false);
    selectedUnit.reset();
    uEquipment->clear();
    uEquipment->enabled = false;
    clearPanel();
    if (carried) {
        // init shows page 0 again, so the page the player had open is remembered first and
        // restored after the reload. This is needed only when the squad carried something that
        // went to the storage.
        const int page = storage->shownPage();
        storage->init();
        storage->showPage(page);
    }
}

void TCapitalUnits::startRename(const std::shared_ptr<SquadCard>& card) {
    // Turns the card's caption into an input field. The card's children must take the mouse
    // meanwhile, so that clicks reach the caption; endRename reverses each of these settings.
    editSquad = card;
    card->setMouseChildren(true);
    card->caption->setType(TextFieldType::Input);
    card->caption->setSelectable(true);
    card->caption->setBackground(true);
    card->caption->setBackgroundColor(mainRoot::style.secondColor);
    if (Stage* st = stage()) st->setFocus(card->caption);
    card->caption->selectAll();
}

void TCapitalUnits::endRename() {
    auto card = editSquad;
    // editSquad is cleared before anything else, so if taking the focus away led back here, the
    // second call would find no card and return.
    editSquad.reset();
    if (!card) return;
    const std::string typed = card->caption->text();
    card->caption->setType(TextFieldType::Dynamic);
    card->caption->setBackground(false);
    card->caption->setSelection(0, 0);
    card->caption->setSelectable(false);
    card->setMouseChildren(false);
    if (Stage* st = stage(); st && st->focus() == card->caption.get()) st->setFocus(nullptr);
    Map* m = gameMap();
    if (!m || !m->actions || !card->data.ID) return;
    m->actions->squad_Rename(*card->data.ID, typed);
    // The title is read back because the action may store something other than what was typed. If
    // no title is found, the typed text is cut by the same rule as the actions use.
    const Value stored =
        db().scalar("select Title from City_UnitSquads where ID = @Squad", {{"@Squad", *card->data.ID}});
    card->data.Title = stored.isNull() ? TActions::cutTitle(typed) : stored.asString();
    card->caption->setText(*card->data.Title);
}

void TCapitalUnits::onStageClick(Event& e) {
    if (!editSquad) return;
    auto* target = dynamic_cast<DisplayObject*>(e.target());
    // The click that starts a rename goes on to the stage after the card has handled it. Its
    // target lies inside the edited card, so the rename stays open and the text is selected again.
    // A click anywhere else stores the title.
    if (target && editSquad->contains(target)) {
        editSquad->caption->selectAll();
        return;
    }
    endRename();
}

// ------------------------------------------------------------------ the undead tab

void TCapitalUnits::fillUnits() {
    const SquadCardData& s = selectedSquad->data;
    Map* m = gameMap();
    // The day is used only for ExpiredAVG, where each bone's age is held between 0 and 100 before
    // averaging. On day 30, parts with Expired 10 and 25 give 20 and 5, average 12.5, which is
    // rounded to 13. Parts without an Expired value do not count.
    const int day = m && m->mainPanels ? m->mainPanels->Day : 0;
    std::string sql =
        "select p.ID ID, p.UnitID UnitID, p.UnitSquadID UnitSquadID, p.ReadyAfter ReadyAfter, p.Power Power,"
        " sq.Goal Goal, sq.CellID CellID, c.Col Col, c.Row Row, st.LostBones LostBones, st.Enabled Enabled,"
        " (select avg(max(0, min(100, @Day - uc.Expired))) from Undead_Composition uc"
        "   where uc.CityUnitID = p.ID and uc.Expired is not null) ExpiredAVG"
        " from selectUndeadPower p"
        " left join City_UnitSquads sq on sq.ID = p.UnitSquadID"
        " left join Cells c on c.ID = sq.CellID"
        " left join selectUndeadState st on st.CityUnitID = p.ID";
    Record params{{"@Day", day}};
    if (s.ID) {
        sql += " where p.UnitSquadID = @Squad";
        params.set("@Squad", *s.ID);
    } else {
        sql += " where p.UnitSquadID is null";
    }
    sql += " order by p.Power desc";
    const SQLResult r = db().execute(sql, params);
    if (!r.ok) return;
    const double bw = m ? m->borderWidth : 4;
    const auto capital = m && m->userCity ? m->userCity->capital : nullptr;
    int index = 0;
    for (const Record& row : r.rows()) {
        UndeadCardData d;
        d.ID = row["ID"].asInt32();
        d.UnitID = row["UnitID"].asInt32();
        d.UnitSquadID = row["UnitSquadID"].asOptInt32();
        d.ReadyAfter = row["ReadyAfter"].asOptInt32();
        d.Power = row["Power"].asDouble();
        d.Goal = row["Goal"].asOptInt32();
        d.LostBones = row["LostBones"].asInt32();
        d.Enabled = row["Enabled"].asInt32();
        if (!row["ExpiredAVG"].isNull())
            d.ExpiredAVG = static_cast<int>(std::lround(row["ExpiredAVG"].asDouble()));
        // The squad joins give no cell for undead without a squad, so they are placed on the
        // capital's cell. unitDropped compares these cells to decide whether a move is allowed.
        if (d.UnitSquadID) {
            d.CellID = row["CellID"].asInt32();
            d.Col = row["Col"].asInt32();
            d.Row = row["Row"].asInt32();
        } else {
            d.CellID = capitalCellID();
            d.Col = capital ? capital->col : 0;
            d.Row = capital ? capital->row : 0;
        }
        d.Index = index;
        // The position is kept in the card's data as well, because unitHome returns the card to it
        // after a drag that came to nothing. With _butHeight = 72 the cards start at y = 3, 80 and
        // 157.
        d.X = bw / 2;
        d.Y = 3 + (_butHeight + 5) * index;
        auto card = std::make_shared<UndeadCard>(d, _butWidth - bw, _butHeight, bw);
        card->setX(d.X);
        card->setY(d.Y);
        // Every rebuild makes new cards, so the selection is matched by undead ID and selectedUnit
        // is moved to the new card; the old one is no longer in the panel.
        if (selectedUnit && selectedUnit->data.ID == d.ID) {
            // The moved undead stays selected under its new squad.
            card->setSelected(true);
            selectedUnit = card;
        }
        std::weak_ptr<UndeadCard> weak = card;
        // The press is used, not the click, because a drag has to begin while the button is still
        // down.
        card->addEventListener(MouseEvent::MOUSE_DOWN,
                               [this, weak](Event&) {
                                   if (auto c = weak.lock()) unitPressed(c);
                               })
            .detach();
        units->addChild(card);
        ++index;
    }
}

void TCapitalUnits::selectUnit(const std::shared_ptr<UndeadCard>& card, bool again) {
    // Pressing the undead already selected does not reload its stats and doll unless again is set,
    // which forces a refresh after its data changed.
    if (!card || (card == selectedUnit && !again)) return;
    if (selectedUnit && selectedUnit != card) selectedUnit->setSelected(false);
    card->setSelected(true);
    selectedUnit = card;
    uEquipment->enabled = true;
    getUnitStat();
    fillDoll();
}

void TCapitalUnits::fillDoll() {
    // The doll is emptied first, so an undead without items, or no selection, leaves it bare. The
    // items come from the storage's map by undead ID, so they are as current as that map.
    uEquipment->clear();
    if (!selectedUnit) return;
    auto it = storage->units.find(selectedUnit->data.ID);
    if (it == storage->units.end()) return;
    for (auto& [id, item] : it->second) {
        // Items held but not equipped are passed over, as are those whose type has no slot on the
        // doll. An item without a type is looked up as type 0.
        if (!item->Equipped) continue;
        const EquipmentSlot* slot = uEquipment->slotForType(item->EquipmentTypeID.value_or(0));
        if (!slot) continue;
        auto b = storage->addObject(item);
        // addObject leaves an item's home to its caller. Here it is the slot itself, at its
        // origin, so X, Y and parent have to agree with where the button is added.
        item->X = 0;
        item->Y = 0;
        item->parent = slot->Sprite;
        slot->Sprite->addChild(b);
    }
}

void TCapitalUnits::statsRows(const std::vector<std::pair<std::string, std::string>>& rows) {
    StatsView->Clear();
    for (const auto& [title, value] : rows) {
        const int i = StatsView->Insert();
        StatsView->dataController()[i][0]->setValue(title);
        StatsView->dataController()[i][1]->setValue(value);
    }
    StatsView->setSelectIndex(-1);
    // There is a gap only between rows: three rows of 35 with a tab of 2 need 105 + 4 = 109. The
    // max keeps an empty list at 0 instead of minus one gap.
    const double n = static_cast<double>(rows.size());
    StatsView->setHeight(n * StatsView->cellHeight() + StatsView->tab() * std::max(0.0, n - 1));
}

void TCapitalUnits::getUnitStat() {
    if (!selectedUnit) return;
    // The stats use the same area as the description text, so the text is hidden first. A failed
    // read shows as an empty grid.
    statsTitle->setText(lang("Titles", "Title37"));
    objectDescription->setVisible(false);
    std::vector<std::pair<std::string, std::string>> rows;
    const SQLResult r = db().execute("select StatsID, Quantity from selectUndeadStats where ID = @ID",
                                     {{"@ID", selectedUnit->data.ID}});
    for (const Record& row : r.rows())
        rows.emplace_back(lang("Stats", "ID" + row["StatsID"].asString(), "Title"),
                          row["Quantity"].asString());
    statsRows(rows);
}

void TCapitalUnits::getObjectInfo(const StorageItem& item) {
    const Value group = db().scalar("select r.LootGroupID LootGroupID from City_Objects o join Ref_Objects r "
                                    "on r.ID = o.ObjectID where o.ID = @ID",
                                    {{"@ID", item.ID}});
    // Items of loot group 1 are described in words, with their own name as the title. The empty
    // statsRows call removes rows left from an earlier selection, which would otherwise lie under
    // the text.
    if (group.asInt() == 1) {
        objectDescription->setVisible(true);
        TextFormat f = objectDescription->defaultTextFormat();
        f.align = TextAlign::Center;
        objectDescription->setDefaultTextFormat(f);
        objectDescription->setText(lang("Objects", "ID" + std::to_string(item.ObjectID), "Description"));
        statsTitle->setText(lang("Objects", "ID" + std::to_string(item.ObjectID), "Title"));
        statsRows({});
        return;
    }
    objectDescription->setVisible(false);
    statsTitle->setText(lang("Titles", "Title37"));
    std::vector<std::pair<std::string, std::string>> rows;
    // The quantities are summed per stat, so a stat listed twice in the item's group, say 3 and 4,
    // makes one row of 7.
    const SQLResult r = db().execute("select l.StatsID StatsID, sum(l.Quantity) Quantity from City_Objects o"
                                     " join Ref_StatsGroupList l on l.StatsGroupID = o.StatsGroupID"
                                     " where o.ID = @ID group by l.StatsID order by l.StatsID",
                                     {{"@ID", item.ID}});
    for (const Record& row : r.rows())
        rows.emplace_back(lang("Stats", "ID" + row["StatsID"].asString(), "Title"),
                          row["Quantity"].asString());
    statsRows(rows);
}

void TCapitalUnits::infoPanel(bool show) {
    // Showing twice keeps the one panel and hiding twice does no harm, so callers need not track
    // its state.
    if (!show) {
        if (objectInfoPanel) removeChild(objectInfoPanel.get());
        objectInfoPanel.reset();
        return;
    }
    if (objectInfoPanel) return;
    auto zone = textField("ObjectInfo", TextAlign::Center);
    TextFormat f = zone->defaultTextFormat();
    f.color = 0x000000;
    double size = mainRoot::GlobalTextFormat.size.value_or(26);
    zone->setAutoSize(TextFieldAutoSize::Left);
    // Grows the question mark in steps of 2 until it is at least as high as the doll. The guard
    // ends the search after 200 tries: from size 26 the last one tried is 424. Only then is
    // auto-sizing switched off and the field given its final size.
    for (int guard = 0; guard < 200; ++guard) {
        f.size = size;
        zone->setDefaultTextFormat(f);
        zone->setText("?");
        if (zone->height() >= uEquipment->height()) break;
        size += 2;
    }
    zone->setAutoSize(TextFieldAutoSize::None);
    zone->setWidth(std::max(StatsView->width(), objectDescription->width()));
    zone->setHeight(uEquipment->height());
    zone->setBackground(true);
    zone->setBackgroundColor(0x999999);
    zone->setAlpha(0.85);
    zone->setX(StatsView->x());
    zone->setY(StatsView->y());
    objectInfoPanel = addChild(zone);
}

// ------------------------------------------------------------------ moving undead

void TCapitalUnits::unitPressed(const std::shared_ptr<UndeadCard>& card) {
    // An undead that is not ready can still be selected but not dragged. A second drag cannot
    // start while draggedUnit_ is alive.
    selectUnit(card);
    Stage* st = stage();
    if (card->data.ReadyAfter || !st || !draggedUnit_.expired()) return;
    const Point p = st->pointer();
    // On the stage the card is drawn above all panels, and the pointer's stage coordinates can be
    // used for it directly. It is set so that the pointer is 30% in from its left edge and halfway
    // down.
    st->addChild(card);
    card->setX(p.x - 0.3 * card->width());
    card->setY(p.y - card->height() / 2);
    card->startDrag();
    draggedUnit_ = card;
    // The release is listened for on the stage, because the button may come up over any part of
    // the screen.
    unitDrop_ = st->addEventListener(MouseEvent::MOUSE_UP, weak(), [this](Event&) { unitDropped(); });
}

void TCapitalUnits::unitHome(const std::shared_ptr<UndeadCard>& card) {
    // Adding the card to units takes it off the stage again; its coordinates are relative to
    // units, so the stored X and Y hold even if the panel was scrolled.
    units->addChild(card);
    card->setX(card->data.X);
    card->setY(card->data.Y);
}

void TCapitalUnits::unitDropped() {
    // Both the listener and the drag record are cleared before any early return, so each outcome
    // leaves the screen ready for the next drag.
    unitDrop_.cancel();
    auto card = draggedUnit_.lock();
    draggedUnit_.reset();
    if (!card) return;
    card->stopDrag();
    auto target = card->dropTarget();
    std::shared_ptr<SquadCard> squad;
    // The drop may hit a caption or icon, so the walk goes up the parents to the first card. If
    // that card is not a squad's, the search ends there and the undead goes home.
    for (DisplayObject* o = target.get(); o && !squad; o = o->parent()) {
        if (auto c = std::dynamic_pointer_cast<Card>(o->shared())) {
            squad = std::dynamic_pointer_cast<SquadCard>(c);
            break;
        }
    }
    Map* m = gameMap();
    if (!squad || !m || !m->actions) return unitHome(card);

    SquadCardData& t = squad->data;
    const UndeadCardData& u = card->data;
    int targetCell = t.CellID.value_or(0), targetCol = t.Col.value_or(0), targetRow = t.Row.value_or(0);
    if (t.pseudo()) {
        targetCell = capitalCellID();
        const auto capital = m->userCity ? m->userCity->capital : nullptr;
        targetCol = capital ? capital->col : 0;
        targetRow = capital ? capital->row : 0;
    } else if (t.Qty == 0 && targetCell != u.CellID) {
        // An empty squad comes to the undead.
        db().execute("update City_UnitSquads set CellID = @Cell where ID = @Squad",
                     {{"@Cell", u.CellID}, {"@Squad", *t.ID}});
        // The card's data follows the table, and the local target values change with it, so the
        // cell test below now passes. With the squad on cell 12 and the undead on cell 40, all of
        // them become 40.
        t.CellID = targetCell = u.CellID;
        t.Col = targetCol = u.Col;
        t.Row = targetRow = u.Row;
    }
    // The test is whether a goal is set at all, so goal 0 blocks the move just as goal 1 does.
    if (u.Goal || t.Goal) {
        showInfo(lang("Messages", "Message16"));
        return unitHome(card);
    }
    if (targetCell != u.CellID) {
        showInfo(LanguageTexts::fill(lang("Messages", "Message15"), {{"%Squad", squad->title()},
                                                                     {"%Col", std::to_string(targetCol)},
                                                                     {"%Row", std::to_string(targetRow)},
                                                                     {"%UnitName", card->caption->text()},
                                                                     {"%uCol", std::to_string(u.Col)},
                                                                     {"%uRow", std::to_string(u.Row)}}));
        return unitHome(card);
    }
    if (t.Qty >= Calculations::Squad_MaxSize) {
        showInfo(
            LanguageTexts::fill(lang("Messages", "Message33"), {{"%Qty", std::to_string(Calculations::Squad_MaxSize)}}));
        return unitHome(card);
    }
    if (t.Qty == 1) m->checkHelp(7);
    // Dropping on the undead without a squad passes 0, which stands for no squad.
    m->actions->unit_replaceToSquad(u.ID, t.ID.value_or(0));
    // Counted again rather than moved by one: an undead that does not fight counts
    // among the undead without a squad but not in a real squad.
    if (selectedSquad && selectedSquad != squad) recount(*selectedSquad);
    recount(*squad);
    // The dragged card is still a child of the stage. clearPanel empties only units, so without
    // this the old card would stay on the screen beside the new one made by selectSquad.
    if (auto p = card->parent()) p->removeChild(card.get());
    selectSquad(squad);
}

// ------------------------------------------------------------------ potions

void TCapitalUnits::readPotions() {
    // Run once while the screen is built. After that potionChanged and removeSquad keep these
    // lists in step with the table, and the potions tab is drawn from them alone.
    potions = {};
    const SQLResult r = db().execute("select o.ID ID, o.ObjectID ObjectID, o.CityID CityID, o.UnitSquadID "
                                     "UnitSquadID, o.ReadyAfter ReadyAfter"
                                     " from City_Objects o"
                                     " join Ref_Objects k on k.ID = o.ObjectID where k.LootGroupID = 6");
    for (const Record& row : r.rows()) {
        Potion p;
        p.ID = row["ID"].asInt();
        p.ObjectID = row["ObjectID"].asInt32();
        p.CityID = row["CityID"].asOptInt32();
        p.UnitSquadID = row["UnitSquadID"].asOptInt32();
        // Only finished potions of the player's own store can be carried.
        if (p.CityID) {
            if (*p.CityID == cityID() && row["ReadyAfter"].isNull()) potions.City.push_back(p);
        } else if (p.UnitSquadID) {
            potions.Squad[*p.UnitSquadID].push_back(p);
        }
    }
}

void TCapitalUnits::fillPotions() {
    if (!selectedSquad || !selectedSquad->data.ID) return;
    const int squadID = *selectedSquad->data.ID;
    std::map<int, int> store, carried;
    for (const Potion& p : potions.City)
        ++store[p.ObjectID];
    for (const Potion& p : potions.Squad[squadID])
        ++carried[p.ObjectID];
    // The kinds are the union of both sides, so a potion the squad carries is still listed when
    // the store has none left. The set also keeps the rows in order of object ID.
    std::set<int> kinds;
    for (auto& [k, n] : store)
        kinds.insert(k);
    for (auto& [k, n] : carried)
        kinds.insert(k);
    selectedSquad->data.PotionsQty = static_cast<int>(potions.Squad[squadID].size());
    const double bw = gameMap() ? gameMap()->borderWidth : 4;
    double y = bw;
    for (int kind : kinds) {
        const std::string title = lang("Objects", "ID" + std::to_string(kind), "Title");
        auto field = titleLine("potionTitle" + std::to_string(kind), _butWidth, mainRoot::style.secondColor);
        field->setHeight(statsTitle->height());
        field->setText(title + " (" + std::to_string(store[kind]) + ")");
        field->setY(y);
        units->addChild(field);
        y += field->height();

        auto stepper = std::make_shared<TUpDown>();
        stepper->setName("potion" + std::to_string(kind));
        stepper->setCaptionVisible(false);
        stepper->setWidth(_butWidth);
        stepper->setHeight(_butHeight);
        auto fmt = std::make_shared<TextFormat>(mainRoot::GlobalTextFormat);
        fmt->color = 0xFFFFFF;
        fmt->align = TextAlign::Center;
        double size = mainRoot::GlobalTextFormat.size.value_or(26);
        // Finds a font for the number by trying sizes 2 apart on a throwaway field until a "0" is
        // as high as the stepper. It gives up after 100 tries and keeps the last size.
        for (int guard = 0; guard < 100; ++guard) {
            size += 2;
            fmt->size = size;
            TextField probe;
            probe.setDefaultTextFormat(*fmt);
            probe.setAutoSize(TextFieldAutoSize::Left);
            probe.setText("0");
            if (probe.textHeight() >= _butHeight) break;
        }
        stepper->setTextFormat(fmt);
        stepper->setMinValue(0);
        // The stepper shows what the squad carries, and its limit is everything there is of that
        // kind. With 4 in the store and 2 carried it runs from 0 to 6 and starts at 2.
        stepper->setMaxValue(store[kind] + carried[kind]);
        stepper->setValue(carried[kind]);
        stepper->setY(y);
        stepper->repaint();
        // The record keeps the last accepted value in Current, which potionChanged needs to tell
        // adding from removing and to undo a change that failed.
        stepperData[stepper.get()] = {field, title, store[kind], carried[kind], kind};
        std::weak_ptr<TUpDown> weak = stepper;
        stepper
            ->addEventListener(Events::ONCHANGE,
                               [this, weak](Event&) {
                                   if (auto s = weak.lock()) potionChanged(*s);
                               })
            .detach();
        units->addChild(stepper);
        potionSteppers.push_back(stepper);
        y += stepper->height() + bw;
    }
}

void TCapitalUnits::potionChanged(TUpDown& stepper) {
    auto it = stepperData.find(&stepper);
    if (it == stepperData.end() || !selectedSquad || !selectedSquad->data.ID) return;
    PotionStepperData& d = it->second;
    const int squadID = *selectedSquad->data.ID;
    auto& carried = potions.Squad[squadID];
    // The direction comes from comparing the new value with the last accepted one. One potion
    // changes hands for each event.
    const bool adding = stepper.value() > d.Current;
    // The limit covers all kinds together, since carried holds every potion of the squad. It is
    // tested only when adding, so a full squad can still give potions back.
    if (adding && static_cast<int>(carried.size()) >= Calculations::Squad_MaxPotions) {
        stepper.setValue(stepper.value() - 1);
        showInfo(LanguageTexts::fill(lang("Messages", "Message34"),
                                     {{"%Qty", std::to_string(Calculations::Squad_MaxPotions)}}));
        return;
    }
    auto& from = adding ? potions.City : carried;
    auto& to = adding ? carried : potions.City;
    auto p =
        std::find_if(from.begin(), from.end(), [&](const Potion& x) { return x.ObjectID == d.ObjectID; });
    if (p == from.end()) {
        stepper.setValue(d.Current);
        return;
    }
    // A copy is changed and written to the table first; the lists are touched only once the update
    // succeeded. If it fails, the stepper returns to Current and both lists still match the table.
    // Exactly one of CityID and UnitSquadID is set on the moved potion.
    Potion moved = *p;
    if (adding) {
        moved.CityID.reset();
        moved.UnitSquadID = squadID;
    } else {
        moved.CityID = cityID();
        moved.UnitSquadID.reset();
    }
    Record params{{"@ID", moved.ID}};
    params.set("@CityID", Value(moved.CityID));
    params.set("@UnitSquadID", Value(moved.UnitSquadID));
    if (!db().execute("update City_Objects set CityID = @CityID, UnitSquadID = @UnitSquadID where ID = @ID",
                      params)
             .ok) {
        stepper.setValue(d.Current);
        return;
    }
    from.erase(p);
    to.push_back(moved);
    // Total is the number left in the store, so it moves against the stepper: raising it from 2 to
    // 3 takes the caption from 4 to 3.
    d.Total += adding ? -1 : 1;
    d.Current = stepper.value();
    d.description->setText(d.caption + " (" + std::to_string(d.Total) + ")");
    selectedSquad->data.PotionsQty = static_cast<int>(carried.size());
}

// ------------------------------------------------------------------ the spell

void TCapitalUnits::fillSpell() {
    if (!selectedSquad) return;
    SquadCardData& s = selectedSquad->data;
    Map* m = gameMap();
    // The effects are read once per squad card and kept there; castBlessing resets them to force a
    // new read. The sort by skill matters, because the loop below groups neighbouring rows.
    if (s.ID && !s.Effects) {
        const SQLResult r = db().execute(
            "select HeroSkillID, StatsID, Value, Till from City_UnitSquadTempStats where UnitSquadID = @Squad"
            " order by HeroSkillID",
            {{"@Squad", *s.ID}});
        s.Effects = r.rows();
    }
    const double bw = m ? m->borderWidth : 4;
    double y = bw;
    bool blessed = false;
    if (s.Effects)
        for (const Record& e : *s.Effects)
            blessed = blessed || e["HeroSkillID"].asInt() == 5;
    std::shared_ptr<HeroSkillRecord> skill;
    if (m && m->hero) {
        auto it = m->hero->skills.find(5);
        if (it != m->hero->skills.end()) skill = it->second;
    }
    ResourceCardData* stock = m && m->mainPanels ? m->mainPanels->resourceCard(7) : nullptr;
    // One blessing at a time: a squad with one in force is not offered another.
    if (s.ID && skill && skill->Level && stock && skill->Cost <= stock->Current && !blessed) {
        auto card = std::make_shared<Card>();
        mainRoot::setCardStyle(*card);
        card->setWidth(_butWidth);
        card->setHeight(_butHeight);
        card->setColor(mainRoot::style.blue);
        card->setFocusedColor(mainRoot::style.blue);
        card->setMainIconRadius(0);
        card->setName("Skill5");
        card->UserData = Record{{"skillID", 5}};
        card->caption->setText(mainRoot::LanguageSettings.get("SkillCards.SC2.ID5.Title"));
        TextFormat df = card->description->defaultTextFormat();
        df.align = TextAlign::Right;
        df.color = 0xFFFFFF;
        card->description->setDefaultTextFormat(df);
        card->description->setText(lang("Titles", "Title72") + " " + std::to_string(skill->Cost));
        card->setY(y);
        std::weak_ptr<Card> weak = card;
        card->addEventListener(MouseEvent::CLICK,
                               [this, weak](Event&) {
                                   if (auto c = weak.lock()) castBlessing(c);
                               })
            .detach();
        units->addChild(card);
        y += card->height() + bw;
    }
    // Undead without a squad have no effects read, so for them the tab stays empty.
    if (!s.Effects) return;
    const double m2 = _x;
    const auto& rows = *s.Effects;
    // The outer loop has no step of its own: the inner loop moves i past all rows of one skill and
    // always takes at least one, so each skill gives one block and the loop ends.
    for (std::size_t i = 0; i < rows.size();) {
        const std::int64_t skillID = rows[i]["HeroSkillID"].asInt();
        std::string text =
            mainRoot::LanguageSettings.get("SkillCards.SC2.ID" + std::to_string(skillID) + ".Title") + "\n" +
            LanguageTexts::fill(lang("Messages", "Message27"), {{"%Day", rows[i]["Till"].asString()}});
        std::string lines;
        for (; i < rows.size() && rows[i]["HeroSkillID"].asInt() == skillID; ++i) {
            std::string v = rows[i]["Value"].asString();
            // Values shorter than three characters are padded on the left, and those without a
            // minus get a plus: "5" becomes two spaces and "+5", while "-12" stays as it is.
            std::string pad(v.size() < 3 ? 3 - v.size() : 0, ' ');
            lines += "\n" + lang("Stats", "ID" + rows[i]["StatsID"].asString(), "Title") + ": " + pad +
                     (v.rfind('-', 0) == 0 ? "" : "+") + v;
        }
        auto block = textField("effect" + std::to_string(skillID));
        block->setMultiline(true);
        block->setWordWrap(true);
        block->setBackground(true);
        block->setBackgroundColor(mainRoot::style.mainColor);
        // The margins go into the default format before the text is set, so the wrapped height
        // used to place the next block already includes them.
        TextFormat f = block->defaultTextFormat();
        f.leftMargin = m2;
        f.rightMargin = m2;
        block->setDefaultTextFormat(f);
        block->setAutoSize(TextFieldAutoSize::Left);
        block->setWidth(_butWidth);
        block->setText(text + lines);
        // The stat lines stand right-aligned under the two title lines.
        const int split = static_cast<int>(Utf8::decode(text).size());
        TextFormat right;
        right.align = TextAlign::Right;
        block->setTextFormat(right, split, block->length());
        block->setY(y);
        units->addChild(block);
        y += block->height() + bw;
    }
}

void TCapitalUnits::castBlessing(const std::shared_ptr<Card>& card) {
    // blessing_ is held until the fade ends and stops a second cast meanwhile; the card also stops
    // taking the mouse. The blessing itself takes effect at once, and only the refresh of the
    // screen waits for the animation.
    if (blessing_ || !selectedSquad || !selectedSquad->data.ID) return;
    blessing_ = true;
    card->setMouseEnabled(false);
    auto squad = selectedSquad;
    blessSquad(*squad->data.ID);
    auto fade = Tween::create(card, "alpha", Easing::Strong::easeInOut, 1, 0, 0.6);
    std::weak_ptr<SquadCard> weakSquad = squad;
    fade->addEventListener(TweenEvent::MOTION_FINISH, weak(),
                           [this, weakSquad](Event&) {
                               blessing_ = false;
                               // During the fade the player may have removed the squad or gone to
                               // another squad or tab. The power and effects are refreshed if the
                               // card still exists, but the panel is redrawn only if it still
                               // shows this squad's spells.
                               auto s = weakSquad.lock();
                               if (!s) return;
                               blessedPower(*s);
                               s->data.Effects.reset();
                               if (s == selectedSquad && activeTab_ == 2) {
                                   clearPanel();
                                   fillSpell();
                               }
                           })
        .detach();
    fade->start();
    keep(fade);
}

void TCapitalUnits::blessedPower(SquadCard& card) {
    // Every undead of the squad takes the blessing, those that cannot fight yet too.
    const Value power = db().scalar("select sum(Power) from selectUndeadPower where UnitSquadID = @Squad",
                                    {{"@Squad", *card.data.ID}});
    // With no undead in the squad the sum is null and the card keeps the power it had.
    if (!power.isNull()) card.data.Power = power.asDouble();
    card.redrawLabels();
}

void TCapitalUnits::blessSquad(int squadID) {
    // The 5 is the same skill ID that fillSpell looks for among the effects to see that a squad is
    // already blessed. Without a map nothing is cast.
    if (Map* m = gameMap()) m->setSpellOnSquad(5, squadID);
}

} // namespace vaelgrim
