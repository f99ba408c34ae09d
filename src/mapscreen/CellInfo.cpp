/*
 * Fills and places the speech bubble for a map cell and runs the actions offered under it. getInfo
 * is the entry point: it clears the old content, writes the text, lets showAdditionalButtons
 * choose and place the buttons, and then sizes and draws the bubble around the text. Bubble and
 * button strip are separate children of the map's field, so both are laid out in field
 * coordinates, while freeBand, lowRightTop and lowRightX answer in stage coordinates. A click runs
 * through onButton to one handler, which opens its window through a MapScreenHooks function and
 * addToStage.
 */
#include "mapscreen/CellInfo.h"

#include "kit/CardA.h"
#include "kit/Tools.h"
#include "kit/asButton.h"
#include "mapscreen/MainPanel.h"
#include "mapscreen/MapMessages.h"
#include "mapscreen/MapScreenHooks.h"
#include "mapscreen/MiniMap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DrawnPictures.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/rules/Calculations.h"
#include "world/Map.h"
#include "world/rules/THero.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

// The button's face: the green background with the icon over it, one picture.
std::shared_ptr<BitmapData> buttonFace(int side, const std::shared_ptr<BitmapData>& icon) {
    // Both pictures are stretched to the same square, whatever their own proportions, and the
    // later one covers the earlier. A missing or empty picture is skipped, so a button without an
    // icon still gets its background. The bitmap is at least 1 by 1 even for a side of 0.
    auto face = BitmapData::create(std::max(1, side), std::max(1, side));
    const auto back = mainRoot::Textures["Other"].picture("gBG");
    face->paint([&](cairo_t* cr) {
        for (const auto& pic : {back, icon}) {
            if (!pic || pic->width() <= 0 || pic->height() <= 0) continue;
            cairo_save(cr);
            cairo_scale(cr, double(side) / pic->width(), double(side) / pic->height());
            noteDrawnPicture(*pic, side, side);
            cairo_pattern_t* pixels = pic->pattern();
            cairo_set_source(cr, pixels);
            // cairo_set_source takes its own reference, so the one held here can be dropped before
            // painting.
            cairo_pattern_destroy(pixels);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    });
    return face;
}

} // namespace

CellInfo::CellInfo(Map& map) : map_(map) {
    setName("CellInfo");
    arrow = 3 * map.borderWidth;
    double mapHeight = 150 * mainRoot::gScale;
    // The button size follows the minimap when the panel already has one, so the panel has to
    // exist before this object for that to work. A minimap size of 100 gives 75, then 52.5, cut to
    // a side of 52.
    if (auto panel = std::dynamic_pointer_cast<MainPanel>(map.mainPanels); panel && panel->miniMap)
        mapHeight = 0.75 * panel->miniMap->size;
    const int side = int(0.7 * mapHeight);
    const auto& icons = mainRoot::Textures["Icons"];
    const std::shared_ptr<BitmapData> pictures[5] = {mainRoot::Textures.find("MapObjects/Cities/4", "1"),
                                                     icons.picture("Exploration"), icons.picture("Report"),
                                                     icons.picture("Excavations"), icons.picture("Treasure")};
    // The index is the button's identity: the picture order above, the numbers pushed in
    // showAdditionalButtons and the cases in onButton must stay in step with it.
    for (int id = 0; id < 5; ++id) {
        auto b = std::make_shared<asButton>();
        mainRoot::ButtonSkin(*b);
        b->setCaption("");
        b->setBorderSize(0);
        b->setWidth(side);
        b->setHeight(side);
        b->setName("But" + std::to_string(id));
        b->UserData = Record{{"ID", Value(id)}};
        b->setBitmap(buttonFace(side, pictures[id]));
        b->setFilters({std::make_shared<GlowFilter>(mainRoot::style.mainColor, 1, 20, 20, 3)});
        b->on(MouseEvent::CLICK, [this](Event& e) { onButton(e); });
        buttons[id] = b;
    }
    butBG = std::make_shared<Sprite>();
    butBG->setName("CellInfoButtons");
    line1 = std::make_shared<TextField>();
    line1->setName("line1");
    line1->setSelectable(false);
    // The text keeps clear of the bubble's rim: margins at the sides, an offset above.
    TextFormat look = mainRoot::GlobalTextFormat;
    look.leftMargin = look.rightMargin = textPadding();
    line1->setDefaultTextFormat(look);
    line1->setAutoSize(TextFieldAutoSize::Left);
    line1->setY(textPadding() / 2);
    line1->setMultiline(true);
    // This covers the bubble's own children, such as the text line. The button strip hangs on the
    // field instead, so its buttons still receive clicks.
    setMouseChildren(false);
}

CellInfo::~CellInfo() = default;

double CellInfo::textPadding() const { return map_.borderWidth + 4 * mainRoot::gScale; }

std::string CellInfo::exploredShare(int Explored, int Exploration) {
    // Finished (or never needed): both figures are gone or the goal is reached.
    if (Exploration <= 0 || Explored >= Exploration) return "100";
    // The cast comes before the division, as 3 / 8 in integers would be 0; here it gives 37.5
    // before rounding. The check above also keeps a zero goal out of the divisor.
    return fmt::format("{}", Tools::Round(double(Explored) / Exploration * 100, 1));
}

// A null cell leaves the bubble cleared and the stored cell null. Otherwise the order matters: the
// text must be set before its width and height are read, and the buttons must be settled before
// the box is placed, because a box below the cell has to leave room for them.
void CellInfo::getInfo(const std::shared_ptr<Cell>& c) {
    clear();
    cell = c;
    if (!cell) return;
    // clear() took the text line off the bubble, so it has to be attached again before it can
    // show.
    if (line1->parent() != this) addChild(line1);
    std::string text;
    if (cell->fog()) {
        text = lang("Titles", "Title9");
    } else {
        text = lang("Titles", "Title44") + " (" + std::to_string(cell->col) + "," + std::to_string(cell->row) + ")";
        text += "\n" + lang("Surfaces", "ID" + std::to_string(cell->SurfaceMainID));
        if (cell->SurfaceSecondID != 0) text += "\n" + lang("Surfaces", "ID" + std::to_string(cell->SurfaceSecondID));
        if (!map_.userCity || cell->SurfaceMainID != map_.userCity->SurfaceID)
            text += "\n" + lang("Titles", "Title19") + " " + exploredShare(cell->Explored, cell->Exploration) + "%";
    }
    line1->setText(text);

    showAdditionalButtons();

    const double w = line1->width(), h = line1->height() + textPadding(), rim = map_.borderWidth;
    // Above the cell, its tail on the cell's middle; where the top bar would cover it,
    // below the cell and its buttons, the tail pointing up. Either way the box stays
    // in the free band between the heads-up display's parts.
    const Point origin = map_.field ? map_.field->localToGlobal({0, 0}) : Point{0, 0};
    const double middle = cell->x() + cell->width() / 2;
    // The strip has a parent exactly when showAdditionalButtons found something to offer, so this
    // reserves no room for an empty strip.
    const double stripH = butBG->parent() ? buttons[0]->height() + rim : 0;
    const Rect band = freeBand();
    // Room is left for the box, its tail and two rims. With the cell at y 300, h 60, arrow 12 and
    // rim 4, top is 220 and the tail's tip lies at 292, 8 above the cell.
    double top = cell->y() - (h + arrow + rim) - rim;
    // Adding the field's origin turns the field coordinate into a stage one. Half the rim is taken
    // off because the outline is stroked centred on the polygon's edge.
    const bool below = origin.y + top - rim / 2 < band.y;
    if (below) top = std::max(cell->y() + cell->height() + rim + stripH, band.y - origin.y + rim / 2);
    double right = band.right();
    // The right limit tightens only when the bubble's lower edge, tail included, reaches down to
    // the next-turn button or minimap. Higher up, the bubble may use the full width of the band.
    if (const double lowTop = lowRightTop(); origin.y + top + h + arrow + rim / 2 > lowTop) right = std::min(right, lowRightX());
    double left = middle - (w + rim) / 2;
    // The right limit is applied first and the left one last, so in a band too narrow for the box
    // the left edge wins and the start of the lines stays in view.
    left = std::min(left, right - origin.x - w - rim / 2);
    left = std::max(left, band.x - origin.x + rim / 2);
    // The tail stays on the box, as near the cell's middle as it can.
    const double tail = std::clamp(middle - left - rim / 2, 0.33 * w, 0.66 * w);

    Graphics& g = graphics();
    g.clear();
    g.lineStyle(rim, mainRoot::style.thirdColor);
    g.beginFill(mainRoot::style.secondColor);
    // The vertical origin is the top of the whole shape. With the tail on top, the box therefore
    // starts at y = arrow, and the text line is moved down by the same amount below.
    if (below)
        g.drawPolygon({{0, arrow}, {tail - 0.17 * w, arrow}, {tail, 0}, {tail + 0.16 * w, arrow}, {w, arrow},
                       {w, arrow + h}, {0, arrow + h}});
    else
        g.drawPolygon({{0, 0}, {w, 0}, {w, h}, {tail + 0.16 * w, h}, {tail, h + arrow}, {tail - 0.17 * w, h}, {0, h}});
    g.endFill();
    line1->setY(textPadding() / 2 + (below ? arrow : 0));
    pointsUp = below;

    setX(left);
    setY(top);
    if (map_.field && parent() != map_.field.get()) map_.field->addChild(shared());
}

// Without a built panel or a stage there is nothing to measure, so the full stage area is
// returned, or 1280 by 720 when there is no stage.
Rect CellInfo::freeBand() const {
    Stage* stage = mainRoot::_stage;
    Rect band{0, 0, stage ? stage->stageWidth() : 1280, stage ? stage->stageHeight() : 720};
    auto panel = std::dynamic_pointer_cast<MainPanel>(map_.mainPanels);
    if (!panel || !stage || !panel->built()) return band;
    double top = 0;
    for (const auto& name : MainPanel::cardNames())
        if (auto c = panel->card(name)) top = std::max(top, c->getBounds(stage).bottom());
    if (panel->menuButton) top = std::max(top, panel->menuButton->getBounds(stage).bottom());
    double left = 0, right = band.width;
    // A column's bounds follow its cards; its place and width do not.
    if (auto& c = panel->attacksColumn) left = panel->localToGlobal({c->x(), 0}).x + c->size;
    if (auto& c = panel->mapMassagesColumn) right = panel->localToGlobal({c->x(), 0}).x;
    // Columns that meet or overlap give a width of 0 instead of a negative one.
    return Rect{left, top, std::max(0.0, right - left), std::max(0.0, band.height - top)};
}

// The next-turn button and the minimap take the band's lower right corner.
double CellInfo::lowRightTop() const {
    auto panel = std::dynamic_pointer_cast<MainPanel>(map_.mainPanels);
    // 1e9 stands for "no obstacle": it lies below any bubble, so getInfo's comparison fails and
    // the right limit stays that of the band.
    if (!panel || !mainRoot::_stage || !panel->built()) return 1e9;
    double top = 1e9;
    if (panel->nextTurnButton) top = std::min(top, panel->nextTurnButton->getBounds(mainRoot::_stage).y);
    if (panel->miniMap) top = std::min(top, panel->miniMap->getBounds(mainRoot::_stage).y);
    return top;
}

// getInfo asks for this only after lowRightTop has reported an obstacle, which already implies a
// built panel. The leftmost edge of the two controls counts.
double CellInfo::lowRightX() const {
    auto panel = std::dynamic_pointer_cast<MainPanel>(map_.mainPanels);
    double x = 1e9;
    if (!panel || !mainRoot::_stage) return x;
    if (panel->nextTurnButton) x = std::min(x, panel->nextTurnButton->getBounds(mainRoot::_stage).x);
    if (panel->miniMap) x = std::min(x, panel->miniMap->getBounds(mainRoot::_stage).x);
    return x;
}

// The strip is not a child of the bubble and has to be taken off the field separately. The stored
// cell and the bubble's own place in the field are left as they are.
void CellInfo::clear() {
    if (butBG->parent()) butBG->parent()->removeChild(butBG.get());
    graphics().clear();
    line1->setText("");
    if (line1->parent() == this) removeChild(line1.get());
}

bool CellInfo::grailStillHidden() const {
    // The grail's marker row goes when the grail is dug up.
    return mainRoot::DBConnection.scalar("select count(*) from Map_Treasures where ObjectID is null").asInt() > 0;
}

void CellInfo::showAdditionalButtons() {
    butBG->removeChildren();
    if (!cell) return;
    std::vector<int> shown;
    // Cells whose main surface is 3 offer no buttons, not even the report.
    if (cell->SurfaceMainID != 3) {
        const bool capital = map_.userCity && map_.userCity->capital == cell;
        const bool ownLand = map_.userCity && cell->SurfaceMainID == map_.userCity->SurfaceID;
        const ResourceCardData* res7 = map_.mainPanels ? map_.mainPanels->resourceCard(7) : nullptr;
        // Without a card for resource 7 the stock counts as 0, so an action with a cost above 0 is
        // not offered.
        const int stock7 = res7 ? res7->Current : 0;
        const bool grailMap = map_.hero && map_.hero->hasGrailMap;

        if (capital) shown.push_back(0);
        // Scouting needs unfinished exploration that is not already under way, and at least one
        // unfogged cell among those getNearestCells returns. A fogged cell deep inside the fog
        // therefore has no scout button.
        if (!cell->inExplor && (cell->fog() || cell->Explored != cell->Exploration)) {
            bool seen = false;
            for (const auto& n : map_.getNearestCells(cell, 0))
                if (n && !n->fog()) seen = true;
            if (seen) shown.push_back(1);
        }
        if (!cell->fog()) shown.push_back(2);
        const HeroSkillRecord* dig = nullptr;
        if (map_.hero)
            if (auto it = map_.hero->skills.find(6); it != map_.hero->skills.end() && it->second && it->second->learned())
                dig = it->second.get();
        // Digging needs the learned skill 6, enough of resource 7, and an own cell that is neither
        // the capital nor excavated. A cell marked isGraal gets the button only if the hero has
        // the grail map.
        if (dig && dig->Cost <= stock7 && ownLand && !capital && !cell->Excavated && (!cell->isGraal || grailMap))
            shown.push_back(3);
        // The database query stands last, so it runs only when the hero has the map and the stock
        // covers the cost.
        if (grailMap && stock7 >= Calculations::Map_GrailSearch_Cost && grailStillHidden()) shown.push_back(4);
    }
    const double step = buttons[0]->width() + map_.borderWidth;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto& b = buttons[std::size_t(shown[i])];
        // Positions follow the place in the list, not the id, so they are set anew on each call.
        // If ids 2 and 4 are offered, button 4 stands in the second place.
        b->setX(step * double(i));
        b->setY(0);
        butBG->addChild(b);
    }
    if (shown.empty()) {
        if (butBG->parent()) butBG->parent()->removeChild(butBG.get());
        return;
    }
    // The last button has no gap after it. Three buttons of 105 with a border of 5 give a step of
    // 110 and a strip of 325, which is then centred under the cell.
    const double stripW = step * double(shown.size()) - map_.borderWidth;
    butBG->setX(cell->x() + cell->width() / 2 - stripW / 2);
    butBG->setY(cell->y() + cell->height() + map_.borderWidth);
    if (map_.field && butBG->parent() != map_.field.get()) map_.field->addChild(butBG);
}

void CellInfo::onButton(Event& e) {
    auto* b = e.currentTargetAs<asButton>();
    if (!b) return;
    switch (b->UserData["ID"].asInt()) {
    case 0: onCapital(); break;
    case 1: onSelectScout(); break;
    case 2: onShowCellInfo(); break;
    case 3: onSelectExcavator(); break;
    case 4: onSearchGrail(); break;
    default: break;
    }
}

void CellInfo::addToStage(const std::shared_ptr<DisplayObject>& window) {
    // A hook may return null, in which case nothing is opened.
    if (window && mainRoot::_stage) mainRoot::_stage->addChild(window);
}

void CellInfo::onCapital() {
    if (MapScreenHooks::capital) addToStage(MapScreenHooks::capital(map_));
}

void CellInfo::onSelectScout() {
    map_.checkHelp(12);
    if (MapScreenHooks::selectCard) addToStage(MapScreenHooks::selectCard(map_, 0));
}

// The squads are cleared before the cell is checked, so this happens even without a cell. Without
// a user city the cell is treated as foreign.
void CellInfo::onShowCellInfo() {
    if (map_.mainPanels) map_.mainPanels->clearSquads();
    if (!cell) return;
    if (!map_.userCity || cell->SurfaceMainID != map_.userCity->SurfaceID) {
        map_.checkHelp(20);
        if (MapScreenHooks::foreignCellInfo) addToStage(MapScreenHooks::foreignCellInfo(map_));
    } else if (MapScreenHooks::ownCellData) {
        addToStage(MapScreenHooks::ownCellData(map_));
    }
}

void CellInfo::onSelectExcavator() {
    if (MapScreenHooks::selectCard) addToStage(MapScreenHooks::selectCard(map_, 5));
}

void CellInfo::onSearchGrail() {
    // The selected cell is copied before the panels are hidden, so the search gets the cell chosen
    // at the click even if hiding them changes the selection.
    auto target = map_.selectedCell;
    map_.hideAllInfoPanels();
    if (auto panel = std::dynamic_pointer_cast<DisplayObject>(map_.mainPanels)) panel->setVisible(false);
    setVisible(false);
    // The price is booked as a negative amount of resource 7, the same stock that
    // showAdditionalButtons compared with this cost when it offered the button.
    map_.incResources({ResourceDelta{4, 7, -Calculations::Map_GrailSearch_Cost}});
    if (MapScreenHooks::findingGrail) addToStage(MapScreenHooks::findingGrail(map_, target));
}

} // namespace vaelgrim
