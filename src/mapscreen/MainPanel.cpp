/*
 * Builds and runs the heads-up display over the map. The first arrival on the stage runs build(),
 * which places many parts from the measures of earlier ones, so its steps cannot be freely
 * reordered. Afterwards the stock goes from the City_Resources table into resources_, from there
 * into the captions, and last through setTextScale, which fits the text. A click on a card is told
 * apart by the card's name. After clear() the panel is not built again.
 */
#include "mapscreen/MainPanel.h"

#include "kit/CardA.h"
#include "kit/asButton.h"
#include "mapscreen/MapMessages.h"
#include "mapscreen/MapScreenHooks.h"
#include "mapscreen/MiniMap.h"
#include "mapscreen/SquadOverlay.h"
#include "mapscreen/TResourceInfo.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/MessageBox.h"
#include "shell/mainRoot.h"
#include "world/interfaces/IGameMenu.h"
#include "world/interfaces/ITurnEngine.h"
#include "world/Map.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

// The name is also the child's name, by which card() finds the card; the background is a picture
// of the "Other" group.
struct CardLook {
    const char* name;
    const char* iconGroup;
    const char* icon;
    const char* background;
};

// Left to right; the icon group may be a nested path.
const CardLook kCards[] = {
    {"CurrentDay", "Icons", "Sun", "bBG"},          {"Res7", "Objects", "7", "rBG"},
    {"Res1", "Objects", "1", "rBG"},                {"Res2", "Objects", "2", "rBG"},
    {"Res8", "Objects", "8", "rBG"},                {"Capital", "MapObjects/Cities/4", "1", "gBG"},
    {"Zhulgar", "Leaders", "1", "gBG"},             {"ShowSquads", "Icons", "Squad", "gBG"},
};

// Each id needs a card named "Res" plus the id in kCards, or its stock has no caption to show it.
const int kResources[] = {7, 1, 2, 8};

Stage* stageOf(const DisplayObject& o) { return mainRoot::_stage ? mainRoot::_stage : o.stage(); }

} // namespace

const std::vector<std::string>& MainPanel::cardNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const CardLook& c : kCards) n.push_back(c.name);
        return n;
    }();
    return names;
}

MainPanel::MainPanel(Map& map) : map_(map) {
    setName("mainPanels");
    miniMap = std::make_shared<MiniMap>(map.field, 200 * mainRoot::gScale);
    squadOverlay = std::make_shared<SquadOverlay>(map);
    const double H = mainRoot::stageHeight();
    menuButton = std::make_shared<asButton>();
    menuButton->setName("menuButton");
    mainRoot::ButtonSkin(*menuButton);
    menuButton->setCaption("");
    menuButton->setWidth(0.15 * H);
    menuButton->setHeight(0.15 * H);
    menuButton->setBitmap(mainRoot::Textures["Icons"].picture("Menu"));
    menuButton->on(MouseEvent::CLICK, [this](Event&) { onMenu(); });
    // The target test lets a child's arrival pass without building. build() sets built_ only once
    // it has a stage, so an attempt without one can be repeated.
    on(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() == this && !built_ && !cleared_) build();
    });
}

MainPanel::~MainPanel() = default;

void MainPanel::build() {
    Stage* stage = stageOf(*this);
    if (!stage) return;
    built_ = true;
    const double W = stage->stageWidth(), H = stage->stageHeight(), g = mainRoot::gScale;

    // 1. Menu button, top right.
    menuButton->setX(W - menuButton->width() - 3);
    menuButton->setY(2);
    addChild(menuButton);

    // 2. Minimap, bottom right.
    miniMap->setX(W - miniMap->size);
    // A quarter of the minimap's size lies below the stage: with a size of 200 and a stage 1000
    // high it starts at y 850 and ends at 1050.
    miniMap->setY(H - 0.75 * miniMap->size);

    // 3. Next-turn button: the largest caption that fits the minimap's width and 60 g,
    // short of the rounded rim on every side, so a long caption (Russian) never
    // touches the edges.
    nextTurnButton = std::make_shared<asButton>();
    nextTurnButton->setName("nextTurnButton");
    mainRoot::ButtonSkin(*nextTurnButton);
    nextTurnButton->setCaption(lang("Buttons", "Button11"));
    const double maxW = miniMap->size, maxH = 60 * g;
    // At g = 1 and a minimap of 200, the button is 200 by 60 and the caption gets 180 by 50. Width
    // and height are set after this call, because fitting lets the button size itself to its text.
    fitCaption(*nextTurnButton, int(mainRoot::GlobalTextFormat.size.value_or(26)), maxW - 2 * captionRim(),
               maxH - captionRim());
    nextTurnButton->setWidth(maxW);
    nextTurnButton->setHeight(maxH);
    nextTurnButton->setBitmap(mainRoot::Textures["Other"].picture("bBG"));
    nextTurnButton->setFilters({std::make_shared<GlowFilter>(mainRoot::style.mainColor, 1, 20, 20, 3)});
    nextTurnButton->setX(miniMap->x() - 3);
    nextTurnButton->setY(miniMap->y() - 5 - maxH);
    nextTurnButton->on(MouseEvent::CLICK, [this](Event&) { onNextTurn(); });

    // 4. The cards.
    createButtons(H);

    // 5. The columns; the news column ends above the next-turn button so that every
    // card in it can be reached by scrolling.
    const int s = int(0.1 * H);
    // Both columns start below the menu button. Each band is at least one card high, since a
    // height of 0 or less would mean no limit to the column.
    const double top = menuButton->y() + menuButton->height() + map_.borderWidth;
    mapMassagesColumn = std::make_shared<MapMessages>(s, map_);
    mapMassagesColumn->setName("mapMassages");
    mapMassagesColumn->setX(W - s);
    mapMassagesColumn->setBand(top, std::max(double(s), nextTurnButton->y() - top));
    attacksColumn = std::make_shared<MapMessages>(s, map_);
    attacksColumn->setName("attacks");
    attacksColumn->setX(0);
    attacksColumn->setBand(top, std::max(double(s), H - top));

    // 6. Drawing order.
    addChild(mapMassagesColumn);
    addChild(attacksColumn);
    addChild(nextTurnButton);
    addChild(miniMap);
}

void MainPanel::createButtons(double H) {
    const double g = mainRoot::gScale;
    const int h = int(0.1 * H * g);
    const int w = int(0.8 * h);
    const double gap = 4 * g;
    // Centres the row between the left edge and the menu button; 8 and 7 count the cards and the
    // gaps, so they must follow kCards. With H = 1000, g = 1 and the menu button at x 1447, h is
    // 100, the row is 668 wide and starts at 723.5 - 334 = 389.5.
    double x = menuButton->x() / 2 - (8 * 0.8 * h + 7 * gap) / 2;
    TextFormat f = mainRoot::GlobalTextFormat;
    f.color = 0xFFFFFF;
    f.align = TextAlign::Center;
    const auto& other = mainRoot::Textures["Other"];
    for (const CardLook& look : kCards) {
        auto c = std::make_shared<CardA>();
        c->setName(look.name);
        c->setWidth(w);
        c->setHeight(h);
        c->setColor(0x000000);
        c->setBitmap(mainRoot::Textures.find(look.iconGroup, look.icon));
        c->setBackgroundBitmap(other.picture(look.background));
        c->caption->setDefaultTextFormat(f);
        c->caption->setBackground(false);
        c->caption->setAutoSize(TextFieldAutoSize::Left);
        c->caption->setText("");
        c->UserData = Record{};
        c->setX(x);
        c->setY(0);
        x += c->width() + gap;
        const std::string name = look.name;
        c->on(MouseEvent::CLICK, [this, name](Event&) { onCardClick(name); });
        addChild(c);
    }
    for (int id : kResources) {
        resources_[id] = ResourceCardData{id, 0};
        if (auto c = card("Res" + std::to_string(id))) c->UserData = Record{{"ObjectID", Value(id)}};
    }
    if (auto c = card("ShowSquads")) c->UserData = Record{{"Mode", Value(0)}};
    if (auto c = card("CurrentDay")) c->caption->setText(std::to_string(Day));
}

std::shared_ptr<CardA> MainPanel::card(const std::string& name) const { return getChildByName<CardA>(name); }

// ------------------------------------------------------------------ stock and captions

void MainPanel::updateResources() {
    // A resource that has no row in the table keeps its earlier stock and caption.
    for (const Record& row : mainRoot::DBConnection.execute("select ObjectID, Quantity from City_Resources").rows()) {
        const int id = row["ObjectID"].asInt32();
        auto it = resources_.find(id);
        if (it == resources_.end()) continue; // a resource without a card
        it->second.Current = row["Quantity"].asInt32();
        showResource(id);
    }
}

void MainPanel::updateTitles() {
    // The texts are written before the loop below measures them; showResource itself leaves a
    // caption unfitted.
    updateResources();
    if (auto c = card("CurrentDay")) c->caption->setText(std::to_string(Day));
    for (const auto& child : children())
        if (auto c = std::dynamic_pointer_cast<CardA>(child)) setTextScale(*c);
}

void MainPanel::resetMenu() {
    // Every card whose caption shows a number, so no stock is left overflowing.
    for (const char* name : {"CurrentDay", "Res7", "Res1", "Res2", "Res8"})
        if (auto c = card(name)) {
            c->setColor(0x000000);
            setTextScale(*c);
        }
}

double MainPanel::captionRim() { return 10 * mainRoot::gScale; }

int MainPanel::fitCaption(asButton& button, int font, double roomW, double roomH) {
    const int least = int(minCaptionSize());
    button.setAutosize(true);
    auto fits = [&](int size) {
        button.setFontSize(size);
        return button.width() <= roomW && button.height() <= roomH;
    };
    // Grows in steps of 2 while the next step still fits; a start that is already
    // too large shrinks by whole points instead.
    if (fits(font)) {
        while (font < 400 && fits(font + 2)) font += 2;
    } else {
        while (font > least)
            if (fits(--font)) break;
    }
    // The last probe may have left a size that does not fit: if 30 fits and 32 does not, the
    // button stands at 32 here and must go back to 30.
    button.setFontSize(font);
    button.setAutosize(false);
    return font;
}

// A scale of 1 gives 8; a scale of 0.5 would give 4, so the lower bound of 6 takes over.
double MainPanel::minCaptionSize() { return std::max(6.0, std::floor(8 * mainRoot::gScale)); }

void MainPanel::setTextScale(CardA& c) {
    TextField& cap = *c.caption;
    const double room = c.width() - 4;
    bool shrunk = false;
    while (cap.width() > room) {
        TextFormat f = cap.defaultTextFormat();
        const double size = std::floor(f.size.value_or(26));
        // With a least size of 8, a caption at 9 may still go to 8, but one at 8 stays there and
        // overflows.
        if (size - 1 < minCaptionSize()) break; // a caption that cannot fit stops here
        f.size = size - 1;
        cap.setDefaultTextFormat(f);
        // A default format applies to text set after it, so the same text is set again to be
        // measured at the new size.
        cap.setText(cap.text());
        shrunk = true;
    }
    // A card 80 wide leaves 76, so a caption of 40 is put at 38 - 20 = 18. A caption shrunk in
    // this call keeps its x.
    if (!shrunk) cap.setX(room / 2 - cap.width() / 2);
}

// The pointer leads into resources_ and holds until clear() empties the map; it is null for an id
// without an entry. After changing Current through it, call showResource to bring the caption up
// to date.
ResourceCardData* MainPanel::resourceCard(int ObjectID) {
    auto it = resources_.find(ObjectID);
    return it == resources_.end() ? nullptr : &it->second;
}

void MainPanel::showResource(int ObjectID) {
    auto it = resources_.find(ObjectID);
    if (it == resources_.end()) return;
    if (auto c = card("Res" + std::to_string(ObjectID))) c->caption->setText(std::to_string(it->second.Current));
}

// Null before build() and after clear(), as is attacks().
IMapMessages* MainPanel::mapMassages() { return mapMassagesColumn.get(); }
IMapMessages* MainPanel::attacks() { return attacksColumn.get(); }

void MainPanel::refreshMap() {
    if (miniMap) miniMap->refreshMap();
}

double MainPanel::miniMapX() const { return miniMap ? miniMap->x() : 0; }

std::shared_ptr<DisplayObject> MainPanel::heroCard() { return card("Zhulgar"); }

// ------------------------------------------------------------------ clicks

void MainPanel::onNextTurn() {
    if (mapMassagesColumn) {
        for (const MapMessageSlot& slot : mapMassagesColumn->buttons) {
            if (!slot.data.important) continue;
            // A fight waits: it is fought before the day can end.
            Stage* stage = stageOf(*this);
            // Without a stage for the alert, the waiting fight still keeps the day from ending.
            if (!stage) return;
            auto box = std::make_shared<MessageBox>(0, lang("Messages", "Message39"));
            box->setName("Alert");
            stage->addChild(box);
            return;
        }
    }
    if (map_.NextTurn) map_.NextTurn->nextTurn();
    updateTitles();
}

void MainPanel::onMenu() {
    if (map_.gameMenu) map_.gameMenu->show();
}

void MainPanel::onShowResourceInfo(const std::string& cardName) {
    auto c = card(cardName);
    Stage* stage = stageOf(*this);
    if (!c || !stage) return;
    auto window = std::make_shared<TResourceInfo>(map_);
    // The id follows the three letters "Res", so "Res7" gives 7. std::stoi throws when no number
    // stands there, so pass only resource card names.
    window->ObjectID = std::stoi(cardName.substr(3));
    window->setName(cardName + "Window");
    stage->addChild(window);
}

void MainPanel::onCardClick(const std::string& name) {
    Stage* stage = stageOf(*this);
    // Tests only the start of the name. "CurrentDay" matches no branch, so a click on the day does
    // nothing.
    if (name.rfind("Res", 0) == 0) {
        onShowResourceInfo(name);
    } else if (name == "Capital") {
        if (MapScreenHooks::capital && stage)
            if (auto w = MapScreenHooks::capital(map_)) stage->addChild(w);
    } else if (name == "Zhulgar") {
        if (MapScreenHooks::zhulgar && stage)
            if (auto w = MapScreenHooks::zhulgar(map_)) stage->addChild(w);
    } else if (name == "ShowSquads") {
        auto c = card(name);
        if (!c) return;
        // Absent UserData counts as off. The new mode is stored before the hook runs, so code
        // called from the hook already sees it.
        const bool on = !(c->UserData && (*c->UserData)["Mode"].asInt() == 1);
        c->UserData = Record{{"Mode", Value(on ? 1 : 0)}};
        c->setBitmap(mainRoot::Textures["Icons"].picture(on ? "CellMap" : "Squad"));
        if (MapScreenHooks::showSquads) MapScreenHooks::showSquads(map_, on);
    }
}

// The mode is reset in either case, but the hook runs only when the overlay was on, so a second
// call does not switch it off again.
void MainPanel::clearSquads() {
    auto c = card("ShowSquads");
    if (!c) return;
    const bool wasOn = c->UserData && (*c->UserData)["Mode"].asInt() == 1;
    c->UserData = Record{{"Mode", Value(0)}};
    if (wasOn) {
        c->setBitmap(mainRoot::Textures["Icons"].picture("Squad"));
        if (MapScreenHooks::showSquads) MapScreenHooks::showSquads(map_, false);
    }
}

// cleared_ keeps a later arrival on the stage from building the panel again. The columns are
// cleared while they still exist, which stops their cards' tweens, and only then are their
// pointers dropped. Pointers got from resourceCard() end here too.
void MainPanel::clear() {
    cleared_ = true;
    if (mapMassagesColumn) mapMassagesColumn->clear();
    if (attacksColumn) attacksColumn->clear();
    removeChildren();
    mapMassagesColumn.reset();
    attacksColumn.reset();
    resources_.clear();
}

} // namespace vaelgrim
