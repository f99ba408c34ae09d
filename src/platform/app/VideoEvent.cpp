/*
 * Constructs video events and formats them as text: errors show their message, other types the
 * duration and picture size.
 */
#include "platform/app/VideoEvent.h"

#include <fmt/format.h>

namespace vaelgrim {

VideoEvent::VideoEvent(std::string type) : Event(std::move(type)) {}

std::string VideoEvent::toString() const {
    if (type() == ERROR) return fmt::format("[VideoEvent type=\"{}\" message=\"{}\"]", type(), message);
    return fmt::format("[VideoEvent type=\"{}\" duration={} size={}x{}]", type(), duration, videoWidth, videoHeight);
}

} // namespace vaelgrim
