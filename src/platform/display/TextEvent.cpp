/*
 * Hands type and flags to the base Event, moves the typed text into place, and prints type and
 * text.
 */
#include "platform/display/TextEvent.h"

#include <fmt/format.h>

namespace vaelgrim {

TextEvent::TextEvent(std::string type, std::string typed, bool bubbles, bool cancelable)
    : Event(std::move(type), bubbles, cancelable), text(std::move(typed)) {}

std::string TextEvent::toString() const { return fmt::format("[TextEvent type=\"{}\" text=\"{}\"]", type(), text); }

} // namespace vaelgrim
