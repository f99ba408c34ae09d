#pragma once

#include "platform/display/Event.h"

#include <string>

namespace vaelgrim {

// Sent by a VideoPlayer on itself; none of them bubbles.
class VideoEvent : public Event {
public:
    // The file is open: duration and picture size are known.
    static constexpr const char* METADATA = "videoMetadata";
    // The last picture has been shown for its time.
    static constexpr const char* COMPLETE = "videoComplete";
    // The file cannot be played (missing, not a video, broken); message says why.
    static constexpr const char* ERROR = "videoError";

    explicit VideoEvent(std::string type);

    double duration = 0;  // seconds, 0 when the file does not state it
    int videoWidth = 0;
    int videoHeight = 0;
    std::string message;

    std::string toString() const override;
};

} // namespace vaelgrim
