#pragma once

#include <cstdint>

namespace vaelgrim {

// Time of the frame loop in seconds: real time in a window, a fixed step headless.
// Tweens and double clicks read it, so a headless run is fully repeatable.
class FrameClock {
public:
    static FrameClock& instance();

    double now() const { return now_; }
    std::uint64_t frame() const { return frame_; }
    void advance(double seconds);

private:
    double now_ = 0;
    std::uint64_t frame_ = 0;
};

} // namespace vaelgrim
