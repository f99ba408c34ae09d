/*
 * Hands the type to Event with both flags off and names itself for printing.
 */
#include "kit/GridEvents.h"

namespace vaelgrim {

GridEvents::GridEvents(std::string type) : Event(std::move(type), false, false) {}

std::string GridEvents::toString() const { return formatToString("GridEvents"); }

} // namespace vaelgrim
