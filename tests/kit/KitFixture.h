#pragma once

#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <memory>

namespace vaelgrim::test {

// A stage to put widgets on and drive with the pointer through real hit testing.
class KitFixture : public ::testing::Test {
protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(800, 600);

    void click(double x, double y) {
        stage->pointerMove(x, y);
        stage->pointerDown(x, y);
        stage->pointerUp(x, y);
    }
    // Press at (x, y0), move in steps to (x1, y1), release there.
    void drag(double x0, double y0, double x1, double y1, int steps = 5) {
        stage->pointerMove(x0, y0);
        stage->pointerDown(x0, y0);
        for (int i = 1; i <= steps; ++i)
            stage->pointerMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        stage->pointerUp(x1, y1);
    }
    void frames(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 30) stage->advanceFrame(1.0 / 30);
    }
};

} // namespace vaelgrim::test
