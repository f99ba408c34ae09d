#pragma once

// Pictures of the map screen and its windows for looking at, written only when
// VAELGRIM_SHOTS names a folder: a map screen fixture drawn once per screen size and
// language, each on a fresh world.
#include "platform/app/Renderer.h"
#include "platform/app/ShotFolder.h"
#include "platform/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vaelgrim::mapscreentest {

template <class Fixture> class MapShots : public Fixture {
protected:
    // Runs `draw` for each screen on a fresh fixture; skips when no pictures were asked for.
    template <class Draw> void eachScreen(Draw draw) {
        out = test::shotFolder();
        if (out.empty()) GTEST_SKIP() << "set VAELGRIM_SHOTS to write the pictures";
        for (const test::ShotScreen& s : test::kShotScreens) {
            this->TearDown();
            this->SetUp();
            draw(s);
        }
    }
    // Two more frames, with what they leave for the main thread done, as the game loop runs.
    void settle() {
        for (int f = 0; f < 2; ++f) {
            this->stage->advanceFrame(1.0 / 30);
            MainThreadQueue::instance().drain();
        }
    }
    // The stage as it stands, into the folder under `file`.
    void picture(Renderer& renderer, const std::string& file) {
        renderer.render(*this->stage, 0x000000);
        EXPECT_TRUE(renderer.screenshot((out / file).string())) << file;
    }

    std::filesystem::path out;
};

} // namespace vaelgrim::mapscreentest
