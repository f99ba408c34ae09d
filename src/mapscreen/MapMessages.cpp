/*
 * Shows the map's messages as a stack of round cards and answers clicks on them. The vector
 * buttons sets the order: adding or removing a slot renumbers those after it and slides their
 * cards to position times size. slides_ holds one tween per card, keyed by the card's address.
 * Every change of the count or of the band ends in applyScroll, which keeps the scroll in range. A
 * press starts a possible drag, and dragged_ tells the click that follows whether it was one.
 */
#include "mapscreen/MapMessages.h"

#include "mapscreen/TMapMessagesInfo.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/Tween.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/Field.h"
#include "world/Map.h"
#include "world/rules/TActions.h"
#include "world/rules/THero.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {
constexpr double kClickSlop = 10; // pixels of vertical travel that make a press a scroll

// False without a hero, for a skill the hero lacks and for one not yet learned.
bool heroKnows(const Map& map, int skillID) {
    if (!map.hero) return false;
    auto it = map.hero->skills.find(skillID);
    return it != map.hero->skills.end() && it->second && it->second->learned();
}

} // namespace

MapMessages::MapMessages(int size_, Map& map) : size(size_), map_(map) {
    on(MouseEvent::MOUSE_DOWN, [this](Event& e) { onPress(e); });
}

MapMessages::~MapMessages() {
    for (auto& [card, tween] : slides_)
        if (tween) tween->stop();
}

std::shared_ptr<Sprite> MapMessages::makeCard(const MapMessageRecord& record) const {
    auto card = std::make_shared<Sprite>();
    const double r = size / 2.0;
    Graphics& g = card->graphics();
    g.lineStyle(map_.borderWidth, mainRoot::style.thirdColor, 0.85);
    g.beginFill(record.important ? mainRoot::style.red : mainRoot::style.secondColor, 0.85);
    g.drawCircle(r, r, 0.85 * r);
    g.endFill();
    g.noLine();
    if (record.icon && record.icon->width() > 0 && record.icon->height() > 0) {
        // Each axis is scaled by itself, so an icon of 50 by 200 on a card of 100 is stretched by
        // 2 and by 0.5. The size test above prevents a division by zero.
        g.beginBitmapFill(record.icon, Matrix::scaling(size / double(record.icon->width()), size / double(record.icon->height())),
                          false, true);
        g.drawRect(0, 0, size, size);
        g.endFill();
    }
    card->setButtonMode(true);
    card->setMouseChildren(false);
    return card;
}

void MapMessages::addMessage(MapMessageRecord record) {
    // Fight cards go below the other fight cards and above everything else.
    std::size_t position = buttons.size();
    // With fight cards at 0 and 1 and news from 2 on, a new fight card goes to 2 and pushes the
    // news down.
    if (record.important) {
        position = 0;
        while (position < buttons.size() && buttons[position].data.important) ++position;
    }
    auto card = makeCard(record);
    record.action = record.type;
    record.index = int(position);
    card->setName(std::to_string(position));
    buttons.insert(buttons.begin() + std::ptrdiff_t(position), MapMessageSlot{card, std::move(record)});
    for (std::size_t i = position + 1; i < buttons.size(); ++i) placeSlot(i, true);

    card->setX(0);
    const double from = mainRoot::stageHeight();
    // The card holds this handler, so a strong pointer in it would keep the card alive for ever.
    std::weak_ptr<DisplayObject> weakCard = card;
    card->on(MouseEvent::CLICK, [this, weakCard](Event&) {
        if (auto c = weakCard.lock()) onClick(c);
    });
    addChild(card);
    slide(card, from, double(position) * size);
}

void MapMessages::placeSlot(std::size_t position, bool animate) {
    MapMessageSlot& slot = buttons[position];
    slot.button->setName(std::to_string(position));
    slot.data.index = int(position);
    if (animate) slide(slot.button, slot.button->y(), double(position) * size);
}

void MapMessages::slide(const std::shared_ptr<DisplayObject>& card, double from, double to) {
    // An earlier tween is stopped first, or two would write the same card's y.
    auto& tween = slides_[card.get()];
    if (tween) tween->stop();
    tween = Tween::create(card, "y", Easing::none, from, to, 1.0);
    tween->start();
    applyScroll();
}

void MapMessages::removeCard(const std::shared_ptr<DisplayObject>& card) {
    if (!card) return;
    card->removeEventListeners(MouseEvent::CLICK);
    if (card->parent() == this) removeChild(card.get());
    // The entry must go with the card: its key is a bare address, which a later card could be
    // given again.
    if (auto it = slides_.find(card.get()); it != slides_.end()) {
        if (it->second) it->second->stop();
        slides_.erase(it);
    }
    auto it = std::find_if(buttons.begin(), buttons.end(),
                           [&](const MapMessageSlot& s) { return s.button == card; });
    if (it == buttons.end()) return;
    const std::size_t position = std::size_t(it - buttons.begin());
    // card may refer to the slot itself, as in the call from clear(), so it must not be used after
    // the erase.
    buttons.erase(it);
    for (std::size_t i = position; i < buttons.size(); ++i) placeSlot(i, true);
    setScrollPosition(scroll_);
}

void MapMessages::clear() {
    while (!buttons.empty()) removeCard(buttons.front().button);
}

void MapMessages::reOrder() {
    for (std::size_t i = 0; i < buttons.size(); ++i) placeSlot(i, false);
}

void MapMessages::onClick(const std::shared_ptr<DisplayObject>& card) {
    if (dragged_) return; // the release that ends a scroll
    auto it = std::find_if(buttons.begin(), buttons.end(),
                           [&](const MapMessageSlot& s) { return s.button == card; });
    if (it == buttons.end()) return;
    if (it->data.Fight) {
        // Taken out of the slot first, because removeCard destroys the record.
        auto fight = it->data.Fight;
        removeCard(card);
        if (map_.actions) map_.actions->other_SetNewBattle(fight);
        return;
    }
    MapMessageRecord& record = it->data;
    if (record.action == 3) {
        if (!record.description)
            record.description = map_.calc ? map_.calc->getAttackInfo(record.MapEnemyAttackID) : std::string();
        if (heroKnows(map_, 9)) centreOn(record.aData);
    } else if (record.action == 4) {
        centreOn(record.aData);
    }
    InfoWindowRecord info{record.title, record.description.value_or(""), record.type, record.icon};
    const int action = record.action;
    if (mainRoot::_stage) mainRoot::_stage->addChild(std::make_shared<TMapMessagesInfo>(info));
    // Cards with action 3 or 4 stay for further clicks. record must not be used after the removal.
    if (action != 3 && action != 4) removeCard(card);
}

void MapMessages::centreOn(const Record& row) {
    if (!map_.field || !mainRoot::_stage) return;
    auto cell = map_.field->cellAt(int(row["Col"].asInt()), int(row["Row"].asInt()));
    if (!cell) return;
    map_.deSelectAllCells();
    map_.selectedCell = cell;
    cell->setSelected(map_.cellStyle.Selected);
    // The field moves, not the cell: a cell at x 1500 on a stage 1600 wide needs the field at
    // -700, which puts the cell at 800.
    const double x = -cell->x() + mainRoot::_stage->stageWidth() / 2;
    const double y = -cell->y() + mainRoot::_stage->stageHeight() / 2;
    auto tx = Tween::create(map_.field, "x", Easing::Strong::easeInOut, map_.field->x(), x, 0.3);
    auto ty = Tween::create(map_.field, "y", Easing::Strong::easeInOut, map_.field->y(), y, 0.3);
    tx->start();
    ty->start();
    map_.ownTween(tx);
    map_.ownTween(ty);
}

// ------------------------------------------------------------------ scrolling

void MapMessages::setBand(double top, double height) {
    top_ = top;
    band_ = std::max(0.0, height);
    applyScroll();
}

double MapMessages::maxScrollPosition() const {
    if (band_ <= 0) return 0;
    // Eight cards of 100 in a band of 600 can scroll by 200; five cards give 0.
    return std::max(0.0, double(buttons.size()) * size - band_);
}

void MapMessages::setScrollPosition(double value) {
    scroll_ = std::clamp(value, 0.0, maxScrollPosition());
    applyScroll();
}

void MapMessages::applyScroll() {
    scroll_ = std::clamp(scroll_, 0.0, maxScrollPosition());
    // The column goes up by as much as the clip rectangle starts lower. With the top at 150 and a
    // scroll of 200, y is -50 and the rectangle starts at 200, which together give 150 again.
    setY(top_ - scroll_);
    if (band_ > 0) setScrollRect(Rect{0, scroll_, double(size), band_});
    else setScrollRect(std::nullopt);
}

void MapMessages::onPress(Event&) {
    Stage* stage = this->stage();
    if (!stage) return;
    // Reset here and not on release, because the click comes after the release and still has to
    // see it.
    dragged_ = false;
    pressY_ = stage->pointer().y;
    pressScroll_ = scroll_;
    std::weak_ptr<const void> guard = weak_from_this();
    moveListener_ = stage->addEventListener(MouseEvent::MOUSE_MOVE, guard, [this](Event&) { onMove(); });
    upListener_ = stage->addEventListener(MouseEvent::MOUSE_UP, guard, [this](Event&) { onRelease(); });
}

void MapMessages::onMove() {
    Stage* stage = this->stage();
    if (!stage) return;
    const double dy = pressY_ - stage->pointer().y;
    // Once set, it stays for the whole press, even if the pointer comes back. The travel counts
    // from the press: from 500 to 460 with a scroll of 100 gives 140.
    if (std::abs(dy) >= kClickSlop) dragged_ = true;
    if (dragged_) setScrollPosition(pressScroll_ + dy);
}

void MapMessages::onRelease() {
    // Counts the release position too. The listeners go afterwards, or the pointer would scroll
    // the column without a press.
    onMove();
    moveListener_.cancel();
    upListener_.cancel();
}

} // namespace vaelgrim
