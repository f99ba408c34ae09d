#pragma once

#include "platform/display/Event.h"

namespace vaelgrim {

// Typed text (UTF-8) for the focused object; cancelable so an input field can refuse it.
class TextEvent : public Event {
public:
    static constexpr const char* TEXT_INPUT = "textInput";

    explicit TextEvent(std::string type, std::string text = {}, bool bubbles = true, bool cancelable = true);

    std::string text;

    std::string toString() const override;
};

} // namespace vaelgrim
