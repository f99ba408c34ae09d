#pragma once

#include "platform/display/Event.h"

namespace vaelgrim {

class DisplayObject;

// Keyboard focus moved: FOCUS_IN on the object that gained it, FOCUS_OUT on the one that lost it.
class FocusEvent : public Event {
public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";

    explicit FocusEvent(std::string type, DisplayObject* relatedObject = nullptr);

    DisplayObject* relatedObject = nullptr;

    std::string toString() const override;
};

} // namespace vaelgrim
