#include "platform/display/TextEvent.h"

#include <fmt/format.h>

namespace vaelgrim {

TextEvent::TextEvent(std::string type, std::string text, bool bubbles, bool cancelable)
    : Event(std::move(type), bubbles, cancelable), text(std::move(text)) {}

std::string TextEvent::toString() const { return fmt::format("[TextEvent type=\"{}\" text=\"{}\"]", type(), text); }

} // namespace vaelgrim
