/*
 * Lets the player pick one squad for an order on the selected cell, with the mode deciding which
 * squads qualify, what is shown and which action is issued. When the window reaches the stage,
 * build lays it out, list turns database rows into entries, and each entry gets a card, of which
 * one is displayed at a time. A first click on the card arms it, a second on its caption confirms
 * the order, and a second click elsewhere disarms it. The current index ties the arrows, the click
 * handling and the displayed card together. A completed order closes the window, while a failed
 * payment leaves it open.
 */
#include "mapscreen/TSelectCard.h"

#include "kit/CardA.h"
#include "kit/asButton.h"
#include "mapscreen/OrderTools.h"
#include "mapscreen/TForeignCellInfo.h"
#include "mapscreen/TOwnCellData.h"
#include "mapscreen/WindowParts.h"
#include "platform/core/Log.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Easing.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"
#include "shell/LanguageTexts.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/interfaces/ICellInfo.h"
#include "world/interfaces/ISquadInfo.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"
#include "world/rules/TActions.h"
#include "world/animations/TMapStatuses.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

// A grey arrow button with a white triangle pointing left (-1) or right (1).
std::shared_ptr<Sprite> arrowButton(double w, double h, int dir) {
    auto s = std::make_shared<Sprite>();
    Graphics& g = s->graphics();
    g.beginFill(0x666666, 0.7);
    g.drawRect(0, 0, w, h);
    g.endFill();
    // The size a is a quarter of the shorter side. For a button of 80 by 200 it is 20, so with dir
    // 1 the tip lies at x 60 and the base at x 20, from y 80 to 120; dir -1 mirrors this.
    const double cx = w / 2, cy = h / 2, a = std::min(w, h) * 0.25;
    g.beginFill(0xFFFFFF);
    g.moveTo(cx + dir * a, cy);
    g.lineTo(cx - dir * a, cy - a);
    g.lineTo(cx - dir * a, cy + a);
    g.lineTo(cx + dir * a, cy);
    g.endFill();
    return s;
}

} // namespace

TSelectCard::TSelectCard(Map& map, int m, std::vector<std::string> data, std::optional<Record> addData)
    : mode(m), map_(map), data_(std::move(data)), addData_(std::move(addData)) {
    setName("SelectCard");
    // The squads are read when the window arrives on the stage, not here, so the map's selected
    // cell must be set by then. built_ keeps a second arrival from adding the parts and entries
    // again.
    on(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() == this && !built_) build();
    });
    on(Event::REMOVED_FROM_STAGE, [this](Event& e) {
        // Finishing the fade at once leaves the card fully opaque and no tween running on a window
        // that is off the stage.
        if (e.target() == this && fade_) fade_->fforward();
    });
}

TSelectCard::~TSelectCard() {
    if (fade_) fade_->stop();
}

// Ten divided by s6, rounded half up, but at least one day: s6 of 4 gives 2.5 and so 3, while 30
// gives 0.33, which rounds to 0 and is raised to 1. The first test also avoids a division by zero.
int TSelectCard::digDays(int s6) {
    if (s6 <= 0) return 1;
    return std::max<int>(1, int(Calculations::roundHalfUp(10.0 / s6)));
}

// Integer division rounded up, as a started day counts in full: 10 remaining at s8 of 4 gives 13 /
// 4 = 3. Nothing remaining, or an s8 that is not positive, gives 0.
int TSelectCard::exploreDays(int remaining, int s8) {
    if (remaining <= 0 || s8 <= 0) return 0;
    return (remaining + s8 - 1) / s8;
}

void TSelectCard::list() {
    auto target = map_.selectedCell;
    if (!target) return;
    auto& db = mainRoot::DBConnection;
    const int city = map_.userCity ? map_.userCity->ID : 1;
    std::vector<Record> rows;
    if (mode == 0) {
        rows = db.execute("select * from selectScoutSquads where ReadyAfter is null and Goal is null and s8 > 0").rows();
    } else if (mode == 4) {
        // The alias gives these rows the same UnitSquadID key as the other queries. The coalesce
        // on CellID lets squads without a cell through, since a comparison with null would drop
        // them, and a squad qualifies only when the ReadyAfter values of its units sum to 0, as
        // they also do with no units.
        rows = db.execute("select s.*, s.ID UnitSquadID from City_UnitSquads s where s.CityID = @City "
                          "and coalesce(s.CellID, -1) <> @Cell and (select coalesce(sum(coalesce(u.ReadyAfter, 0)), 0) "
                          "from City_Units u where u.UnitSquadID = s.ID) = 0 order by s.ID",
                          Record{{"City", Value(city)}, {"Cell", Value(target->ID)}})
                   .rows();
    } else {
        std::string sql = "select * from selectUndeadSquadInfo where ReadyAfter = 0 and Power is not null and "
                          "Goal is null and CityID = @City";
        if (mode == 5) sql += " and s6 > 0";
        rows = db.execute(sql, Record{{"City", Value(city)}}).rows();
    }
    // A second row of one squad replaces the first.
    for (Record& row : rows) {
        const auto id = row["UnitSquadID"].asInt();
        // The newer row takes the place of the older, so rows for squads 7, 9, 7 give two entries:
        // 7 with the data of its last row, then 9.
        auto same = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.row["UnitSquadID"].asInt() == id; });
        Entry entry;
        entry.row = std::move(row);
        if (same != entries.end()) *same = std::move(entry);
        else entries.push_back(std::move(entry));
    }
    for (Entry& e : entries) {
        const Record& r = e.row;
        // A teleport has no road, so mode 4 leaves InWay alone. In the other modes a squad whose
        // starting cell is not found counts as one day away.
        if (mode != 4) {
            auto from = OrderTools::cellAt(map_, int(r["Col"].asInt()), int(r["Row"].asInt()));
            e.InWay = from ? OrderTools::travelDays(map_, *from, *target, r["s3"].asDouble()) : 1;
        }
        const std::string road = OrderTools::labelled(lang("Titles", "Title45"), std::to_string(e.InWay));
        switch (mode) {
        case 0: {
            e.ExplRest = std::max(0, target->explrationRemains());
            // Three days on the road and 10 remaining at s8 of 4 make 3 + 3 = 6 days. ExplRest is
            // held at zero or above, so a finished cell adds no days.
            e.ReadyAfter = e.InWay + exploreDays(e.ExplRest, int(r["s8"].asInt()));
            e.Description = road + "\n" + OrderTools::labelled(lang("Titles", "Title46"), std::to_string(e.ExplRest)) + "\n" +
                            LanguageTexts::fill(lang("Messages", "Message2"), {{"%Days", std::to_string(e.ReadyAfter)}});
            break;
        }
        case 1: {
            std::string add;
            for (const auto& line : data_) add += "\n" + line;
            e.row.set("addDescr", Value(add));
            e.Description = road + add;
            break;
        }
        case 2: e.Description = road; break;
        case 4: e.Description = mainRoot::LanguageSettings.get("SkillCards.SC2.ID7.Description"); break;
        case 5: {
            e.Excavation = digDays(int(r["s6"].asInt()));
            e.ReadyAfter = e.InWay + e.Excavation;
            e.Description = road + "\n" + OrderTools::labelled(lang("Titles", "Title111"), std::to_string(e.Excavation)) + "\n" +
                            LanguageTexts::fill(lang("Messages", "Message2"), {{"%Days", std::to_string(e.ReadyAfter)}});
            break;
        }
        default: break;
        }
        e.Description = LanguageTexts::lineBreaks(e.Description);
    }
    // The soonest finished comes first, and the stable sort keeps the query order among equals. It
    // has to run before the cards are made, because their names and the index follow this order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.ReadyAfter < b.ReadyAfter; });
}

void TSelectCard::build() {
    Stage* stage = this->stage();
    if (!stage) return;
    built_ = true;
    const double W = stage->stageWidth(), H = stage->stageHeight();
    const double g = mainRoot::gScale;
    Graphics& cover = graphics();
    cover.beginFill(0x000000, 0.9);
    cover.drawRect(0, 0, W, H);
    cover.endFill();

    const double winW = 0.4 * W, winH = 0.5 * H;
    window_ = addChild(std::make_shared<Sprite>());
    window_->setName("Window");
    const char* captions[] = {"Title38", "Title48", "Title8", "", "Title86", "Title111"};
    // The clamp keeps the lookup inside the six captions for a mode out of range.
    caption_ = WindowParts::captionLine(lang("Titles", captions[std::clamp(mode, 0, 5)]), winW);
    caption_->setName("Caption");
    caption_->setBackground(true);
    caption_->setBackgroundColor(mainRoot::style.secondColor);
    window_->addChild(caption_);
    const double capH = caption_->height();
    Graphics& wg = window_->graphics();
    wg.lineStyle(map_.borderWidth, mainRoot::style.secondColor);
    wg.beginFill(mainRoot::style.mainColor, 0.9);
    wg.drawRect(0, 0, winW, winH);
    wg.endFill();

    // The arrows take a fifth of the width each and the card the rest: a window 400 wide has
    // arrows of 80 and a card of 240. makeCard relies on the position and size stored here.
    const double arrowW = 0.2 * winW;
    cardX_ = arrowW;
    cardY_ = capH;
    cardW_ = winW - 2 * arrowW;
    cardH_ = 0.5 * winH;
    left_ = arrowButton(arrowW, cardH_, -1);
    left_->setName("lSroll");
    left_->setY(capH);
    right_ = arrowButton(arrowW, cardH_, 1);
    right_->setName("rSroll");
    OrderTools::place(*right_, winW - arrowW, capH);
    left_->on(MouseEvent::CLICK, [this](Event&) { previous(); });
    right_->on(MouseEvent::CLICK, [this](Event&) { next(); });

    descr_ = std::make_shared<TextField>();
    descr_->setName("Description");
    descr_->setSelectable(false);
    descr_->setMultiline(true);
    descr_->setWordWrap(true);
    descr_->setDefaultTextFormat(mainRoot::GlobalTextFormat);
    OrderTools::place(*descr_, map_.borderWidth, capH + cardH_ + map_.borderWidth);
    descr_->setWidth(winW - 2 * map_.borderWidth);
    // The text gets what is left under the card, less a border above and below: 400 high with a
    // caption of 30, a card of 200 and a border of 2 leaves 166.
    descr_->setHeight(winH - (capH + cardH_) - 2 * map_.borderWidth);
    window_->addChild(descr_);

    close_ = WindowParts::closeButton(winW);
    close_->setY(winH);
    close_->on(MouseEvent::CLICK, [this](Event&) { onClose(); });
    window_->addChild(close_);
    // The 80 * g leaves room for the close button under the frame, which moves the window up by 40
    // * g.
    OrderTools::place(*window_, std::round((W - winW) / 2), std::round((H - winH - 80 * g) / 2));

    // Has to follow the creation of descr_, which receives either the message for an empty list or
    // the text of the first entry.
    list();
    if (entries.empty()) {
        const char* key = mode == 0 ? "Message4" : mode == 5 ? "Message42" : "Message17";
        TextFormat f = mainRoot::GlobalTextFormat;
        f.align = TextAlign::Center;
        f.color = 0xFFFFFF;
        descr_->setDefaultTextFormat(f);
        descr_->setText(lang("Messages", key));
    } else {
        for (int i = 0; i < int(entries.size()); ++i) makeCard(entries[std::size_t(i)], i);
        // The arrows join the window only when there is another card to go to.
        if (entries.size() >= 2) {
            window_->addChild(left_);
            window_->addChild(right_);
        }
        show(0, false);
    }
    if (mode == 0) map_.checkHelp(13);
}

// Prepares the card without displaying it; show adds it to the window when its turn comes. The
// entry keeps it alive in between.
void TSelectCard::makeCard(Entry& e, int i) {
    auto card = std::make_shared<CardA>();
    card->setName("card" + std::to_string(i));
    card->setWidth(cardW_);
    card->setHeight(cardH_);
    card->setBackgroundBitmap(mainRoot::Textures["Cards"].picture(mode == 1 ? "Attack" : "Scouting"));
    TextFormat cf = mainRoot::GlobalTextFormat;
    cf.color = 0xFFFFFF;
    cf.align = TextAlign::Center;
    card->caption->setDefaultTextFormat(cf);
    card->caption->setText(squadTitle(e));
    std::string text;
    const std::string speed = OrderTools::labelled(lang("Stats", "ID3", "Title"), std::to_string(e.row["s3"].asInt()));
    if (mode == 0) text = speed + "\n" + OrderTools::labelled(lang("Stats", "ID8", "Title"), std::to_string(e.row["s8"].asInt()));
    else if (mode == 1) text = speed + "\n" + OrderTools::labelled(lang("Titles", "Title29"), std::to_string(e.row["Power"].asInt()));
    else if (mode != 4) text = speed;
    auto info = std::make_shared<TextField>();
    info->setName("Info");
    info->setSelectable(false);
    // Without this the text would take clicks meant for the card, and localY would be measured
    // from the text instead.
    info->setMouseEnabled(false);
    info->setMultiline(true);
    info->setDefaultTextFormat(mainRoot::GlobalTextFormat);
    info->setAutoSize(TextFieldAutoSize::Left);
    info->setText(text);
    OrderTools::place(*info, map_.borderWidth, map_.borderWidth);
    card->addChild(info);
    OrderTools::place(*card, cardX_, cardY_);
    // The handler passes on only the height of the click, and clickCard finds the entry through
    // index. This works because no other card is in the window.
    card->on(MouseEvent::CLICK, [this](Event& ev) {
        if (auto* me = dynamic_cast<MouseEvent*>(&ev)) clickCard(me->localY);
    });
    e.card = card;
}

std::string TSelectCard::squadTitle(const Entry& e) const { return e.row["Title"].asString(); }

std::shared_ptr<CardA> TSelectCard::shownCard() const {
    if (index < 0 || index >= int(entries.size())) return nullptr;
    return entries[std::size_t(index)].card;
}

// Swaps the displayed card and its description. An index out of range, or a call before the window
// is built, changes nothing.
void TSelectCard::show(int i, bool fade) {
    if (i < 0 || i >= int(entries.size()) || !window_) return;
    // On the first call no card has a parent yet, so there is nothing to remove. Later the card
    // being left is disarmed, so that it asks for two clicks again when the player returns to it.
    if (auto old = shownCard(); old && old->parent()) {
        disarm(entries[std::size_t(index)]);
        window_->removeChild(old);
    }
    index = i;
    Entry& e = entries[std::size_t(i)];
    window_->addChild(e.card);
    descr_->setText(e.Description);
    if (fade) {
        // A quick second press of an arrow can come while the last fade still runs, so that one is
        // stopped before its handle is replaced.
        if (fade_) fade_->stop();
        fade_ = Tween::create(e.card, "alpha", Easing::Strong::easeInOut, 0, 1, 1);
    } else {
        e.card->setAlpha(1);
    }
}

// Paging stops at either end and does not wrap round.
void TSelectCard::next() {
    if (index + 1 < int(entries.size())) show(index + 1, true);
}

void TSelectCard::previous() {
    if (index > 0) show(index - 1, true);
}

bool TSelectCard::inCaption(const Entry& e, double localY) const {
    const auto& c = e.card->caption;
    // Both edges count: for a caption at y 0 with height 20, a click at 20 confirms and one at 21
    // does not.
    return localY >= c->y() && localY <= c->y() + c->height();
}

// Once confirm has run, the window may be closed and released, so no member may be used after that
// call.
void TSelectCard::clickCard(double localY) {
    if (closed_ || index < 0 || index >= int(entries.size())) return;
    Entry& e = entries[std::size_t(index)];
    if (!e.Selected) {
        arm(e);
        map_.checkHelp(14);
        map_.checkHelp(15);
    } else if (inCaption(e, localY)) {
        confirm(e);
    } else {
        disarm(e);
    }
}

void TSelectCard::arm(Entry& e) {
    e.Selected = true;
    e.card->caption->setBackground(true);
    e.card->caption->setBackgroundColor(0x339933);
    e.card->caption->setText(lang("Buttons", "Button25"));
}

void TSelectCard::disarm(Entry& e) {
    e.Selected = false;
    if (!e.card) return;
    e.card->caption->setBackground(false);
    e.card->caption->setText(squadTitle(e));
}

// Issues the order of the current mode for the squad on the card. Without a selected cell or the
// map's actions it does nothing and the card stays armed.
void TSelectCard::confirm(Entry& e) {
    auto target = map_.selectedCell;
    if (!target || !map_.actions) return;
    const int squad = int(e.row["UnitSquadID"].asInt());
    TActions& actions = *map_.actions;
    switch (mode) {
    case 0:
        // The last argument is the goal, here 0, the value that the teleport branch looks for when
        // it clears the mark of an abandoned exploration.
        actions.squad_MoveToCell(squad, target->ID, e.InWay, 0);
        map_.checkHelp(15);
        target->setIcon(mainRoot::Textures["Icons"].picture("Move"));
        target->inExplor = true;
        break;
    case 2:
        actions.squad_MoveToCell(squad, target->ID, e.InWay, 2);
        map_.checkHelp(15);
        break;
    case 1: {
        // When the opener gave no record, or one without an ID, the attack is sent with -2 as its
        // object.
        const int object = addData_ && addData_->has("ID") ? int((*addData_)["ID"].asInt()) : -2;
        actions.squad_AttackMiniMapObject(squad, target->ID, e.InWay, object);
        break;
    }
    case 4: {
        // The stock may have changed since the opener offered the teleport.
        if (!OrderTools::payEssence(map_, OrderTools::skillCost(map_, 7))) {
            disarm(e);
            return;
        }
        // A scout on its way leaves the cell it was to explore unmarked.
        auto row = mainRoot::DBConnection.execute("select TargetCellID, Goal from City_UnitSquads where ID = @ID",
                                                  Record{{"ID", Value(squad)}})
                       .rows();
        if (!row.empty() && !row[0]["Goal"].isNull() && row[0]["Goal"].asInt() == 0 && !row[0]["TargetCellID"].isNull()) {
            const auto old = row[0]["TargetCellID"].asInt();
            const auto others = mainRoot::DBConnection
                                    .scalar("select count(*) from City_UnitSquads where TargetCellID = @Cell and Goal = 0 "
                                            "and ID <> @ID",
                                            Record{{"Cell", Value(old)}, {"ID", Value(squad)}})
                                    .asInt();
            // The mark goes only if no other squad is exploring that cell. With two scouts bound
            // for it, teleporting one leaves the icon and inExplor as they are.
            if (others == 0)
                if (auto c = OrderTools::cellByID(map_, int(old))) {
                    c->setIcon(nullptr);
                    c->inExplor = false;
                }
        }
        actions.squad_Teleport(squad, target->ID);
        if (Stage* stage = this->stage()) {
            // The cell windows are found by name on the stage. The own-cell window is looked for
            // only when there is no foreign one.
            if (auto w = stage->getChildByName<TForeignCellInfo>("ForeignCellInfo")) w->onClose();
            else if (auto own = stage->getChildByName<TOwnCellData>("OwnCellData")) own->onClose();
        }
        if (auto pic = mainRoot::Textures["Icons"].picture("MapTeleport")) TMapStatuses(pic->clone(), 0, target);
        break;
    }
    case 5:
        // Payment comes before the order, so a refusal changes nothing for the squad and just
        // returns the card to its unarmed state.
        if (!OrderTools::payEssence(map_, OrderTools::skillCost(map_, 6))) {
            disarm(e);
            return;
        }
        actions.squad_MoveToCell(squad, target->ID, e.InWay, 5);
        break;
    default: return;
    }
    onClose();
}

void TSelectCard::onClose() {
    // The flag is set before anything else, so a call that leads back here returns at once and
    // clicks that still arrive are ignored by clickCard.
    if (closed_) return;
    closed_ = true;
    // Removal from the parent may drop the last outside reference, so this one holds the window
    // until the method ends.
    auto self = shared();
    if (fade_) fade_->fforward();
    if (close_) close_->removeEventListeners(MouseEvent::CLICK);
    map_.hideAllInfoPanels();
    if (map_.cellinfo) map_.cellinfo->clear();
    if (parent()) parent()->removeChild(this);
}

} // namespace vaelgrim
