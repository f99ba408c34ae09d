/*
 * Forwards the type to Event and prints itself through formatToString.
 */
#include "kit/Events.h"

namespace vaelgrim {

Events::Events(std::string type) : Event(std::move(type), false, false) {}

std::string Events::toString() const { return formatToString("Events"); }

} // namespace vaelgrim
