/*
 * Carries a tween's time and position as they were when the event was sent.
 */
#pragma once

#include "platform/display/Event.h"

namespace vaelgrim {

class TweenEvent : public Event {
public:
    static constexpr const char* MOTION_START = "motionStart";
    static constexpr const char* MOTION_CHANGE = "motionChange";
    static constexpr const char* MOTION_FINISH = "motionFinish";
    // Also sent when a playing tween reaches its end, just before motionFinish, so alone it does
    // not mean an early halt.
    static constexpr const char* MOTION_STOP = "motionStop";
    static constexpr const char* MOTION_RESUME = "motionResume";

    TweenEvent(std::string type, double time, double position);

    double time = 0;     // seconds into the tween
    double position = 0; // the property's value

    std::string toString() const override;
};

} // namespace vaelgrim
