#pragma once

#include "world/records/MapMessageRecord.h"
#include "world/records/MapMessageSlot.h"

#include <memory>
#include <vector>

namespace vaelgrim {

class DisplayObject;

// A column of round message cards of the heads-up display (the news column and the
// left column of warnings and quests).
class IMapMessages {
public:
    virtual ~IMapMessages() = default;

    // The cards in slot order, without gaps.
    std::vector<MapMessageSlot> buttons;

    // Appends a card at the end; sets the record's action (= type) and index (= slot).
    virtual void addMessage(MapMessageRecord record) = 0;
    // Removes the card and moves every later card up one slot; the moved records keep
    // their old index until reOrder.
    virtual void removeCard(const std::shared_ptr<DisplayObject>& card) = 0;
    // Removes every card.
    virtual void clear() = 0;
    // Every card's name and record index := its position in buttons.
    virtual void reOrder() = 0;
};

} // namespace vaelgrim
