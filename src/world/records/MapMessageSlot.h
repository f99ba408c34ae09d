#pragma once

#include "world/records/MapMessageRecord.h"

#include <memory>

namespace vaelgrim {

class DisplayObject;

// One card of a message column: the card (named by its slot number) and its record.
struct MapMessageSlot {
    std::shared_ptr<DisplayObject> button;
    MapMessageRecord data;
};

} // namespace vaelgrim
