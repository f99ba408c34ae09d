/*
 * Shows a window for the map's selected cell: its exploration state, and a scrolling list of cards
 * through which a squad is sent there, teleported or made to attack, or the cell is annexed. Being
 * added to the stage triggers the build, which queries the database and makes the cards with their
 * curse and watch buttons. What a card's click means is read back from the record attached to it.
 * Spending essence leads to a pass that removes whatever the remaining stock no longer covers. A
 * curse takes effect when its fade ends, and closing the window hurries pending fades to that
 * point.
 */
#include "mapscreen/TForeignCellInfo.h"

#include "kit/Card.h"
#include "kit/TScrollPanelEx.h"
#include "kit/asButton.h"
#include "mapscreen/OrderTools.h"
#include "mapscreen/SquadMarker.h"
#include "mapscreen/SquadOverlay.h"
#include "mapscreen/TCellTransformation.h"
#include "mapscreen/TSelectCard.h"
#include "mapscreen/WindowParts.h"
#include "platform/core/SQLTransaction.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Easing.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"
#include "shell/LanguageTexts.h"
#include "shell/TAd_1.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/records/HeroSkillRecord.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"
#include "world/rules/TActions.h"
#include "world/rules/THero.h"
#include "world/animations/TMapStatuses.h"
#include "world/rules/TQuestEvents.h"

#include <cmath>

namespace vaelgrim {

namespace {

// Looks a picture up by key in the "Icons" textures. The result may be null, so code that clones
// it tests it first.
std::shared_ptr<BitmapData> icon(const char* key) { return mainRoot::Textures["Icons"].picture(key); }

} // namespace

// Nothing is laid out here, because the sizes come from the stage and there is none yet. A null
// squad is allowed: a click on an order card then opens a squad choice instead of giving the order
// directly.
TForeignCellInfo::TForeignCellInfo(Map& map, std::shared_ptr<SquadMarker> squad)
    : selectedSquad(std::move(squad)), map_(map) {
    setName("ForeignCellInfo");
    // The target test ignores arrivals of other objects, and built_ stops a second build if the
    // window is taken off the stage and added again.
    on(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() == this && !built_) build();
    });
}

// The finish listener of a fade-in holds a raw pointer to this window, so running tweens are
// stopped before it goes. Spells that were not cast have no tweens, hence the null tests.
TForeignCellInfo::~TForeignCellInfo() {
    for (auto& s : spells) {
        if (s->fadeIn) s->fadeIn->stop();
        if (s->fadeOut) s->fadeOut->stop();
    }
}

// Turns the gap between the player's best power and a guard's power, as a percentage of the
// former, into one of seven texts. With 200 against 150 the gap is 25, which gives ID2; with 200
// against 300 it is -50, which gives ID7.
std::string TForeignCellInfo::getPowerAsString(int maxPower, int value) {
    const double raw = double(maxPower - value) / double(maxPower) * 100;
    // A maxPower of 0, meaning no squad with power, makes the division infinite or NaN. Both
    // become 0 and so give the middle text, ID4.
    const long long d = std::isfinite(raw) ? Calculations::roundHalfUp(raw) : 0;
    const char* id = d >= 35 ? "ID1" : d >= 20 ? "ID2" : d >= 11 ? "ID3" : d >= -10 ? "ID4" : d >= -19 ? "ID5" : d >= -34 ? "ID6" : "ID7";
    return lang("Power", id);
}

// Whole percentage of the exploration done. An Exploration of 0 or less counts as finished, which
// also avoids dividing by zero.
int TForeignCellInfo::exploredPercent(int Explored, int Exploration) {
    if (Explored == Exploration || Exploration <= 0) return 100;
    const double share = double(Explored) / double(Exploration) * 100;
    // Rounds to one decimal and then cuts it off: 2 of 3 gives 66.67, then 66.7, then 66. A share
    // of 99.95 or more is already rounded up to 100 by the first step.
    return int(double(Calculations::roundHalfUp(share * 10)) / 10);
}

std::string TForeignCellInfo::getExplorationInfo() const {
    const auto& cell = *map_.selectedCell;
    std::string text = OrderTools::labelled(lang("Titles", "Title32"),
                                            lang("Surfaces", "ID" + std::to_string(cell.SurfaceMainID))) +
                       "\n" + OrderTools::labelled(lang("Titles", "Title19"),
                                                   std::to_string(exploredPercent(cell.Explored, cell.Exploration)) + "%");
    // An unfinished cell also gets a line about the squad concerned with it, either one of the
    // city's standing there or one that has the cell as its target. City 1 stands in when no user
    // city is set.
    if (cell.Explored != cell.Exploration) {
        const int city = map_.userCity ? map_.userCity->ID : 1;
        auto rows = mainRoot::DBConnection
                        .execute("select Title, InWay from City_UnitSquads where (CityID = @City and CellID = @Cell) "
                                 "or TargetCellID = @Cell limit 1",
                                 Record{{"City", Value(city)}, {"Cell", Value(cell.ID)}})
                        .rows();
        if (!rows.empty()) {
            text += "\n" + OrderTools::labelled(lang("Titles", "Title31"), rows[0]["Title"].asString()) + "\n";
            // A null InWay means the squad is not travelling, so the exploration still to do is
            // shown as days: 3 explored of 10 gives 7. Otherwise the remaining travel is shown.
            if (rows[0]["InWay"].isNull())
                text += LanguageTexts::fill(lang("Messages", "Message2"),
                                            {{"%Days", std::to_string(cell.Exploration - cell.Explored)}});
            else
                text += OrderTools::labelled(lang("Titles", "Title45"), std::to_string(rows[0]["InWay"].asInt())) +
                        lang("Titles", "Title50");
        } else {
            text += "\n" + OrderTools::labelled(lang("Titles", "Title31"), lang("Titles", "Title47"));
        }
    }
    return LanguageTexts::lineBreaks(text);
}

// Makes a card, puts it in the scroll list and records it in cards. Both places hold it, so
// removing a card later has to clear both.
std::shared_ptr<Card> TForeignCellInfo::addCard(const std::string& caption, double x, double y, double w, double h,
                                                std::uint32_t color) {
    auto card = std::make_shared<Card>();
    mainRoot::setCardStyle(*card);
    card->setWidth(w);
    card->setHeight(h);
    OrderTools::place(*card, x, y);
    card->caption->setText(caption);
    // The same colour is used for the normal, selected and focused states, so the quality colour
    // stays visible whatever the card's state.
    card->setColor(color);
    card->setSelectedColor(color);
    card->setFocusedColor(color);
    // The icon starts with no size; callers that give the card a picture set a radius afterwards.
    card->setMainIconRadius(0);
    list->addObject(card);
    cards.push_back(card);
    return card;
}

void TForeignCellInfo::build() {
    Stage* stage = this->stage();
    // Returning before built_ is set lets a later arrival on the stage try again once a cell is
    // selected.
    if (!stage || !map_.selectedCell) return;
    built_ = true;
    const double W = stage->stageWidth(), H = stage->stageHeight();
    const double b = map_.borderWidth, g = mainRoot::gScale;
    const double winW = 0.5 * W, winH = 0.6 * H;
    auto window = addChild(std::make_shared<Sprite>());
    window->setName("Window");
    auto caption = WindowParts::frame(*window, winW, winH, b, lang("Titles", "Title30"));

    explorationText = std::make_shared<TextField>();
    explorationText->setName("Exploration");
    explorationText->setSelectable(false);
    explorationText->setMultiline(true);
    explorationText->setWordWrap(true);
    explorationText->setDefaultTextFormat(mainRoot::GlobalTextFormat);
    // Width and wrapping are set before the text, because the height that results decides where
    // the list begins.
    explorationText->setWidth(winW - 2 * (b + 3));
    explorationText->setAutoSize(TextFieldAutoSize::Left);
    explorationText->setText(getExplorationInfo());
    OrderTools::place(*explorationText, b + 3, caption->height() + b + 3);
    window->addChild(explorationText);

    const double listY = explorationText->y() + explorationText->height() + b;
    list = std::make_shared<TScrollPanelEx>();
    list->setName("List");
    OrderTools::place(*list, b, listY);
    // A long exploration text can use up the window's height; the lower bound of 1 keeps the
    // list's height positive.
    list->setSize(winW - 2 * b, std::max(1.0, winH - listY - b));
    window->addChild(list);
    // Needs the list to exist, since the cards are added to it straight away. Card height is a
    // tenth of the stage's height.
    getExploredMiniMapObjects(winW - 2 * b, 0.1 * H);

    // The extra 80 * g raises the window to leave room for the close button, which hangs below the
    // frame at winH. With H = 1000 and g = 1, winH is 600 and y is 500 - 340 = 160, less the
    // height of the ad if there is one.
    double y = H / 2 - (winH + 80 * g) / 2;
    if (mainRoot::ad) y -= mainRoot::ad->size.y;
    OrderTools::place(*window, std::round(W / 2 - winW / 2), std::round(y));
    WindowParts::coverStage(*this, W, H);
    graphics().clear();
    // The fill is fully transparent: it gives this sprite an area as large as the stage without
    // painting over the map.
    graphics().beginFill(0x000000, 0);
    graphics().drawRect(0, 0, W, H);
    graphics().endFill();

    close_ = WindowParts::closeButton(winW - 2 * b);
    OrderTools::place(*close_, b, winH);
    close_->on(MouseEvent::CLICK, [this](Event&) { onClose(); });
    window->addChild(close_);
}

// Finds the squad guarding the cell's own object, as opposed to its mini objects, and returns 0
// when there is none. The lowest ID wins when several match, so repeated calls agree while the
// squads are unchanged.
int TForeignCellInfo::ownGuardSquad() const {
    const auto& cell = *map_.selectedCell;
    const int object = cell.MapObjectID;
    Value id;
    // Objects 4 and 5 are held by a squad without a city and without a mini object. Objects 0, 6
    // and 7 have no guard to look for. The remaining kinds are treated as settlements, whose guard
    // belongs to a city on this cell other than the player's.
    if (object == 4 || object == 5) {
        id = mainRoot::DBConnection.scalar("select ID from City_UnitSquads where CityID is null and MiniObjectID is null "
                                           "and CellID = @Cell order by ID limit 1",
                                           Record{{"Cell", Value(cell.ID)}});
    } else if (object != 0 && object != 6 && object != 7) {
        id = mainRoot::DBConnection.scalar("select s.ID from City_UnitSquads s join Map_City c on c.ID = s.CityID "
                                           "where c.CellID = @Cell and s.CityID <> @City order by s.ID limit 1",
                                           Record{{"Cell", Value(cell.ID)},
                                                  {"City", Value(map_.userCity ? map_.userCity->ID : 1)}});
    }
    return id.isNull() ? 0 : int(id.asInt());
}

// Sums the squad's power from the database as it is now, so a card can be refreshed after a curse.
// A squad without units gives 0.
int TForeignCellInfo::cardPower(int squadID) const {
    return int(mainRoot::DBConnection
                   .scalar("select coalesce(sum(TotalPower), 0) from selectEnemyUnitPower where UnitSquadID = @S",
                           Record{{"S", Value(squadID)}})
                   .asDouble());
}

void TForeignCellInfo::getExploredMiniMapObjects(double cardW, double cardH) {
    auto& db = mainRoot::DBConnection;
    const auto& cell = *map_.selectedCell;
    const int city = map_.userCity ? map_.userCity->ID : 1;
    // Kept in a field because the power text is worked out again with it after a curse.
    maxPlayerPower = int(db.scalar("select coalesce(max(Power), 0) from selectUndeadSquadInfo where CityID = @City",
                                   Record{{"City", Value(city)}})
                             .asDouble());
    // Returns one row per unit, not per object. The sort keeps the rows of a mini object next to
    // each other, which the grouping loop below depends on. The inner joins leave out mini objects
    // that have no city-less squad or whose squad has no units.
    auto rows = db.execute("select m.ID, m.MapObjectID, u.UnitID, p.TotalPower Power, rm.QualityID, s.ID SquadID "
                           "from Map_MiniObjects m "
                           "join City_UnitSquads s on s.MiniObjectID = m.ID and s.CityID is null "
                           "join City_Units u on u.UnitSquadID = s.ID "
                           "join selectEnemyUnitPower p on p.ID = u.ID "
                           "left join Ref_MapObjects rm on rm.ID = m.MapObjectID "
                           "where m.Found = 1 and m.CellID = @Cell order by m.MapObjectID, m.ID, u.UnitID",
                           Record{{"Cell", Value(cell.ID)}})
                    .rows();
    const int guard = ownGuardSquad();
    // Curses in force on the guards shown here.
    std::map<int, int> curses;
    // When a squad has several rows, emplace keeps the first, so the order by rowid decides which
    // value the caption shows.
    for (auto& r : db.execute("select UnitSquadID, Value from City_UnitSquadTempStats where UnitSquadID in "
                              "(select s.ID from City_UnitSquads s join Map_MiniObjects m on m.ID = s.MiniObjectID "
                              "where s.CityID is null and m.CellID = @Cell) or UnitSquadID = @Guard order by rowid",
                              Record{{"Cell", Value(cell.ID)}, {"Guard", Value(guard)}})
                          .rows())
        curses.emplace(int(r["UnitSquadID"].asInt()), int(r["Value"].asInt()));
    // Appends the stored value to a cursed squad's caption: a value of -4 gives "Title (-4)".
    // Squad 0 means no guard and leaves the caption as it is.
    auto cursedCaption = [&](std::string caption, int squad) {
        if (auto it = curses.find(squad); squad && it != curses.end()) caption += " (" + std::to_string(it->second) + ")";
        return caption;
    };
    const double b = map_.borderWidth;
    double y = 0;
    // Row 0: relocation, with the teleport beside it when it is learned and covered.
    const bool teleport = OrderTools::skillAffordable(map_, 7);
    relocationCard_ = addCard(lang("Titles", "Title8"), 0, y, teleport ? cardW / 2 : cardW, cardH, 0x999966);
    relocationCard_->setName("Relocation");
    // The ID -1 marks relocation. onSelectSquad tells the orders apart by this record: SkillID
    // means teleport, -1 means move, and other IDs mean attack.
    relocationCard_->UserData = Record{{"ID", Value(-1)}};
    relocationCard_->setBitmap(icon("Move"));
    relocationCard_->setMainIconRadius(0.45 * cardH);
    if (teleport) {
        // Teleport shares the first row, each card taking half the width. When teleport is dropped
        // later, the relocation card is widened to fill the row.
        teleportCard_ = addCard(lang("SkillCards", "SC2", "ID7") , cardW / 2, y, cardW / 2, cardH, 0x999966);
        teleportCard_->caption->setText(mainRoot::LanguageSettings.get("SkillCards.SC2.ID7.Title"));
        teleportCard_->setName("Teleport");
        teleportCard_->UserData = Record{{"SkillID", Value(7)}};
        teleportCard_->setBitmap(icon("Teleport"));
        teleportCard_->setMainIconRadius(0.45 * cardH);
    }
    y += cardH + b;
    std::vector<std::shared_ptr<Card>> orderCards = {relocationCard_};
    if (teleportCard_) orderCards.push_back(teleportCard_);

    if (cell.MapObjectID != 0 && cell.MapQualityID != 0) {
        const std::string title = mainRoot::LanguageSettings.get("MapObjects.ID" + std::to_string(cell.MapObjectID) + ".Title");
        auto q = map_.qualities.find(cell.MapQualityID);
        auto card = addCard(cursedCaption(title, guard), 0, y, cardW, cardH,
                            q != map_.qualities.end() ? std::uint32_t(q->second.Color) : 0x666666u);
        card->setName("OwnObject");
        // The ID -2 stands for the cell's own object where mini objects carry their database ID,
        // and it is passed on as such with an attack order. There is no "Units" entry, so the
        // watch action queries the units when it is paid for.
        card->UserData = Record{{"ID", Value(-2)}, {"MapObjectID", Value(cell.MapObjectID)}, {"City", Value(true)},
                                {"Caption", Value(title)}};
        // The entry is left out when there is no guard; a curse then looks the squad up again
        // through ownGuardSquad.
        if (guard) card->UserData->set("SquadID", Value(guard));
        card->setBitmap(cell.MapObjectType == 3
                            ? mainRoot::Textures["MapObjects"].picture(std::to_string(cell.MapObjectID))
                            : mainRoot::Textures.find("MapObjects/Cities/" + std::to_string(cell.SurfaceMainID), std::to_string(cell.MapObjectID)));
        card->setMainIconRadius(0.45 * cardH);
        addButton(card, guard && curses.count(guard));
        orderCards.push_back(card);
        y += cardH + b;
    }
    // One card per found mini object, its units in row order.
    for (std::size_t i = 0; i < rows.size();) {
        // The outer loop has no increment because the inner one moves i past the whole group. Rows
        // with IDs 5, 5, 9 give two cards, with i going from 0 to 2 to 3.
        const auto id = rows[i]["ID"].asInt();
        Record first = rows[i];
        std::vector<std::pair<std::string, int>> units;
        int total = 0;
        for (; i < rows.size() && rows[i]["ID"].asInt() == id; ++i) {
            units.push_back({mainRoot::LanguageSettings.get("Units.ID" + std::to_string(rows[i]["UnitID"].asInt()) + ".Title"),
                             int(rows[i]["Power"].asDouble())});
            // The total is cut to a whole number after each unit: powers of 10.6 and 10.6 give 10
            // and then 20.
            total = int(total + rows[i]["Power"].asDouble());
        }
        const int kind = int(first["MapObjectID"].asInt());
        const int squad = int(first["SquadID"].asInt());
        const std::string title = mainRoot::LanguageSettings.get("MapObjects.ID" + std::to_string(kind) + ".Title");
        auto q = map_.qualities.find(int(first["QualityID"].asInt()));
        auto card = addCard(cursedCaption(title, squad), 0, y, cardW, cardH,
                            q != map_.qualities.end() ? std::uint32_t(q->second.Color) : 0x666666u);
        card->setName("MiniObject" + std::to_string(id));
        std::string unitList;
        for (std::size_t u = 0; u < units.size(); ++u)
            unitList += (u ? "\n" : "") + units[u].first + ": " + std::to_string(units[u].second);
        // The record keeps the columns of the group's first row, among them ID and SquadID, which
        // the order and curse handlers read. Units holds the text the watch action shows.
        first.set("Units", Value(unitList));
        first.set("Caption", Value(title));
        card->UserData = first;
        card->description->setText(
            OrderTools::labelled(lang("Titles", "Title29"), getPowerAsString(maxPlayerPower, total)));
        addButton(card, curses.count(squad) > 0);
        orderCards.push_back(card);
        y += cardH + b;
    }
    if (rows.empty()) {
        // Annexation is offered when the list has no mini objects, the cell is fully explored, its
        // object is none or one of 6 and 7, its surface is not already the player's, and skill 10
        // is affordable.
        const bool filler = cell.MapObjectID == 0 || cell.MapObjectID == 6 || cell.MapObjectID == 7;
        const bool own = map_.userCity && cell.SurfaceMainID == map_.userCity->SurfaceID;
        if (filler && cell.Explored == cell.Exploration && !own && OrderTools::skillAffordable(map_, 10)) {
            const int price = map_.calc ? map_.calc->getCostSkill10() : 0;
            annexCard = addCard(mainRoot::LanguageSettings.get("SkillCards.SC4.ID10.Title"), 0, y, cardW, cardH,
                                mainRoot::style.thirdColor);
            annexCard->setName("Annexation");
            annexCard->UserData = Record{{"Cost", Value(price)}};
            annexCard->description->setText(
                OrderTools::labelled(mainRoot::LanguageSettings.get("Objects.ID7.Title"), std::to_string(price)));
            // This card has its own handler and stays out of orderCards, so the click does not
            // also send a squad.
            annexCard->on(MouseEvent::CLICK, [this](Event&) { onExpand(); });
            y += cardH + b;
        }
        noObjectsText = std::make_shared<TextField>();
        noObjectsText->setName("NoObjects");
        noObjectsText->setSelectable(false);
        noObjectsText->setMultiline(true);
        noObjectsText->setWordWrap(true);
        TextFormat f = mainRoot::GlobalTextFormat;
        f.align = TextAlign::Center;
        noObjectsText->setDefaultTextFormat(f);
        noObjectsText->setWidth(cardW);
        noObjectsText->setAutoSize(TextFieldAutoSize::Left);
        noObjectsText->setText(lang("Messages", "Message10"));
        noObjectsText->setY(y);
        list->addObject(noObjectsText);
    }
    for (auto& card : orderCards) {
        // The handler is stored in the card itself, so a strong pointer here would make the card
        // keep itself alive.
        std::weak_ptr<Card> weak = card;
        card->on(MouseEvent::CLICK, [this, weak](Event&) {
            if (auto c = weak.lock()) onSelectSquad(*c);
        });
    }
}

// Adds the curse and watch buttons over the right end of a card. The card has to be placed and
// sized first, as the positions are computed from it.
void TForeignCellInfo::addButton(const std::shared_ptr<Card>& card, bool cursed) {
    // With a card height of 60 the button is 54 high and sits 3 below the card's top edge.
    const double h = card->height(), side = h - 2 * 0.05 * h;
    auto make = [&](int type, const char* picture, double x) {
        auto spell = std::make_shared<Spell>();
        spell->Type = type;
        spell->Parent = card;
        spell->Cursed = cursed;
        auto b = std::make_shared<asButton>();
        mainRoot::ButtonSkin(*b);
        b->setCaption("");
        b->setBorderSize(0);
        b->setWidth(h);
        b->setHeight(side);
        b->setName(type == 0 ? "Curse" : "Watch");
        b->setBitmap(icon(picture));
        // The button is added to the list beside the card rather than inside it, so the card's own
        // position is added to the offset.
        OrderTools::place(*b, card->x() + x, card->y() + (h - side) / 2);
        std::weak_ptr<Spell> weak = spell;
        b->on(MouseEvent::CLICK, [this, weak](Event& e) {
            // Keeps the click from travelling on to the list and the window above it.
            e.stopPropagation();
            // The locked pointer keeps the Spell alive during the call, even if the handler
            // removes it from spells through dropUnaffordable.
            if (auto s = weak.lock()) onSelectAction(*s);
        });
        spell->button = b;
        list->addObject(b);
        spells.push_back(spell);
    };
    if (OrderTools::skillAffordable(map_, 8)) make(0, cursed ? "Cursed" : "Spell", card->width() - (h + 5));
    // The watch button keeps the second slot from the right even when no curse button was made: on
    // a card 400 wide and 60 high it starts at 270, the curse at 335.
    if (OrderTools::skillAffordable(map_, 9)) make(1, "Watch", card->width() - 2 * (h + 5));
}

void TForeignCellInfo::onSelectAction(Spell& spell) {
    if (closed_) return;
    Card& card = *spell.Parent;
    if (spell.Type == 1) {
        // The price is taken before the units are shown; if payment fails nothing is revealed and
        // the buttons are brought in line with the stock.
        if (!OrderTools::payEssence(map_, OrderTools::skillCost(map_, 9))) {
            dropUnaffordable();
            return;
        }
        std::string units;
        if (card.UserData && card.UserData->has("Units")) {
            units = (*card.UserData)["Units"].asString();
        } else {
            // For a settlement the units of all foreign city squads on the cell are listed,
            // whereas a curse goes to the single squad ownGuardSquad picks.
            const auto& cell = *map_.selectedCell;
            std::vector<Record> rows;
            if (cell.MapObjectID == 4 || cell.MapObjectID == 5)
                rows = mainRoot::DBConnection
                           .execute("select p.UnitID, p.TotalPower Power from selectEnemyUnitPower p where p.UnitSquadID = "
                                    "(select ID from City_UnitSquads where CityID is null and MiniObjectID is null and "
                                    "CellID = @Cell order by ID limit 1) order by p.ID",
                                    Record{{"Cell", Value(cell.ID)}})
                           .rows();
            else
                rows = mainRoot::DBConnection
                           .execute("select p.UnitID, p.TotalPower Power from selectEnemyUnitPower p join City_UnitSquads s on "
                                    "s.ID = p.UnitSquadID join Map_City c on c.ID = s.CityID where c.CellID = @Cell and "
                                    "s.CityID <> @City order by p.UnitID",
                                    Record{{"Cell", Value(cell.ID)}, {"City", Value(map_.userCity ? map_.userCity->ID : 1)}})
                           .rows();
            for (std::size_t i = 0; i < rows.size(); ++i)
                units += (i ? "\n" : "") + mainRoot::LanguageSettings.get("Units.ID" + std::to_string(rows[i]["UnitID"].asInt()) + ".Title") +
                         ": " + std::to_string(int(rows[i]["Power"].asDouble()));
        }
        if (MapScreens::infoWindow)
            if (Stage* stage = this->stage())
                if (auto w = MapScreens::infoWindow(InfoWindowRecord{card.caption->text(), units, -1, nullptr})) stage->addChild(w);
        // The stock has just shrunk, so other buttons may no longer be affordable.
        dropUnaffordable();
        return;
    }
    // A squad can be cursed once from this window, and a curse still fading in counts as cast.
    if (spell.Cursed || spell.pending) return;
    // A settlement without squads or a site without guards: nothing to curse.
    const int squad = card.UserData && card.UserData->has("SquadID") ? int((*card.UserData)["SquadID"].asInt())
                                                                      : ownGuardSquad();
    if (!squad) return;
    const int cost = OrderTools::skillCost(map_, 8);
    // Nothing is paid at the click, so curses still fading in are counted against the stock. With
    // a cost of 10, a stock of 25 and two pending, a third would need 30 and is refused.
    if (!OrderTools::skillAffordable(map_, 8) || (pendingCurses_ + 1) * cost > OrderTools::essence(map_)) {
        dropUnaffordable();
        return;
    }
    // Set before the animation starts, so a second click during the fade returns early and
    // dropUnaffordable keeps the button.
    spell.Cursed = true;
    spell.pending = true;
    ++pendingCurses_;
    auto pic = icon("Cursed");
    // The overlay gets its own copy of the picture and fades in over the button while the button
    // fades out. It takes no mouse input.
    spell.overlay = std::make_shared<Bitmap>(pic ? pic->clone() : nullptr, true);
    OrderTools::place(*spell.overlay, spell.button->x(), spell.button->y());
    spell.overlay->setWidth(spell.button->width());
    spell.overlay->setHeight(spell.button->height());
    spell.overlay->setAlpha(0);
    spell.overlay->setMouseEnabled(false);
    list->content()->addChild(spell.overlay);
    spell.fadeIn = Tween::create(spell.overlay, "alpha", Easing::Strong::easeInOut, 0, 1, 0.8);
    spell.fadeOut = Tween::create(spell.button, "alpha", Easing::Strong::easeInOut, 1, 0, 0.8);
    // The method receives a plain reference, so the owning pointer is looked up in spells to give
    // the listener a weak one. A pending spell stays in that list until its fade ends.
    std::weak_ptr<Spell> weak;
    for (auto& s : spells)
        if (s.get() == &spell) weak = s;
    spell.fadeIn->addEventListener(TweenEvent::MOTION_FINISH, [this, weak](Event&) {
        if (auto s = weak.lock()) onCorsed(*s);
    }).detach();
}

// Completes a curse when its fade-in finishes, whether by itself or hurried by onClose. The
// pending flag lets the effect happen once per cast, and clearing it releases the essence counted
// for it.
void TForeignCellInfo::onCorsed(Spell& spell) {
    if (!spell.pending) return;
    spell.pending = false;
    --pendingCurses_;
    // The fade-out drives the button's alpha towards 0. It is brought to its end first so that the
    // alpha of 1 set below is not overwritten.
    if (spell.fadeOut) spell.fadeOut->fforward();
    spell.button->setBitmap(icon("Cursed"));
    spell.button->setAlpha(1);
    if (spell.overlay && spell.overlay->parent()) spell.overlay->parent()->removeChild(spell.overlay);
    Card& card = *spell.Parent;
    // The record may lack the squad for the cell's own object. It is then looked up and stored, so
    // later uses find it there.
    int squad = card.UserData && card.UserData->has("SquadID") ? int((*card.UserData)["SquadID"].asInt()) : 0;
    if (!squad) {
        squad = ownGuardSquad();
        if (card.UserData) card.UserData->set("SquadID", Value(squad));
    }
    if (!squad) return;
    // The curse is applied before the power is read again below, because cardPower takes its
    // figures from the database.
    map_.setSpellOnSquad(8, squad);
    // The caption shows twice the level of skill 8: level 3 adds "(-6)". Without a hero or the
    // skill the level counts as 0.
    const int level = map_.hero && map_.hero->skills.count(8) ? map_.hero->skills.at(8)->level() : 0;
    card.caption->setText(card.caption->text() + " (-" + std::to_string(2 * level) + ")");
    // Cards with a "Units" entry are those of mini objects, which carry a power text; the cell's
    // own object has none to refresh.
    if (card.UserData && card.UserData->has("Units"))
        card.description->setText(
            OrderTools::labelled(lang("Titles", "Title29"), getPowerAsString(maxPlayerPower, cardPower(squad))));
    dropUnaffordable();
}

// Brings the buttons and skill cards in line with the essence left. It is called after a payment,
// after a completed curse and when an action turns out to be too dear.
void TForeignCellInfo::dropUnaffordable() {
    const int stock = OrderTools::essence(map_);
    for (auto it = spells.begin(); it != spells.end();) {
        Spell& s = **it;
        const int skill = s.Type == 0 ? 8 : 9;
        // A cursed or pending curse button stays regardless of the stock, because it serves as the
        // mark of the curse.
        const bool keep = (s.Type == 0 && (s.Cursed || s.pending)) || OrderTools::skillCost(map_, skill) <= stock;
        if (!keep) {
            if (s.button->parent()) s.button->parent()->removeChild(s.button);
            // erase returns the element that follows, so the iterator moves on in the other branch
            // only.
            it = spells.erase(it);
        } else {
            ++it;
        }
    }
    if (teleportCard_ && OrderTools::skillCost(map_, 7) > stock) {
        teleportCard_->parent()->removeChild(teleportCard_);
        std::erase(cards, teleportCard_);
        teleportCard_.reset();
        // The card was made half as wide to share the row, so doubling restores the full width.
        relocationCard_->setWidth(relocationCard_->width() * 2);
    }
    // Compares the cost stored in the hero's skill. Without a hero or skill 10 the card is left in
    // place.
    if (annexCard && map_.hero && map_.hero->skills.count(10) && map_.hero->skills.at(10)->Cost > stock) {
        annexCard->parent()->removeChild(annexCard);
        std::erase(cards, annexCard);
        annexCard.reset();
    }
}

void TForeignCellInfo::onSelectSquad(Card& card) {
    if (closed_ || !list || !list->clickEnabled() || !map_.selectedCell) return;
    // Mode 4 is teleport, 2 is relocation and 1 is attack. The cell's own object has ID -2 and
    // therefore falls under attack.
    const int mode = card.UserData && card.UserData->has("SkillID") ? 4
                     : card.UserData && card.UserData->has("ID") && (*card.UserData)["ID"].asInt() == -1 ? 2
                                                                                                          : 1;
    std::vector<std::string> extra = {card.caption->text(), card.description->text()};
    // Without a squad the order is handed to a selection card together with its mode, texts and
    // record, and this window stays open.
    if (!selectedSquad) {
        if (Stage* stage = this->stage())
            stage->addChild(std::make_shared<TSelectCard>(map_, mode, extra, card.UserData));
        return;
    }
    auto target = map_.selectedCell;
    SquadMarker& m = *selectedSquad;
    TActions* actions = map_.actions.get();
    // Checked before essence is paid or the marker's data is changed, so leaving here has no
    // effect.
    if (!actions) return;
    const int squad = int(m.data["UnitSquadID"].asInt());
    // Travel is counted from the marker's current cell, with 1 day when it has none.
    const int days = m.cell ? OrderTools::travelDays(map_, *m.cell, *target, m.data["s3"].asDouble()) : 1;
    auto overlay = SquadOverlay::of(map_);
    if (mode == 4) {
        if (!OrderTools::payEssence(map_, OrderTools::skillCost(map_, 7))) {
            dropUnaffordable();
            return;
        }
        actions->squad_Teleport(squad, target->ID);
        // Arrival is immediate, so the fields of an earlier journey or attack are emptied.
        // Otherwise the marker would be drawn as if still under way.
        for (const char* k : {"InWay", "TargetCellID", "tCol", "tRow", "Goal", "MiniObjectID"}) m.data.set(k, Value());
        m.data.set("CellID", Value(target->ID));
        m.data.set("Col", Value(target->col));
        m.data.set("Row", Value(target->row));
        m.cell = target;
        if (m.sp) OrderTools::place(*m.sp, target->x(), target->y());
        if (auto pic = icon("MapTeleport")) TMapStatuses(pic->clone(), 0, target);
    } else {
        // The marker's copy of the order is updated along with the call to actions, because the
        // overlay redraws the squad from this record.
        m.data.set("Goal", Value(mode));
        m.data.set("InWay", Value(days));
        m.data.set("TargetCellID", Value(target->ID));
        m.data.set("tCol", Value(target->col));
        m.data.set("tRow", Value(target->row));
        if (mode == 1)
            actions->squad_AttackMiniMapObject(squad, target->ID, days, int((*card.UserData)["ID"].asInt()));
        else
            actions->squad_MoveToCell(squad, target->ID, days, 2);
        if (overlay) overlay->removeSquadEvents(m.sp);
    }
    if (overlay && m.sp) overlay->drawSquad(m.sp, m.data);
    onClose();
}

void TForeignCellInfo::onExpand() {
    if (closed_ || !annexCard || !map_.selectedCell) return;
    auto cell = map_.selectedCell;
    // The price is counted again now: the stock may have changed since the window opened.
    const int price = map_.calc ? map_.calc->getCostSkill10() : 0;
    if (price > OrderTools::essence(map_)) {
        dropUnaffordable();
        return;
    }
    const int own = map_.userCity ? map_.userCity->SurfaceID : 4;
    auto& db = mainRoot::DBConnection;
    {
        // Only a cell not yet the player's changes hands, so a repeated click neither pays
        // twice nor loses the surface it had.
        SQLTransaction tx(db);
        // The right-hand sides of an SQL update see the old row, so the previous surface and
        // object are saved even though the same statement replaces them.
        auto r = db.execute("update Cells set PrevSurfaceMainID = SurfaceMainID, PrevMapObjectID = MapObjectID, "
                            "SurfaceMainID = @Own, MapObjectID = null where ID = @Cell and SurfaceMainID <> @Own",
                            Record{{"Own", Value(own)}, {"Cell", Value(cell->ID)}});
        if (!r.ok || r.changes != 1) return;
        // The payment belongs to the same transaction as the change of owner. If either statement
        // or the commit fails, the method returns before the objects in memory are touched.
        if (!db.execute("update City_Resources set Quantity = Quantity - @Price where ObjectID = 7",
                        Record{{"Price", Value(price)}})
                 .ok ||
            !tx.commit().ok)
            return;
    }
    // A cell without an object has null in the database and 0 in memory.
    cell->MapObjectID = 0;
    cell->SurfaceMainID = own;
    if (map_.mainPanels)
        if (auto* card = map_.mainPanels->resourceCard(7)) {
            card->Current -= price;
            map_.mainPanels->showResource(7);
        }
    // Sent while the window is still on the stage; after onClose it would have no stage to send
    // the event to.
    if (Stage* stage = this->stage()) {
        TQuestEvents ev(TQuestEvents::ONCELLGRABBED, QuestEventTarget{cell, std::nullopt});
        stage->dispatchEvent(ev);
    }
    if (map_.field) map_.field->addChild(std::make_shared<TCellTransformation>(map_, cell));
    map_.deSelectAllCells();
    map_.hideAllInfoPanels();
    // The local pointer still holds the cell once the map's selection is cleared.
    map_.selectedCell.reset();
    if (map_.hero) map_.hero->updateCostSkill10();
    onClose();
}

void TForeignCellInfo::onClose() {
    // The flag is set first, so handlers that test it ignore further clicks. onCorsed does not
    // test it and can still finish pending curses.
    if (closed_) return;
    closed_ = true;
    // Removal from the parent may drop the last reference to this window; the local one keeps it
    // alive until the method returns.
    auto self = shared();
    // A curse already started is completed: its price is paid and its mark stays.
    for (auto& s : spells)
        if (s->pending && s->fadeIn) s->fadeIn->fforward();
    if (close_) close_->removeEventListeners(MouseEvent::CLICK);
    if (parent()) parent()->removeChild(this);
}

} // namespace vaelgrim
