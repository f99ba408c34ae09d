#pragma once

#include "platform/display/Event.h"

namespace vaelgrim {

class DisplayObject;

// Pointer event, sent by the stage to the object found by hit testing.
class MouseEvent : public Event {
public:
    static constexpr const char* CLICK = "click";
    static constexpr const char* DOUBLE_CLICK = "doubleClick";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* ROLL_OVER = "rollOver";
    static constexpr const char* ROLL_OUT = "rollOut";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";

    explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false);

    double stageX = 0;
    double stageY = 0;
    // Position in the target's coordinates (the same for every listener on the path).
    double localX = 0;
    double localY = 0;
    bool buttonDown = false;
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
    int delta = 0; // wheel steps, positive away from the user
    // Over/out: the object the pointer came from or went to, when there is one.
    DisplayObject* relatedObject = nullptr;

    std::string toString() const override;

protected:
    void reachedTarget(EventDispatcher* current) override;
};

} // namespace vaelgrim
