/*
 * Builds a menu of eight cards, slides them between a grid and a corner pile, and swaps one
 * sub-screen in and out as cards are clicked. A click reaches onSelectMenu, which looks the card
 * up in a maker table shared by hubs and keeps the result in cData; a second click on that card
 * frees it and restores the grid. The card ID ties the parts together: it indexes the pictures,
 * positions, menu and motions, and keys the maker table. Leaving goes through onClose, which
 * dispatches a CLOSEWINDOW event.
 */
#include "capital/TCapital.h"

#include "capital/TAltarOfDarkness.h"
#include "capital/TCapitalAlchemy.h"
#include "capital/TCapitalBuildings.h"
#include "capital/TCapitalUnits.h"
#include "capital/TCapitalWorkshop.h"
#include "capital/TGraal.h"
#include "capital/TMarketplace.h"
#include "kit/Card.h"
#include "kit/Contrast.h"
#include "kit/Events.h"
#include "platform/core/Log.h"
#include "platform/display/BevelFilter.h"
#include "platform/display/Easing.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Graphics.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"
#include "shell/TBackground.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"

namespace vaelgrim {

namespace {

// Read both by cardEnabled and by the note in createMenu, so that card 7 is greyed exactly when it
// carries the note.
constexpr int kGrailMapVersion = 900400; // database version 0.9.4

struct CardKind {
    const char* caption;
    const char* picture;
};
// The position in this table is the card ID, so its order must match the keys of screens(), the
// cases of cardEnabled and the places table. Index 5, for instance, is the infirmary, whose card
// also carries the wounded badge.
constexpr CardKind kCards[8] = {{"Title1", "Market"},    {"Title2", "Units"},    {"Title3", "Altar"},
                                {"Title4", "Buildings"}, {"Title5", "Workshop"}, {"Title6", "Infirmary"},
                                {"Title7", "Alchemy"},   {"Title8", "Map"}};

// A borrowed pointer that is null when there is no map; callers test it before use.
Map* gameMap() {
    return mainRoot::map.get();
}

std::vector<std::shared_ptr<BitmapFilter>> glow() {
    return {std::make_shared<GlowFilter>(mainRoot::style.mainColor, 1, 20, 20, 3)};
}

// Casts across from the panel interface to the display side; the result is null when there are no
// panels or they are not a display object.
DisplayObject* panelDisplay(Map& map) {
    return dynamic_cast<DisplayObject*>(map.mainPanels.get());
}

} // namespace

// The table is created on the first call and returned by reference, so a change made through
// setScreen holds for later lookups by any hub.
std::map<int, TCapital::ScreenMaker>& TCapital::screens() {
    static std::map<int, ScreenMaker> makers{
        {0, [](TCapital&, const CapitalScreenPlace& p) -> std::shared_ptr<CapitalScreen> {
             return std::make_shared<TMarketplace>(p.tab, p.backButton);
         }},
        {1, [](TCapital&, const CapitalScreenPlace& p) -> std::shared_ptr<CapitalScreen> {
             return TCapitalUnits::create(p.x1, p.y1, p.width1);
         }},
        {2, [](TCapital&, const CapitalScreenPlace& p) -> std::shared_ptr<CapitalScreen> {
             return std::make_shared<TAltarOfDarkness>(p.tab, p.backButton, 0);
         }},
        {3, [](TCapital&, const CapitalScreenPlace& p) -> std::shared_ptr<CapitalScreen> {
             return std::make_shared<TCapitalBuildings>(p.tab, p.backButton);
         }},
        {4, [](TCapital&, const CapitalScreenPlace& p) -> std::shared_ptr<CapitalScreen> {
             return std::make_shared<TCapitalWorkshop>(p.tab, p.backButton);
         }},
        {5, [](TCapital& hub, const CapitalScreenPlace& p) -> std::shared_ptr<CapitalScreen> {
             auto infirmary = std::make_shared<TAltarOfDarkness>(p.tab, p.backButton, 1);
             // The hub is captured by reference, so this callback may run only while the hub is
             // alive.
             infirmary->woundedChanged = [&hub] { hub.getWoundedUndead(); };
             return infirmary;
         }},
        {6, [](TCapital&, const CapitalScreenPlace& p) -> std::shared_ptr<CapitalScreen> {
             return std::make_shared<TCapitalAlchemy>(p.tab, p.backButton);
         }},
        {7, [](TCapital&, const CapitalScreenPlace& p) -> std::shared_ptr<CapitalScreen> {
             return std::make_shared<TGraal>(p.tab, p.backButton);
         }}};
    return makers;
}

// An empty maker removes the entry. Makers are looked up at click time, so a change also reaches a
// hub that is already open, and a card without an entry just logs a line when clicked.
void TCapital::setScreen(int ID, ScreenMaker maker) {
    if (maker)
        screens()[ID] = std::move(maker);
    else
        screens().erase(ID);
}

std::shared_ptr<TCapital> TCapital::create() {
    auto hub = std::make_shared<TCapital>();
    hub->build();
    return hub;
}

// The hub is fully built before it joins the stage, so its ADDED_TO_STAGE listener is already in
// place when that event comes.
std::shared_ptr<TCapital> TCapital::open() {
    if (!mainRoot::_stage) return nullptr;
    auto hub = create();
    mainRoot::_stage->addChild(hub);
    return hub;
}

TCapital::TCapital() {
    setName("Capital");
}

TCapital::~TCapital() = default;

// Cards 0, 2, 4 and 6 each need one building, and without a map they stay disabled. Card 7 depends
// on the database version alone; cards 1, 3 and 5 fall to the default and are open.
bool TCapital::cardEnabled(int ID) {
    Map* m = gameMap();
    auto built = [&](int building) { return m && m->built.count(building) > 0; };
    switch (ID) {
    case 0:
        return built(7);
    case 2:
        return built(6);
    case 4:
        return built(5);
    case 6:
        return built(13);
    case 7:
        return mainRoot::DBVersion >= kGrailMapVersion;
    default:
        return true;
    }
}

// Describes the room left by the card pile. The pile's top-left corner is (tab, tab), so
// backButton is its bottom-right corner: with tab 10 and a card of 216 by 180 it is (226, 190).
// The sizes must have been set by build() first.
CapitalScreenPlace TCapital::place() const {
    CapitalScreenPlace p;
    p.tab = tab;
    p.backButton = {tab + buttonWidth, tab + buttonHeight};
    p.x1 = tab;
    p.y1 = tab + buttonHeight;
    const double SW = mainRoot::stageWidth();
    p.width1 = SW - (CloseButton ? CloseButton->width() : 0);
    return p;
}

// The order matters: the close control and the card sizes must exist before createMenu, which
// reads both.
void TCapital::build() {
    Map* m = gameMap();
    if (m) {
        m->hideAllInfoPanels();
        m->hidePanels(false);
    }
    Stage* st = mainRoot::_stage;
    const double SW = st ? st->stageWidth() : 1280, SH = st ? st->stageHeight() : 720;
    const double bw = m ? m->borderWidth : 4;
    tab = 10 * mainRoot::gScale;

    // The close control: a red half-moon at the right edge with a cross in it.
    CloseButton = std::make_shared<Sprite>();
    CloseButton->setName("CloseButton");
    const double ch = 0.2 * SH, cw = ch / 2;
    Graphics& g = CloseButton->graphics();
    g.lineStyle(bw, mainRoot::style.secondColor);
    g.beginFill(0x990000);
    g.moveTo(cw, 0);
    // A cubic curve reaches three quarters of the way to its control points, so an offset of 4/3
    // of the width makes the bulge touch x = 0. With cw = 72 the controls lie at x = -24, and the
    // middle is 72/4 - 24 * 3/4 = 0.
    g.cubicCurveTo(cw - 4.0 / 3 * cw, 0, cw - 4.0 / 3 * cw, ch, cw, ch);
    g.lineTo(cw, 0);
    g.endFill();
    const double cx = cw * 0.55, cy = ch / 2, arm = cw * 0.3;
    g.lineStyle(15, mainRoot::style.borderColor);
    g.moveTo(cx - arm, cy - arm);
    g.lineTo(cx + arm, cy + arm);
    g.moveTo(cx - arm, cy + arm);
    g.lineTo(cx + arm, cy - arm);
    CloseButton->setFilters({std::make_shared<GlowFilter>(mainRoot::style.mainColor, 1, 20, 20, 3),
                             std::make_shared<BevelFilter>(10)});
    CloseButton->setX(SW - cw);
    CloseButton->setY((SH - ch) / 2);
    CloseButton->setButtonMode(true);
    CloseButton->setUseHandCursor(true);
    CloseButton->addEventListener(MouseEvent::CLICK, [this](Event&) { onClose(); }).detach();
    addChild(CloseButton);

    buttonHeight = 0.25 * SH;
    // The divisor is height over width. On a 1280 by 720 stage a card is 180 high and 180 / (5/6)
    // = 216 wide. With cw = 72 the gaps are (1280 - 648 - 72) / 4 = 140 across and (720 - 540) / 4
    // = 45 down.
    buttonWidth = buttonHeight / (500.0 / 600.0);
    distBetweenButX = (SW - 3 * buttonWidth - cw) / 4;
    distBetweenButY = (SH - 3 * buttonHeight) / 4;
    createMenu();

    if (m && m->mainPanels) m->mainPanels->clearSquads();
    // The logo follows the hub's presence on the stage, so it returns however the hub is removed.
    // The handlers capture nothing and look up the globals when they run, hence the null tests.
    addEventListener(Event::ADDED_TO_STAGE, [](Event&) {
        if (mainRoot::background) mainRoot::background->setLogoVisible(false);
        if (gameMap()) gameMap()->checkHelp(2);
    }).detach();
    addEventListener(Event::REMOVED_FROM_STAGE, [](Event&) {
        if (mainRoot::background) mainRoot::background->setLogoVisible(true);
    }).detach();
}

void TCapital::createMenu() {
    const double bw = gameMap() ? gameMap()->borderWidth : 4;
    const double SW = mainRoot::stageWidth();
    const double area = SW - CloseButton->width();
    const double dx = distBetweenButX, dy = distBetweenButY, W = buttonWidth, H = buttonHeight;
    auto column = [&](int i) { return dx + i * (W + dx); };
    // Indexed by card ID, not in reading order: the bottom row holds 6, 7 and 5 from left to
    // right. The middle row has two cards, centred in the area beside the close control with one
    // gap between them.
    const double places[8][2] = {
        {column(0), dy},
        {column(1), dy},
        {column(2), dy},
        {area / 2 - dx / 2 - W, 2 * dy + H},
        {area / 2 + dx / 2, 2 * dy + H},
        {column(2), 3 * dy + 2 * H},
        {column(0), 3 * dy + 2 * H},
        {column(1), 3 * dy + 2 * H},
    };
    const double startX = 2 * dx + H, startY = 2 * dy + W;
    // Must be sized before the loop, since moveCard indexes it by card ID.
    motions_.assign(8, {});
    for (int ID = 0; ID < 8; ++ID) {
        auto card = std::make_shared<Card>();
        mainRoot::setCardStyle(*card);
        card->setWidth(W);
        card->setHeight(H);
        card->setColor(0);
        card->setSelectedColor(0);
        card->setFocusedColor(0);
        card->setMainIconRadius(0);
        card->customCaptionPos = true;
        card->caption->setX(0);
        card->caption->setY(0);
        card->caption->setText(lang("Capital", "MainMenu", kCards[ID].caption));
        card->setStretchMode("FullStretch");
        card->setBackgroundImage(mainRoot::Textures.find("Capital", kCards[ID].picture));
        card->setFilters(glow());
        card->setName("Type" + std::to_string(ID));
        // X and Y are the card's home in the grid, which onSelectMenu reads back when a sub-screen
        // closes. Selected is the toggle it flips.
        card->UserData = Record{{"ID", ID},           {"Selected", false}, {"X", places[ID][0]},
                                {"Y", places[ID][1]}, {"startX", startX},  {"startY", startY}};
        // The cards share one starting point and fan out from it to their homes.
        card->setX(startX);
        card->setY(startY);
        if (ID == 7 && mainRoot::DBVersion < kGrailMapVersion) {
            auto note = std::make_shared<TextField>();
            note->setName("versionNote");
            note->setSelectable(false);
            // Red on a plate of its own: it reads over the card's picture.
            note->setBackground(true);
            note->setBackgroundColor(mainRoot::style.mainColor);
            TextFormat f = mainRoot::GlobalTextFormat;
            f.color = Contrast::readable(mainRoot::style.red, mainRoot::style.mainColor);
            note->setDefaultTextFormat(f);
            note->setMultiline(true);
            note->setWordWrap(true);
            note->setAutoSize(TextFieldAutoSize::Left);
            note->setWidth(W - bw / 2);
            note->setText(lang("Messages", "Message40"));
            // Placed after the text is set, because the automatic height depends on the wrapped
            // text; this puts the note on the card's bottom edge.
            note->setY(H - note->height());
            card->addChild(note);
        }
        const bool enabled = cardEnabled(ID);
        card->setGrayed(!enabled);
        // A disabled card gets no click listener, and that is what blocks it: onSelectMenu does
        // not test cardEnabled itself. The state is taken once, so a later change shows up in a
        // new hub.
        if (enabled) {
            card->addEventListener(MouseEvent::CLICK, [this, ID](Event&) { onSelectMenu(ID); }).detach();
        } else {
            card->setButtonMode(false);
        }
        addChild(card);
        // The card must be in the menu before moveCard, which finds it there by ID.
        menu.push_back(card);
        moveCard(ID, places[ID][0], places[ID][1]);
    }
    getWoundedUndead();
}

// Stops any earlier motion and starts from the card's present position, so a quick second click
// turns the card round in mid-flight without a jump or two tweens competing.
void TCapital::moveCard(int ID, double x, double y) {
    auto& card = menu[ID];
    Motion& mo = motions_[ID];
    if (mo.TweenX) mo.TweenX->stop();
    if (mo.TweenY) mo.TweenY->stop();
    mo.TweenX = Tween::create(card, "x", Easing::none, card->x(), x, 0.2);
    mo.TweenY = Tween::create(card, "y", Easing::none, card->y(), y, 0.2);
    mo.TweenX->start();
    mo.TweenY->start();
}

// Counts units, not bones: the query adds up the missing bones of six kinds per unit and keeps
// units with a sum above zero. A unit lacking two bones of one kind and one of another has Missing
// = 3 and counts once. Squads with a goal, on the way or on another cell are left out. Without a
// known capital, cell 1 is used.
int TCapital::woundedCount() {
    Map* m = gameMap();
    const int capital = m && m->userCity && m->userCity->capital ? m->userCity->capital->ID : 1;
    return static_cast<int>(
        mainRoot::DBConnection
            .scalar("select count(*) from ("
                    "  select CityUnitID, sum(Max3 + Max11 + Max53 + Max54 + Max55 + Max56"
                    "    - Cur3 - Cur11 - Cur53 - Cur54 - Cur55 - Cur56) Missing"
                    "  from selectLostBones group by CityUnitID) w"
                    " join City_Units u on u.ID = w.CityUnitID"
                    " join City_UnitSquads s on s.ID = u.UnitSquadID"
                    " where w.Missing > 0 and s.Goal is null and s.InWay is null and s.CellID = @Capital",
                    {{"@Capital", capital}})
            .asInt());
}

void TCapital::getWoundedUndead() {
    // The badge sits on card 5, so there is nothing to update until six cards exist.
    if (menu.size() < 6) return;
    auto& card = menu[5];
    const int count = woundedCount();
    // With nobody wounded the badge is dropped entirely; a later count makes a new one.
    if (count <= 0) {
        if (wounded_) card->removeChild(wounded_.get());
        wounded_.reset();
        return;
    }
    const double bw = gameMap() ? gameMap()->borderWidth : 4;
    if (!wounded_) {
        wounded_ = std::make_shared<TextField>();
        wounded_->setName("wounded");
        wounded_->setSelectable(false);
        wounded_->setDefaultTextFormat(mainRoot::GlobalTextFormat);
        wounded_->setAutoSize(TextFieldAutoSize::Left);
        card->addChild(wounded_);
    }
    wounded_->setText(std::to_string(count));
    // Set after the text, because the automatic width changes with the digits. On a card 216 wide
    // with a border of 4, a badge 12 wide goes to x = 200.
    wounded_->setX(card->width() - bw - wounded_->width());
    wounded_->setY(bw);
}

void TCapital::onSelectMenu(int ID) {
    if (ID < 0 || ID >= static_cast<int>(menu.size()) || closed_) return;
    auto& card = menu[ID];
    Record& data = *card->UserData;
    // This is the state the click leads to: true opens the card's screen, false closes it.
    const bool selected = !data["Selected"].asBool();
    if (selected) {
        auto maker = screens().find(ID);
        // Returns before any state changes, so the grid stays as it was and the card can be
        // clicked again.
        if (maker == screens().end() || !maker->second) {
            Log::line("capital: card " + std::to_string(ID) + " has no screen yet");
            return;
        }
        if (cData) return; // another card is open; only its own card leads back
        data.set("Selected", true);
        // Raises the chosen card to the top of the pile, where it can take the click that leads
        // back.
        setChildIndex(card.get(), numChildren() - 1);
        for (int i = 0; i < static_cast<int>(menu.size()); ++i)
            moveCard(i, tab, tab);
        cData = maker->second(*this, place());
        if (cData) {
            // Repeats two values of place() on the screen itself, since a maker may not pass them
            // on; the units maker, for one, hands over only x1, y1 and width1.
            cData->tab = tab;
            cData->backButton = {tab + buttonWidth, tab + buttonHeight};
            addChild(cData);
        }
        // The hub cannot be closed by its button while a sub-screen is open. The member keeps the
        // button alive for the way back.
        removeChild(CloseButton.get());
        return;
    }
    data.set("Selected", false);
    for (int i = 0; i < static_cast<int>(menu.size()); ++i)
        moveCard(i, (*menu[i]->UserData)["X"].asDouble(), (*menu[i]->UserData)["Y"].asDouble());
    if (cData) {
        // The screen is ended before it is taken off the display; the altar, for example, writes
        // an unfinished action at this point. Clearing cData then lets another card open.
        cData->free();
        removeChild(cData.get());
        cData.reset();
    }
    addChild(CloseButton);
    if (gameMap()) gameMap()->checkHelp(9);
}

void TCapital::onClose() {
    if (closed_) return;
    // Set first, so that a repeated call does nothing and card clicks are ignored from here on.
    closed_ = true;
    removeChild(CloseButton.get());
    CloseButton->removeEventListeners(MouseEvent::CLICK);
    Map* m = gameMap();
    if (m) {
        m->setVisible(true);
        if (DisplayObject* panel = panelDisplay(*m)) panel->setVisible(true);
        if (m->mainPanels) m->mainPanels->updateTitles();
    }
    if (Stage* st = mainRoot::_stage) {
        // The hub does not remove itself here; it names itself as the target and leaves the rest
        // to the stage's listeners.
        Events e(Events::CLOSEWINDOW);
        e.targetObject = shared();
        st->dispatchEvent(e);
    }
    if (m) {
        m->checkHelp(10);
        m->checkHelp(11);
    }
}

} // namespace vaelgrim
