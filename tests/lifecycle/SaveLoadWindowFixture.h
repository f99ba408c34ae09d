#pragma once

#include "saves/SaveLoadFixture.h"
#include "kit/Card.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/asButton.h"
#include "lifecycle/SaveLoad.h"
#include "lifecycle/TGameMenu.h"
#include "platform/display/TextField.h"
#include "shell/MessageBox.h"
#include "shell/ShellFixture.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"

namespace lifecycletest {

using namespace vaelgrim;

// The application on a headless stage with the lifecycle's makers installed.
class SaveLoadWindow : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        MapScreens::reset();
        SaveLoad::install();
        ASSERT_TRUE(start());
    }
    void TearDown() override {
        if (mainRoot::map) mainRoot::map->free();
        mainRoot::map.reset();
        mainRoot::DBConnection.close();
        ShellFixture::TearDown();
        MapScreens::reset();
        mainRoot::loadWindowFactory = nullptr;
    }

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
    std::shared_ptr<SaveLoad> window(const std::string& name) { return stage->getChildByName<SaveLoad>(name); }
    std::vector<std::string> rows(const SaveLoad& w) const {
        std::vector<std::string> out;
        for (int i = 0; i < int(w.SavesView->rowCount()); ++i) out.push_back(w.fileNameOf(i));
        return out;
    }
    int rowOf(const SaveLoad& w, const std::string& file) const {
        for (int i = 0; i < int(w.SavesView->rowCount()); ++i)
            if (w.fileNameOf(i) == file) return i;
        return -1;
    }
    void clickRow(SaveLoad& w, const std::string& file) {
        const int row = rowOf(w, file);
        ASSERT_GE(row, 0) << file;
        clickOn(*w.SavesView->dataController()[row][0]);
        ASSERT_EQ(w.SavesView->selectIndex(), row);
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
    std::shared_ptr<TGameMenu> menuOf(const std::shared_ptr<Map>& game) {
        return std::dynamic_pointer_cast<TGameMenu>(game->gameMenu);
    }
    std::shared_ptr<SaveLoad> openFromMenu(const std::shared_ptr<Map>& game, const char* tile) {
        auto menu = menuOf(game);
        EXPECT_TRUE(menu);
        if (!menu) return nullptr;
        menu->show();
        clickOn(*menu->getChildByName(tile));
        return window("MenuSaveLoad");
    }
    void typeName(SaveLoad& w, const std::string& name) {
        w.Filename->setText("");
        stage->setFocus(w.Filename);
        driver->type(name);
    }
};


} // namespace lifecycletest
