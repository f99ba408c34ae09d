/*
 * Offers the orders possible for a squad marker on the map's selected cell and carries out the one
 * that is clicked. The constructor picks the entries from the state of the cell and the marker,
 * build() draws one card for each once the stage size is known, and choose() acts on the click and
 * takes the menu down. choose() reads map_.selectedCell again, so the selection has to stay put
 * while the menu is open.
 */
#include "mapscreen/TSquadDragMenu.h"

#include "kit/Card.h"
#include "mapscreen/OrderTools.h"
#include "mapscreen/SquadMarker.h"
#include "mapscreen/SquadOverlay.h"
#include "mapscreen/TForeignCellInfo.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Map.h"
#include "world/rules/TActions.h"

namespace vaelgrim {

TSquadDragMenu::TSquadDragMenu(Map& map, std::shared_ptr<SquadMarker> marker) : map_(map), marker_(std::move(marker)) {
    setName("SquadDragMenu");
    auto cell = map_.selectedCell;
    if (cell && marker_) {
        const bool own = map_.userCity && cell->SurfaceMainID == map_.userCity->SurfaceID;
        const bool explored = cell->Explored == cell->Exploration;
        // Moving needs only a cell and a marker. Exploring also needs ground left to explore, a
        // nonzero s8 and a cell other than the user's city; fighting needs a cell out of the fog
        // that is not that city. Without a cell or a marker only "return" is left.
        entries.push_back("move");
        if (!explored && marker_->data["s8"].asInt() != 0 && !own) entries.push_back("explore");
        if (!cell->fog() && !own) entries.push_back("fight");
    }
    entries.push_back("return");
    // The layout needs the stage size, so drawing waits for this event. built_ stops a second set
    // of cards if the menu is added again.
    on(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() == this && !built_) build();
    });
}

void TSquadDragMenu::build() {
    Stage* stage = this->stage();
    if (!stage) return;
    built_ = true;
    const double W = stage->stageWidth(), H = stage->stageHeight(), b = map_.borderWidth;
    Graphics& g = graphics();
    g.beginFill(0x000000, 0.85);
    g.drawRect(0, 0, W, H);
    g.endFill();
    struct Look {
        const char* entry;
        const char* icon;
        std::string caption;
    } looks[] = {{"move", "Move", lang("Titles", "Title8")},
                 {"explore", "Exploration", mainRoot::LanguageSettings.get("Stats.ID8.Title")},
                 {"fight", "Fight", lang("Titles", "Title97")},
                 {"return", "Return", lang("Buttons", "Button7")}};
    // The first card's height on the screen doesn't depend on how many entries there are. With H =
    // 720 and b = 4 the cards start at 248 and follow every 76 pixels; a skipped entry leaves no
    // gap.
    double y = 0.5 * H - 0.15 * H - b;
    for (const auto& l : looks) {
        if (std::find(entries.begin(), entries.end(), l.entry) == entries.end()) continue;
        auto card = std::make_shared<Card>();
        mainRoot::setCardStyle(*card);
        card->setName(l.entry);
        card->setWidth(0.33 * W);
        card->setHeight(0.1 * H);
        card->setColor(mainRoot::style.secondColor);
        card->setFocusedColor(mainRoot::style.secondColor);
        card->setBorderColor(mainRoot::style.thirdColor);
        card->setMainIconRadius(0.45 * card->height());
        card->setMainIconRadiusColor(mainRoot::style.thirdColor);
        card->setBitmap(mainRoot::Textures["Icons"].picture(l.icon));
        card->caption->setText(l.caption);
        card->setX(0.33 * W);
        card->setY(y);
        y += card->height() + b;
        const std::string entry = l.entry;
        card->on(MouseEvent::CLICK, [this, entry](Event&) { choose(entry); });
        addChild(card);
        cards.push_back(card);
    }
}

void TSquadDragMenu::choose(const std::string& entry) {
    if (done_) return;
    done_ = true;
    // Holds the menu until the end of the call, since removing it from its parent below may drop
    // the last other reference.
    auto self = shared();
    auto cell = map_.selectedCell;
    Stage* stage = this->stage();
    if (cell && marker_ && (entry == "move" || entry == "explore")) {
        SquadMarker& m = *marker_;
        const int goal = entry == "move" ? 2 : 0;
        // A marker without a cell of its own has no distance to measure and counts as one day.
        const int days = m.cell ? OrderTools::travelDays(map_, *m.cell, *cell, m.data["s3"].asDouble()) : 1;
        m.data.set("Goal", Value(goal));
        m.data.set("InWay", Value(days));
        m.data.set("TargetCellID", Value(cell->ID));
        m.data.set("tCol", Value(cell->col));
        m.data.set("tRow", Value(cell->row));
        // The redraw is handed the marker's data, so goal, days and target have to be set before
        // it.
        if (auto* overlay = SquadOverlay::of(map_)) overlay->drawSquad(m.sp, m.data);
        if (map_.actions) map_.actions->squad_MoveToCell(int(m.data["UnitSquadID"].asInt()), cell->ID, days, goal);
        if (auto* overlay = SquadOverlay::of(map_)) overlay->removeSquadEvents(m.sp);
    } else if (cell && marker_ && entry == "fight" && stage) {
        // No order is given here: the squad's marker is passed on to the cell's own window.
        stage->addChild(std::make_shared<TForeignCellInfo>(map_, marker_));
    }
    // "return" matches neither branch above, so it closes the menu and leaves the squad as it was.
    if (parent()) parent()->removeChild(this);
}

} // namespace vaelgrim
