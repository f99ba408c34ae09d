/*
 * Prints pointer events and converts their stage position into the target's coordinates. The
 * conversion runs when the event is at its target; a target that is not a display object leaves
 * localX and localY as they were.
 */
#include "platform/display/MouseEvent.h"

#include "platform/display/DisplayObject.h"

#include <fmt/format.h>

namespace vaelgrim {

MouseEvent::MouseEvent(std::string type, bool bubbles, bool cancelable) : Event(std::move(type), bubbles, cancelable) {}

std::string MouseEvent::toString() const {
    return fmt::format("[MouseEvent type=\"{}\" stageX={} stageY={} buttonDown={}]", type(), stageX, stageY, buttonDown);
}

void MouseEvent::reachedTarget(EventDispatcher* current) {
    // Local coordinates are the target's, also while the event bubbles.
    if (current != target()) return;
    if (auto* d = dynamic_cast<DisplayObject*>(current)) {
        Point p = d->globalToLocal({stageX, stageY});
        localX = p.x;
        localY = p.y;
    }
}

} // namespace vaelgrim
