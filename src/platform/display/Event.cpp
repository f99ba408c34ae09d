/*
 * Builds an event and its debug text; a class name is passed to the shared formatter, so
 * subclasses print the same fields under their own name.
 */
#include "platform/display/Event.h"

#include <fmt/format.h>

namespace vaelgrim {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

std::string Event::formatToString(const std::string& className) const {
    return fmt::format("[{} type=\"{}\" bubbles={} cancelable={}]", className, type_, bubbles_, cancelable_);
}

std::string Event::toString() const { return formatToString("Event"); }

} // namespace vaelgrim
