#pragma once

#include "saves/SaveLoadFixture.h"
#include "platform/display/DisplayObject.h"
#include "shell/ShellFixture.h"
#include "shell/mainRoot.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"

#include <memory>
#include <string>

namespace lifecycletest {

using namespace vaelgrim;

// The application on a headless stage, with game files in its storage's Saves folder
// and a game to load from them. installMakers() sets what a test's screens need before
// the application starts.
class GameOnStage : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        MapScreens::reset();
        installMakers();
        ASSERT_TRUE(start());
    }
    void TearDown() override {
        if (mainRoot::map) mainRoot::map->free();
        mainRoot::map.reset();
        mainRoot::DBConnection.close();
        ShellFixture::TearDown();
        MapScreens::reset();
    }
    virtual void installMakers() {}

    fs::path saves() const { return storage.path() / "Saves"; }
    bool has(const std::string& name) const { return fs::exists(saves() / name); }
    fs::path makeGame(const std::string& name, int day = 12) { return lifecycletest::makeGameIn(saves(), name, day); }

    void clickOn(const DisplayObject& o) {
        auto p = driver->centreOf(o);
        ASSERT_TRUE(p) << o.name();
        driver->click(*p);
    }
    void clickName(const std::string& name) {
        auto o = driver->find(name);
        ASSERT_TRUE(o) << name;
        clickOn(*o);
    }

    // A running game on its working copy, as a load leaves it.
    std::shared_ptr<Map> runGame(const std::string& workingCopy, int day = 12) {
        root->clearScreen(); // as a load from the main menu leaves the stage
        const fs::path file = makeGame(workingCopy, day);
        EXPECT_TRUE(mainRoot::DBConnection.open(file).ok);
        auto game = std::make_shared<Map>();
        game->filename = file.string();
        mainRoot::map = game;
        EXPECT_TRUE(game->loadGame());
        return game;
    }
};

} // namespace lifecycletest
