#pragma once

#include "platform/display/Event.h"
#include "world/records/QuestEventTarget.h"

namespace vaelgrim {

// A quest trigger, dispatched on the stage: a squad arrived, a cell was fully
// explored or annexed, a battle ended. Neither bubbling nor cancelable.
class TQuestEvents : public Event {
public:
    static constexpr const char* ONARRIVED = "OnArrived";
    static constexpr const char* ONCELLEXPLORE = "OnCellExplore";
    static constexpr const char* ONCELLGRABBED = "OnCellGrabbed";
    static constexpr const char* ONMINIMAPOBJECTDESTROY = "OnMiniMapObjectDestroy";

    explicit TQuestEvents(std::string type, QuestEventTarget target = {})
        : Event(std::move(type), false, false), targetObject(std::move(target)) {}

    QuestEventTarget targetObject;

    std::string toString() const override { return formatToString("TQuestEvents"); }
};

} // namespace vaelgrim
