/*
 * Builds the event, passing its type to the base class, and formats its fields as readable text.
 */
#include "platform/display/TweenEvent.h"

#include <fmt/format.h>

namespace vaelgrim {

TweenEvent::TweenEvent(std::string type, double t, double p) : Event(std::move(type)), time(t), position(p) {}

std::string TweenEvent::toString() const {
    return fmt::format("[TweenEvent type=\"{}\" time={} position={}]", type(), time, position);
}

} // namespace vaelgrim
