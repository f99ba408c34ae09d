/*
 * Focus events always bubble and are never cancelable, so preventDefault has no effect on them.
 */
#include "platform/display/FocusEvent.h"

namespace vaelgrim {

FocusEvent::FocusEvent(std::string type, DisplayObject* related)
    : Event(std::move(type), true, false), relatedObject(related) {}

std::string FocusEvent::toString() const { return formatToString("FocusEvent"); }

} // namespace vaelgrim
