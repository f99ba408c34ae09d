/*
 * Drives the save and load window through clicks and typed keys on a test stage, so that the tests
 * go the way a player goes. Rows are found by file name, not by a fixed number, and the click goes
 * to the row's first cell. The window of a running game is reached through that game's map and its
 * menu, so openFromMenu needs a map first.
 */
#pragma once

#include "saves/GameOnStageFixture.h"
#include "kit/Card.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/asButton.h"
#include "lifecycle/SaveLoad.h"
#include "lifecycle/TGameMenu.h"
#include "platform/display/TextField.h"
#include "shell/MessageBox.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"

namespace lifecycletest {

using namespace vaelgrim;

// The application on a headless stage with the lifecycle's makers installed.
class SaveLoadWindow : public GameOnStage {
protected:
    void installMakers() override { SaveLoad::install(); }
    void TearDown() override {
        GameOnStage::TearDown();
        // The factory is global and would outlive the test, so it is cleared once the base class
        // has finished its own teardown.
        mainRoot::loadWindowFactory = nullptr;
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
        // A fatal assertion leaves just this helper; the calling test goes on with its next line.
        ASSERT_GE(row, 0) << file;
        clickOn(*w.SavesView->dataController()[row][0]);
        ASSERT_EQ(w.SavesView->selectIndex(), row);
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
        // Without this the typed letters would join the offered name, and typing "" would not give
        // an empty field.
        w.Filename->setText("");
        stage->setFocus(w.Filename);
        driver->type(name);
    }
};


} // namespace lifecycletest
