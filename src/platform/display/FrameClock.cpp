/*
 * Adds only positive steps to the time but counts every call as a frame.
 */
#include "platform/display/FrameClock.h"

namespace vaelgrim {

FrameClock& FrameClock::instance() {
    static FrameClock clock;
    return clock;
}

void FrameClock::advance(double seconds) {
    if (seconds > 0) now_ += seconds;
    ++frame_;
}

} // namespace vaelgrim
