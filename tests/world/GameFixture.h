#pragma once
// What every test of the running game sets up and must leave as it found it: the
// program-wide stage, the shared database connection and the makers the map uses for
// what it does not define. Fixtures build on it and add their own world.

#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/interfaces/MapScreens.h"
#include "world/rules/TActions.h"

#include <gtest/gtest.h>

#include <memory>

namespace vaelgrim::test {

class GameFixture : public ::testing::Test {
protected:
    // The game's stage (mainRoot::_stage) once makeStage made one.
    std::shared_ptr<Stage> stage;

    // A quiet log and no makers set.
    void SetUp() override {
        Log::setQuiet(true);
        resetMakers();
    }

    // The map in play let go (a fixture frees its own map first), the stage emptied and
    // dropped, the connection closed, the makers unset.
    void TearDown() override {
        mainRoot::map.reset();
        if (stage) stage->removeChildren();
        stage.reset();
        mainRoot::_stage = nullptr;
        mainRoot::DBConnection.close();
        resetMakers();
        Log::setQuiet(false);
    }

    // A stage of w x h as the game's, the design scale following its height.
    Stage& makeStage(double w = 1280, double h = 720) {
        stage = std::make_shared<Stage>(w, h);
        mainRoot::_stage = stage.get();
        mainRoot::gScale = h / 720;
        return *stage;
    }

    static void resetMakers() {
        MapScreens::reset();
        TActions::battleScreen = nullptr;
    }
};

} // namespace vaelgrim::test
