#pragma once

#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"
#include "world/interfaces/IMapMessages.h"

#include <map>
#include <memory>

namespace vaelgrim {

class Event;
class Map;
class Tween;

// A column of round message cards. Slot i's card is named i, its record's index is i
// and it rests at y = i x size. Fight cards (important) come before every other card,
// and a column with a band (setBand) clips to it and scrolls by dragging, so every
// card can be reached; a drag of 10 pixels or more is a scroll, not a click.
class MapMessages : public Sprite, public IMapMessages {
public:
    MapMessages(int size, Map& map);
    ~MapMessages() override;
    std::string className() const override { return "MapMessages"; }

    int size = 0;

    void addMessage(MapMessageRecord record) override;
    void removeCard(const std::shared_ptr<DisplayObject>& card) override;
    void clear() override;
    void reOrder() override;

    // The column's top on its parent and the height it may show (0: no limit).
    void setBand(double top, double height);
    double scrollPosition() const { return scroll_; }
    void setScrollPosition(double value);
    double maxScrollPosition() const;

    // The click on a card, as the pointer gives it.
    void onClick(const std::shared_ptr<DisplayObject>& card);

private:
    std::shared_ptr<Sprite> makeCard(const MapMessageRecord& record) const;
    void slide(const std::shared_ptr<DisplayObject>& card, double from, double to);
    void placeSlot(std::size_t position, bool animate);
    void centreOn(const Record& row);
    void applyScroll();
    void onPress(Event& e);
    void onMove();
    void onRelease();

    Map& map_;
    std::map<const DisplayObject*, std::shared_ptr<Tween>> slides_;
    double top_ = 0;
    double band_ = 0;
    double scroll_ = 0;
    double pressY_ = 0;
    double pressScroll_ = 0;
    bool dragged_ = false;
    ListenerHandle moveListener_;
    ListenerHandle upListener_;
};

} // namespace vaelgrim
