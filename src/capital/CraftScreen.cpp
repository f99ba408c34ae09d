/*
 * Runs the order form shared by the craft buildings. After construction, build() lays out the page
 * card, window, list and button, has fillData() supply the cards and stacks them. Choosing a card
 * opens the quality column, choosing a quality opens the requirements table, and
 * computeRequirements() joins both choices and slides the create button in when the stock
 * suffices. On the in-progress page a card opens a table of stats instead. The page flag lives in
 * pageCard's UserData, and switching pages first clears the choices, side panels and button
 * through resetComps().
 */
#include "capital/CraftScreen.h"

#include "capital/TNewStuff.h"
#include "kit/Card.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/GridColumn.h"
#include "kit/TScrollPanelEx.h"
#include "kit/asButton.h"
#include "platform/display/Easing.h"
#include "platform/display/Graphics.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"
#include "shell/TAd_1.h"
#include "shell/mainRoot.h"
#include "world/City.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"

#include <algorithm>

namespace vaelgrim {

namespace {

constexpr double kSlideSeconds = 0.3;
constexpr std::uint32_t kShort = 0xFF0000;
constexpr int kBestQuality = 4;

// A null card or one without UserData counts as not flagged, so callers need no test of their own.
bool flag(const std::shared_ptr<Card>& card, const char* name) {
    return card && card->UserData && (*card->UserData)[name].asBool();
}

std::shared_ptr<TextField> plainText(const TextFormat& look, bool wrap) {
    auto t = std::make_shared<TextField>();
    t->setSelectable(false);
    t->setMultiline(wrap);
    t->setWordWrap(wrap);
    t->setDefaultTextFormat(look);
    return t;
}

} // namespace

// Building is left to build(), because it calls the pure virtual fillData(), which cannot reach
// the subclass from this constructor. The banner hidden here comes back only through free(), not
// through the destructor.
CraftScreen::CraftScreen(double _tab, Point _backButton, int buildingID) : buildingID_(buildingID) {
    tab = _tab;
    backButton = _backButton;
    if (mainRoot::ad) mainRoot::ad->setVisibility(false);
}

CraftScreen::~CraftScreen() {
    // Slides may still be running when the screen goes, so each one is stopped rather than left to
    // move its object further.
    for (auto& [key, t] : slides_)
        t->stop();
}

void CraftScreen::free() {
    if (mainRoot::ad) mainRoot::ad->setVisibility(true);
}

// The building's level limited to the known qualities: with qualities 1 to 4, level 3 gives 3 and
// level 7 gives 4. Without a map or without the building it is 0, which leaves the quality column
// empty.
int CraftScreen::level() const {
    Map* map = mainRoot::map.get();
    if (!map) return 0;
    auto it = map->built.find(buildingID_);
    if (it == map->built.end()) return 0;
    int best = 0;
    // Ids above the limit are skipped, not lowered to it: with ids 2 and 5 the best is 2.
    for (const auto& [id, q] : map->qualities)
        if (id <= kBestQuality) best = std::max(best, id);
    return std::clamp(it->second, 0, best);
}

// 0 can stand for "none" because the quality cards are numbered from 1.
int CraftScreen::selectedQuality() const {
    return selectedQualityCard && selectedQualityCard->UserData
               ? (*selectedQualityCard->UserData)["QualityID"].asInt32()
               : 0;
}

bool CraftScreen::inProgressPage() const {
    return flag(pageCard, "InProgress");
}

bool CraftScreen::createEnabled() const {
    return createButton && createButton->UserData["enabled"].asBool();
}

std::string CraftScreen::buildingDescription() const {
    const std::string id = "ID" + std::to_string(buildingID_);
    return lang("Titles", "Title83") + ": " + lang("ObjectQuality", "ID" + std::to_string(level())) + "\n" +
           lang("Buildings", id, "Description");
}

// ------------------------------------------------------------------ building the screen

void CraftScreen::build() {
    const double SW = stageW(), SH = stageH(), g = mainRoot::gScale;

    pageCard = std::make_shared<Card>();
    pageCard->setName("pageCard");
    mainRoot::setCardStyle(*pageCard);
    // The card is as large as the area between the margin and backButton, but set against the
    // right edge: with a stage 1280 wide, tab 10 and backButton.x 210 it is 200 wide and starts at
    // 1070.
    pageCard->setWidth(backButton.x - tab);
    pageCard->setHeight(backButton.y - tab);
    pageCard->setX(SW - tab - pageCard->width());
    pageCard->setY(tab);
    pageCard->setMainIconRadius(0);
    pageCard->setStretchMode("FullStretch");
    pageCard->setBackgroundImage(mainRoot::Textures.find("Capital", "InProgress"));
    pageCard->caption->setText(lang("Titles", "Title14"));
    // This flag is the only record of which page is shown; inProgressPage() reads it and
    // onSelectMode() flips it.
    pageCard->UserData = Record().set("InProgress", false);
    listeners_.push_back(pageCard->addEventListener(MouseEvent::CLICK, [this](Event&) { onSelectMode(); }));
    addChild(pageCard);

    window = std::make_shared<Sprite>();
    window->setName("window");
    // Half the stage wide and centred, from below the back button down to 90% of the height: with
    // SH 720 and top 200, H is 648 - 200 = 448. The max keeps a low stage from giving a negative
    // height.
    const double W = SW / 2, top = backButton.y + tab, H = std::max(0.0, 0.9 * SH - top);
    windowX_ = SW / 4;
    window->setX(windowX_);
    window->setY(top);
    Graphics& wg = window->graphics();
    wg.beginFill(mainRoot::style.mainColor, 0.6);
    wg.drawRoundRect(0, 0, W, H, 20 * g);
    wg.endFill();
    addChild(window);

    TextFormat centred = mainRoot::GlobalTextFormat;
    centred.align = TextAlign::Center;
    caption = plainText(centred, false);
    caption->setName("caption");
    caption->setWidth(W);
    caption->setAutoSize(TextFieldAutoSize::None);
    caption->setHeight(40 * g);
    caption->setText(lang("Buildings", "ID" + std::to_string(buildingID_), "Title"));
    window->addChild(caption);

    TextFormat small = mainRoot::GlobalTextFormat;
    small.size = mainRoot::GlobalTextFormat.size.value_or(26) - 6;
    description = plainText(small, true);
    description->setName("description");
    description->setX(tab);
    description->setY(caption->y() + caption->height());
    description->setWidth(W - 2 * tab);
    description->setHeight(0.3 * H);
    window->addChild(description);
    setDescription(buildingDescription());

    list = std::make_shared<TScrollPanelEx>();
    list->setName("list");
    list->setX(tab);
    // The list takes what the caption and description leave: with H 448, a 40-pixel caption and
    // tab 10, the description is 134.4 high, the list starts at 184.4 and is 253.6 high.
    list->setY(description->y() + description->height() + tab);
    list->setSize(W - 2 * tab, std::max(0.0, H - list->y() - tab));
    window->addChild(list);

    createButton = std::make_shared<asButton>();
    createButton->setName("createButton");
    mainRoot::ButtonSkin(*createButton);
    createButton->setFontName(mainRoot::GlobalTextFormat.font.value_or("Moyenage"));
    createButton->setFontSize(26 * g);
    createButton->setWidth(W);
    createButton->setHeight(80 * g);
    createButton->setCaption(lang("Titles", "Title13"));
    createButton->setBackgroundColor(mainRoot::style.green);
    createButton->setFocusedBackgroundColor(mainRoot::style.green);
    // Right of the hub's stacked cards, so the way back stays free.
    createButton->setX(backButton.x + tab);
    // Parked just above the stage's top edge; slideButton() brings it down to y 0.
    createButton->setY(-createButton->height()); // its border included
    // The click listener below calls onCreate() without testing this flag; createEnabled() is the
    // way to ask for it.
    createButton->UserData.set("enabled", false);
    listeners_.push_back(createButton->addEventListener(MouseEvent::CLICK, [this](Event&) { onCreate(); }));
    addChild(createButton);

    // Needs the list to exist, since stuffCard() takes its width and addStuffCard() puts the cards
    // into it. showData() comes after, when there are cards to stack.
    fillData();
    showData();
}

void CraftScreen::setDescription(const std::string& text) {
    if (description) description->setText(text);
}

std::shared_ptr<Card> CraftScreen::stuffCard(const std::string& title,
                                             const std::shared_ptr<BitmapData>& icon) {
    auto card = std::make_shared<Card>();
    mainRoot::setCardStyle(*card);
    card->setWidth(list ? list->width() : stageW() / 2);
    card->setHeight(stageH() / 10);
    // The icon's radius is half the card's height less two borders: a 72-pixel card with a border
    // of 2 gets 32. Without an icon it goes back to 0.
    card->setMainIconRadius(card->height() / 2 - 2 * card->borderWidth());
    if (icon)
        card->setBitmap(icon);
    else
        card->setMainIconRadius(0);
    card->caption->setText(title);
    return card;
}

// The card's UserData must be set before this call, because its InProgress flag decides which
// page's vector takes the card; a card without the flag goes to the order page.
void CraftScreen::addStuffCard(const std::shared_ptr<Card>& card) {
    // The handler holds the card weakly, so that it does not itself keep the card alive.
    std::weak_ptr<Card> weak = card;
    listeners_.push_back(card->addEventListener(MouseEvent::CLICK, [this, weak](Event&) {
        auto c = weak.lock();
        if (!c || !list->clickEnabled()) return; // the press was a drag of the list
        if (flag(c, "InProgress"))
            onSelectInProgressStuff(c);
        else
            onSelectStuff(c);
    }));
    list->addObject(card);
    if (flag(card, "InProgress"))
        inProgressCards.push_back(card);
    else
        stuffCards.push_back(card);
}

// Both pages keep their cards in the same list, so changing pages means switching visibility and
// then stacking the visible set again from the top.
void CraftScreen::showData() {
    const bool page = inProgressPage();
    for (auto& c : stuffCards)
        c->setVisible(!page);
    for (auto& c : inProgressCards)
        c->setVisible(page);
    layoutList();
}

void CraftScreen::layoutList() {
    const double bw = borderWidth();
    double y = 0;
    // Only the shown page's cards are placed; the hidden ones keep their old positions until their
    // page returns. Cards 72 high with a border of 2 land at 0, 74 and 148.
    for (auto& c : inProgressPage() ? inProgressCards : stuffCards) {
        c->setY(y);
        y += c->height() + bw;
    }
    // Back to the top, since the scroll position of the other page means nothing for these cards.
    list->content()->setY(0);
}

// ------------------------------------------------------------------ motion

void CraftScreen::slide(const std::shared_ptr<DisplayObject>& o, double x, const char* property) {
    if (!o) return;
    // Keyed by address and property, so that an object's x and y slides run independently and only
    // a slide of the same property is replaced.
    const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(o.get())) + property;
    // A new slide of the same object takes over from the one still running.
    if (auto it = slides_.find(key); it != slides_.end()) it->second->stop();
    // Starts from where the object is now, so a slide cut off halfway goes on without a jump. The
    // parameter x is the target of the named property, hence a y when that is "y".
    const double from = std::string_view(property) == "y" ? o->y() : o->x();
    // Already in place: no tween is needed, and the stopped one, if there was one, is dropped.
    if (from == x) {
        slides_.erase(key);
        return;
    }
    auto t = Tween::create(o, property, Easing::Strong::easeInOut, from, x, kSlideSeconds);
    t->start();
    slides_[key] = t;
}

void CraftScreen::slideButton(bool in) {
    // The flag changes at once, before the button has finished moving, so createEnabled() never
    // waits for the animation.
    createButton->UserData.set("enabled", in);
    slide(createButton, in ? 0 : -createButton->height(), "y");
}

// ------------------------------------------------------------------ choosing

void CraftScreen::openQualityColumn() {
    const double SW = stageW(), g = mainRoot::gScale, bw = borderWidth();
    qualityColumn = std::make_shared<Sprite>();
    qualityColumn->setName("qualityColumn");
    // Meets the window's right edge after onSelectStuff() has slid it to 0.125 of the stage: on
    // 1280 pixels the window runs from 160 to 800, and 0.625 * 1280 is 800.
    qualityColumn->setX(0.625 * SW);
    qualityColumn->setY(window->y());
    TextFormat centred = mainRoot::GlobalTextFormat;
    centred.align = TextAlign::Center;
    const double W = SW / 4 - 2 * tab;
    auto heading = plainText(centred, false);
    heading->setAutoSize(TextFieldAutoSize::None);
    heading->setWidth(W);
    heading->setHeight(40 * g);
    heading->setText(lang("Titles", "Title85"));
    qualityColumn->addChild(heading);
    auto qlist = std::make_shared<TScrollPanelEx>();
    qlist->setY(heading->height());
    qlist->setSize(W, std::max(0.0, 0.9 * stageH() - window->y() - heading->height()));
    qualityColumn->addChild(qlist);
    addChild(qualityColumn);

    qualityCards.clear();
    double y = 0;
    // At level 0 the loop adds nothing and only the heading shows.
    for (int q = 1; q <= level(); ++q) {
        auto card = std::make_shared<Card>();
        mainRoot::setCardStyle(*card);
        card->setName("quality" + std::to_string(q));
        card->setWidth(W);
        card->setHeight(stageH() / 10);
        card->setMainIconRadius(0);
        // The map needs no test here, since level() is above 0 only when there is one. An id
        // missing from the qualities, such as 2 when only 1 and 3 are known, still gets a card,
        // with colour 0 and coefficient 1.
        const auto it = mainRoot::map->qualities.find(q);
        card->setColor(it != mainRoot::map->qualities.end() ? static_cast<std::uint32_t>(it->second.Color)
                                                            : 0);
        card->caption->setText(lang("ObjectQuality", "ID" + std::to_string(q)));
        card->UserData = Record()
                             .set("QualityID", q)
                             .set("Coef", it != mainRoot::map->qualities.end() ? it->second.StatsCoef : 1.0);
        card->setY(y);
        y += card->height() + bw;
        std::weak_ptr<Card> weak = card;
        std::weak_ptr<TScrollPanelEx> weakList = qlist;
        listeners_.push_back(card->addEventListener(MouseEvent::CLICK, [this, weak, weakList](Event&) {
            auto c = weak.lock();
            auto l = weakList.lock();
            if (c && l && l->clickEnabled()) onSelectQuality(c);
        }));
        qlist->addObject(card);
        qualityCards.push_back(card);
    }
}

// Lays the table out in one of two forms: four columns beside the quality column for an order, or
// two wider columns beside the window for the stats of an item in progress. The old table goes
// first, so there is at most one.
void CraftScreen::makeTable(bool orderForm) {
    removeTable();
    const double SW = stageW(), g = mainRoot::gScale;
    // On 1280 pixels with tab 10, the order form starts at 970 and is 300 wide; the stats form
    // starts at 810 and is 460 wide.
    const double x = orderForm ? 0.75 * SW + tab : 0.625 * SW + tab;
    const double W = (orderForm ? 0.25 * SW : 0.375 * SW) - 2 * tab;
    TextFormat centred = mainRoot::GlobalTextFormat;
    centred.align = TextAlign::Center;
    requirementsHeading = plainText(centred, false);
    requirementsHeading->setName("requirementsHeading");
    requirementsHeading->setAutoSize(TextFieldAutoSize::None);
    requirementsHeading->setWidth(W);
    requirementsHeading->setHeight(40 * g);
    requirementsHeading->setText(lang("Titles", "Title7"));
    requirementsHeading->setX(x);
    requirementsHeading->setY(window->y());
    addChild(requirementsHeading);

    RequirementsView = std::make_shared<Grid>();
    RequirementsView->setName("RequirementsView");
    RequirementsView->setShowHorzScrollBar(false);
    RequirementsView->setShowVertScrollBar(false);
    RequirementsView->setColumnHeight(0);
    RequirementsView->setCellHeight(35 * g);
    RequirementsView->setCellColor(mainRoot::style.mainColor);
    RequirementsView->setCellSelectedBackgroundColor(mainRoot::style.mainColor);
    auto font = std::make_shared<TextFormat>(mainRoot::GlobalTextFormat);
    font->color = 0xFFFFFF;
    font->size = mainRoot::GlobalTextFormat.size.value_or(26) - 4;
    RequirementsView->setCellFont(font);
    const double inner = W - 3 * RequirementsView->tab();
    // The shares of each form add up to 1, so the columns fill the inner width. Rows written to
    // the table must match the form: the cells with index 2 and 3 exist only in the order form.
    const std::vector<double> shares =
        orderForm ? std::vector<double>{0.6, 0.25, 0.1, 0.05} : std::vector<double>{0.75, 0.25};
    for (std::size_t i = 0; i < shares.size(); ++i) {
        auto c = RequirementsView->insertColumn();
        c->setCaption("");
        c->setWidth(inner * shares[i]);
        // The last column carries the ObjectID with its row without showing it.
        if (orderForm && i == 3) c->setVisible(false);
    }
    RequirementsView->setX(x);
    RequirementsView->setY(window->y() + requirementsHeading->height());
    RequirementsView->setHeight(std::max(0.0, 0.9 * stageH() - RequirementsView->y()));
    addChild(RequirementsView);
}

void CraftScreen::removeTable() {
    if (RequirementsView) removeChild(RequirementsView.get());
    if (requirementsHeading) removeChild(requirementsHeading.get());
    RequirementsView.reset();
    requirementsHeading.reset();
    // The requirements describe the table's rows, so they go with it.
    requirements.clear();
}

void CraftScreen::onSelectStuff(const std::shared_ptr<Card>& card) {
    if (!card || inProgressPage()) return;
    // Only the first choice opens the column; later ones keep it, and with it the chosen quality.
    if (!qualityColumn) {
        windowMoved_ = true;
        slide(window, 0.125 * stageW());
        openQualityColumn();
    }
    // The old card is released before the new one is marked, so choosing the same card twice
    // leaves it selected.
    if (selectedStuff) selectedStuff->setSelected(false);
    selectedStuff = card;
    card->setSelected(true);
    // The hook runs before the requirements are worked out, so what a subclass sets in it is in
    // place when requirementsFor() is called.
    stuffChosen();
    if (selectedQuality() > 0) computeRequirements();
}

void CraftScreen::onSelectQuality(const std::shared_ptr<Card>& card) {
    if (!card) return;
    // The first quality chosen makes room for a third panel: the window goes to the left margin,
    // the column to the middle of the stage, and the table takes the last quarter.
    if (!RequirementsView) {
        windowMoved_ = true;
        slide(window, tab);
        slide(qualityColumn, stageW() / 2 + tab);
        makeTable(true);
    }
    if (selectedQualityCard) selectedQualityCard->setSelected(false);
    selectedQualityCard = card;
    card->setSelected(true);
    qualityChosen();
    computeRequirements();
}

// Does nothing until the table, a card and a quality are all there, so both selection handlers may
// call it.
void CraftScreen::computeRequirements() {
    if (!RequirementsView || !selectedStuff || !selectedStuff->UserData || selectedQuality() <= 0) return;
    requirements = requirementsFor(*selectedStuff->UserData, selectedQuality());
    RequirementsView->Clear();
    // An empty list of requirements counts as not met, so the button stays out. With 5 needed of 8
    // and 3 needed of 2, the second row turns red and the order is not offered.
    bool all = !requirements.empty();
    for (const Requirement& r : requirements) {
        const int row = RequirementsView->Insert();
        const auto& cells = RequirementsView->dataController()[row];
        cells[0]->setValue(lang("Objects", "ID" + std::to_string(r.ObjectID), "Title"));
        cells[0]->setHorzAlign("left");
        cells[1]->setValue(r.amount);
        // The cell is left without a value because its colour alone tells whether the stock
        // suffices.
        cells[2]->setValue(Value());
        cells[2]->setColor(static_cast<std::int32_t>(r.affordable() ? mainRoot::style.green : kShort));
        cells[3]->setValue(r.ObjectID);
        all = all && r.affordable();
    }
    RequirementsView->setSelectIndex(-1);
    slideButton(all);
}

void CraftScreen::onSelectInProgressStuff(const std::shared_ptr<Card>& card) {
    if (!card || !card->UserData || !inProgressPage()) return;
    const auto index = static_cast<std::size_t>((*card->UserData)["Index"].asInt());
    // A negative index turns into a huge unsigned number in the cast, so this one comparison
    // covers both ends.
    if (index >= inProgress.size()) return;
    if (!RequirementsView) {
        // Moves the window as the order page does; here the stats table, not the quality column,
        // fills the space to its right.
        windowMoved_ = true;
        slide(window, 0.125 * stageW());
        makeTable(false);
    }
    if (selectedInProgress) selectedInProgress->setSelected(false);
    selectedInProgress = card;
    card->setSelected(true);
    RequirementsView->Clear();
    for (const StatsGroups::Stat& s : statsOf(inProgress[index])) {
        const int row = RequirementsView->Insert();
        const auto& cells = RequirementsView->dataController()[row];
        cells[0]->setValue(lang("Stats", "ID" + std::to_string(s.StatsID), "Title"));
        cells[0]->setHorzAlign("left");
        cells[1]->setValue(s.Quantity);
    }
    RequirementsView->setSelectIndex(-1);
}

// ------------------------------------------------------------------ pages

void CraftScreen::resetComps() {
    slideButton(false);
    // The window goes back only if a selection moved it; windowX_ is its centred place from
    // build().
    if (windowMoved_) slide(window, windowX_);
    windowMoved_ = false;
    // Goes through pointers to the members themselves, so that each selection is both unmarked and
    // emptied.
    for (auto* c : {&selectedStuff, &selectedInProgress, &selectedQualityCard}) {
        if (*c) (*c)->setSelected(false);
        c->reset();
    }
    if (qualityColumn) removeChild(qualityColumn.get());
    qualityColumn.reset();
    qualityCards.clear();
    removeTable();
}

void CraftScreen::onSelectMode() {
    // Has to come before the flag flips, so that no selection or table of the old page is carried
    // into the new one.
    resetComps();
    const bool toInProgress = !inProgressPage();
    pageCard->UserData->set("InProgress", toInProgress);
    // Picture and caption name the page a click leads to, not the one being shown.
    pageCard->setBackgroundImage(
        mainRoot::Textures.find("Capital", toInProgress ? "CreateNew" : "InProgress"));
    pageCard->caption->setText(lang("Titles", toInProgress ? "Title13" : "Title14"));
    pageCard->repaint();
    // The records are read on the first visit only; later visits show the same cards again.
    if (toInProgress && !inProgressRead_) fillInProgress();
    showData();
}

void CraftScreen::fillInProgress() {
    inProgressRead_ = true;
    // Clears the records but not inProgressCards, which is enough because inProgressRead_ lets
    // this run just once.
    inProgress.clear();
    readInProgress();
    for (std::size_t i = 0; i < inProgress.size(); ++i) {
        const InProgressRecord& r = inProgress[i];
        auto card = stuffCard(lang("Objects", "ID" + std::to_string(r.ObjectID), "Title"),
                              mainRoot::Textures.find("Objects", std::to_string(r.ObjectID)));
        std::string days = lang("Messages", "Message1");
        // Only the first "%Days" is replaced, its five characters giving way to the number; a text
        // without it is shown unchanged.
        const auto at = days.find("%Days");
        if (at != std::string::npos) days.replace(at, 5, std::to_string(r.ReadyAfter));
        card->description->setText(days);
        card->setColor(r.Color);
        // Index is the record's position in inProgress, so that vector must keep its order for as
        // long as these cards exist.
        card->UserData = Record().set("Index", static_cast<std::int64_t>(i)).set("InProgress", true);
        addStuffCard(card);
    }
}

// Without a map, a main panel or a card for the resource the stock is 0, which makes a requirement
// of 1 or more unaffordable.
int CraftScreen::stockOf(int resource) {
    Map* map = mainRoot::map.get();
    const ResourceCardData* card = map && map->mainPanels ? map->mainPanels->resourceCard(resource) : nullptr;
    return card ? card->Current : 0;
}

CraftScreen::InProgressRecord CraftScreen::inProgressOf(const Record& row) {
    InProgressRecord rec;
    rec.ID = row["ID"].asInt();
    rec.ObjectID = row["ObjectID"].asInt32();
    rec.QualityID = row["QualityID"].asInt32();
    rec.ReadyAfter = row["ReadyAfter"].asInt32();
    rec.Color = qualityColor(rec.QualityID);
    return rec;
}

// An unknown quality gives 0, the same fallback colour as on the quality cards.
std::uint32_t CraftScreen::qualityColor(int QualityID) { return Map::qualityColor(QualityID).value_or(0); }

// Goes on the stage itself, not on this screen, so removing the screen does not take the reveal
// with it. Without a stage nothing is shown.
void CraftScreen::showReveal(std::int64_t ID, int ObjectID, int QualityID) {
    if (!mainRoot::_stage) return;
    mainRoot::_stage->addChild(std::make_shared<TNewStuff>(ID, ObjectID, QualityID));
}

} // namespace vaelgrim
