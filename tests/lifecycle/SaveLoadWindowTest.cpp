/*
 * Tests the save and load window from both its entrances: the main menu, where it is named
 * "SaveLoad" and no map exists yet, and the menu of a running game, where it is named
 * "MenuSaveLoad". The tests first put files into the saves folder, then click, and compare what is
 * on the stage with the folder and the open database. A file such as abc_12.sav is the save of day
 * 12, while abc_Current.sav is the working copy that the game runs on and that
 * mainRoot::DBConnection has open.
 */
#include "SaveLoadWindowFixture.h"
#include "kit/Card.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/asButton.h"
#include "lifecycle/SaveLoad.h"
#include "lifecycle/TGameMenu.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/TextField.h"
#include "shell/MessageBox.h"
#include "shell/ShellFixture.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"

using namespace vaelgrim;
using lifecycletest::SaveLoadWindow;
namespace fs = std::filesystem;


TEST_F(SaveLoadWindow, MainMenuLoadListsSavesAndDropsLeftWorkingCopies) {
    // Day 12 is also in old_12.sav, so this working copy holds nothing that would be lost. It goes
    // without a RecoveredGame box, unlike lost_Current.sav in the last test, whose day has no file
    // of its own.
    makeGame("old_Current.sav", 12);
    makeGame("old_12.sav", 12); // its last day's autosave
    makeGame("b_3.sav");
    // This name starts with "Current" but does not end in "_Current", so the clean-up must not
    // take it for a working copy. It is one of the three rows expected below, with old_12.sav and
    // b_3.sav.
    makeGame("Currently_3.sav");
    clickName("loadGameButton");
    auto w = window("SaveLoad");
    ASSERT_TRUE(w);
    EXPECT_FALSE(has("old_Current.sav"));
    EXPECT_FALSE(stage->getChildByName("RecoveredGame"));
    EXPECT_EQ(rows(*w).size(), 3u);
    // No row is chosen on opening, which the two clicks further down rely on.
    EXPECT_EQ(w->SavesView->selectIndex(), -1);
    // A window opened for loading from the main menu has no name field, so typeName must not be
    // used on it.
    EXPECT_EQ(w->Filename, nullptr);
    // Load and Delete with no row chosen do nothing.
    clickOn(*w->loadGameButton);
    clickOn(*w->delGameButton);
    EXPECT_EQ(mainRoot::map, nullptr);
    EXPECT_FALSE(stage->getChildByName("MesConfirmDeletion"));
    // Escape leads back to the main menu.
    driver->key("Escape");
    EXPECT_FALSE(window("SaveLoad"));
    EXPECT_TRUE(stage->getChildByName("newGameButton"));
}

TEST_F(SaveLoadWindow, LoadFromTheMainMenuStartsTheGameOnItsWorkingCopy) {
    makeGame("my_game_12.sav", 12);
    clickName("loadGameButton");
    auto w = window("SaveLoad");
    ASSERT_TRUE(w);
    clickRow(*w, "my_game_12.sav");
    EXPECT_EQ(w->DayData->caption->text(), mainRoot::LanguageSettings.get("Titles", "Title23"));
    clickOn(*w->loadGameButton);
    ASSERT_TRUE(mainRoot::map);
    // Just the last part of the name is replaced: my_game_12.sav gives my_game_Current.sav, and
    // the underscore inside the game's own name stays.
    EXPECT_EQ(mainRoot::map->filename, (saves() / "my_game_Current.sav").string());
    EXPECT_EQ(mainRoot::DBConnection.fileName(), mainRoot::map->filename);
    EXPECT_EQ(mainRoot::map->startData["Day"].asString(), "12");
    EXPECT_EQ(mainRoot::map->parent(), stage.get());
    EXPECT_FALSE(window("SaveLoad"));
    // The save is copied, not renamed, so day 12 can be loaded again later.
    EXPECT_TRUE(has("my_game_12.sav"));
}

TEST_F(SaveLoadWindow, ABrokenSaveShowsEmptyCardsAndIsNotLoaded) {
    shelltest::writeFile(saves() / "broken_2.sav", std::string(3000, 'Q'));
    makeGame("good_5.sav", 5);
    clickName("loadGameButton");
    auto w = window("SaveLoad");
    ASSERT_TRUE(w);
    // The good save is chosen first on purpose. If the window did not clear its cards for an
    // unreadable file, the texts of good_5.sav would still stand there after the second click.
    clickRow(*w, "good_5.sav");
    clickRow(*w, "broken_2.sav");
    EXPECT_EQ(w->DifficultData->description->text(), "");
    EXPECT_EQ(w->CivilizationData->description->text(), "");
    clickOn(*w->loadGameButton);
    EXPECT_EQ(mainRoot::map, nullptr);
    EXPECT_TRUE(stage->getChildByName("LoadFailed"));
    EXPECT_TRUE(window("SaveLoad")); // the window stays usable
    // A failed load must not leave a working copy behind, or the next visit to the window would
    // find a game that was never played.
    EXPECT_FALSE(has("broken_Current.sav"));
}

TEST_F(SaveLoadWindow, SavingFromTheMenuNamesTheWorkingCopyAndReturnsToTheMap) {
    auto game = runGame("NewGame_Start.sav", 12);
    auto w = openFromMenu(game, "Save");
    ASSERT_TRUE(w);
    EXPECT_EQ(menuOf(game)->SL, w);
    // A game that has not been saved yet shows its whole file name; after a save the field shows
    // the bare name, as checked further down.
    EXPECT_EQ(w->Filename->text(), "NewGame_Start.sav");
    typeName(*w, "abc");
    clickOn(*w->loadGameButton);
    // The day is added by the save, not typed: "abc" on day 12 gives abc_12.sav as the save and
    // abc_Current.sav as the file on which play goes on.
    EXPECT_TRUE(has("abc_12.sav"));
    EXPECT_TRUE(has("abc_Current.sav"));
    // The start file has been replaced by the two new ones, so the same game is not listed under
    // its old name too.
    EXPECT_FALSE(has("NewGame_Start.sav"));
    EXPECT_EQ(game->filename, (saves() / "abc_Current.sav").string());
    // The map and the connection each hold a file name, and both have to move to the new working
    // copy; otherwise later turns would be written to another file than the map names.
    EXPECT_EQ(mainRoot::DBConnection.fileName(), game->filename);
    EXPECT_FALSE(window("MenuSaveLoad"));
    EXPECT_FALSE(menuOf(game)->SL);
    EXPECT_FALSE(menuOf(game)->parent()); // back on the map

    // The next save window offers the name; the same day again asks before replacing.
    w = openFromMenu(game, "Save");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Filename->text(), "abc");
    // The day is still 12, so the target is again abc_12.sav, which the first save made.
    clickOn(*w->loadGameButton);
    auto ask = stage->getChildByName<MessageBox>("MesConfirmOverwrite");
    ASSERT_TRUE(ask);
    clickOn(*ask->CloseButton);
    EXPECT_TRUE(window("MenuSaveLoad")); // nothing happened
    // A refusal is not remembered: the same click asks again.
    clickOn(*w->loadGameButton);
    ask = stage->getChildByName<MessageBox>("MesConfirmOverwrite");
    ASSERT_TRUE(ask);
    clickOn(*ask->SaveButton);
    EXPECT_FALSE(window("MenuSaveLoad"));
    EXPECT_EQ(game->filename, (saves() / "abc_Current.sav").string());
}

// The field of an unsaved new game starts with its file name; saved as it stands, the
// game is named by what comes before ".sav".
TEST_F(SaveLoadWindow, AnUnsavedNewGameSavesUnderTheNameItsFieldShows) {
    auto game = runGame("NewGame_Start.sav", 12);
    auto w = openFromMenu(game, "Save");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->Filename->text(), "NewGame_Start.sav");
    clickOn(*w->loadGameButton);
    EXPECT_FALSE(stage->getChildByName("SaveNameAlert"));
    EXPECT_TRUE(has("NewGame_Start_12.sav"));
    EXPECT_TRUE(has("NewGame_Start_Current.sav"));
    EXPECT_FALSE(has("NewGame_Start.sav"));
    // The ending is taken off before the day is added, so "NewGame_Start.sav" gives
    // NewGame_Start_12.sav and not NewGame_Start.sav_12.sav.
    EXPECT_EQ(mainRoot::DBConnection.fileName(), (saves() / "NewGame_Start_Current.sav").string());
    EXPECT_FALSE(window("MenuSaveLoad"));
    w = openFromMenu(game, "Save");
    ASSERT_TRUE(w);
    // The game now runs on NewGame_Start_Current.sav, and the field offers that name without
    // "_Current.sav".
    EXPECT_EQ(w->Filename->text(), "NewGame_Start");
}

TEST_F(SaveLoadWindow, AnUnusableNameOrAFailedSaveKeepsTheGameWhereItWas) {
    auto game = runGame("NewGame_Start.sav", 12);
    auto w = openFromMenu(game, "Save");
    ASSERT_TRUE(w);
    // The refused names are an empty one, a path out of the folder, a path into a subfolder, one
    // that still has a dot when ".sav" is gone ("x.y"), and one with nothing before ".sav". A
    // plain name with ".sav" is accepted, as the test above shows.
    for (const char* bad : {"", "../up", "a/b", "x.y.sav", ".sav"}) {
        typeName(*w, bad);
        clickOn(*w->loadGameButton);
        auto box = stage->getChildByName<MessageBox>("SaveNameAlert");
        ASSERT_TRUE(box) << bad;
        // The box is closed in each round, so the next round has to bring up a new one to pass.
        clickOn(*box->CloseButton);
    }
    // The one entry is the running game's own file, so none of the five names has left a file or a
    // folder here.
    EXPECT_EQ(std::distance(fs::directory_iterator(saves()), fs::directory_iterator()), 1);

    // A folder where the new working copy would go: the save fails half way.
    shelltest::writeFile(saves() / "abc_Current.sav" / "in-the-way", "x");
    typeName(*w, "abc");
    clickOn(*w->loadGameButton);
    EXPECT_TRUE(stage->getChildByName("SaveFailed"));
    // After the failure the map and the connection must both be back on the old file, which
    // therefore has to be still there.
    EXPECT_EQ(game->filename, (saves() / "NewGame_Start.sav").string());
    EXPECT_EQ(mainRoot::DBConnection.fileName(), game->filename);
    // The right file name alone would not prove a usable connection, so a real write is tried.
    EXPECT_TRUE(mainRoot::DBConnection.execute("update SysData set Value = '12' where ID = 2").ok);
    EXPECT_TRUE(window("MenuSaveLoad"));
}

TEST_F(SaveLoadWindow, TheRunningGamesOwnFileCannotBeDeleted) {
    auto game = runGame("NewGame_Start.sav", 12);
    makeGame("other_3.sav", 3);
    auto w = openFromMenu(game, "Load");
    ASSERT_TRUE(w);
    EXPECT_EQ(rows(*w).size(), 2u);
    clickRow(*w, "NewGame_Start.sav");
    // The refusal comes in place of the question, so there is no confirm button that could delete
    // the file under the open database.
    clickOn(*w->delGameButton);
    EXPECT_TRUE(stage->getChildByName("DeleteRefused"));
    EXPECT_FALSE(stage->getChildByName("MesConfirmDeletion"));
    EXPECT_TRUE(has("NewGame_Start.sav"));
    clickOn(*stage->getChildByName<MessageBox>("DeleteRefused")->CloseButton);

    // Another save: cancelling keeps it and its row, confirming deletes both.
    clickRow(*w, "other_3.sav");
    clickOn(*w->delGameButton);
    auto ask = stage->getChildByName<MessageBox>("MesConfirmDeletion");
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->Text.find("\"other_3.sav\" ?") != std::string::npos, true);
    clickOn(*ask->CloseButton);
    EXPECT_TRUE(has("other_3.sav"));
    // The selection is compared with rowOf because the order of the rows is not fixed here. It has
    // to survive the cancelled question, as the next click on Delete chooses no row again.
    EXPECT_EQ(w->SavesView->selectIndex(), rowOf(*w, "other_3.sav"));
    clickOn(*w->delGameButton);
    clickOn(*stage->getChildByName<MessageBox>("MesConfirmDeletion")->SaveButton);
    EXPECT_FALSE(has("other_3.sav"));
    EXPECT_EQ(rows(*w), std::vector<std::string>{"NewGame_Start.sav"});
    EXPECT_FALSE(stage->getChildByName("MesConfirmDeletion"));
}

TEST_F(SaveLoadWindow, LoadingDuringAGameReplacesItOnlyWhenTheSaveIsGood) {
    // The game runs on day 20 of the same game whose day 12 is loaded below, so both use the
    // working copy my_game_Current.sav.
    auto game = runGame("my_game_Current.sav", 20);
    shelltest::writeFile(saves() / "broken_2.sav", std::string(3000, 'Q'));
    makeGame("my_game_12.sav", 12);
    auto w = openFromMenu(game, "Load");
    ASSERT_TRUE(w);
    clickRow(*w, "broken_2.sav");
    clickOn(*w->loadGameButton);
    // The broken file is found out before the running game is closed: the map is still the same
    // object, not one opened again. The last but one test covers a failure that comes later.
    EXPECT_EQ(mainRoot::map, game); // the running game goes on
    EXPECT_EQ(game->parent(), stage.get());
    EXPECT_EQ(mainRoot::DBConnection.fileName(), game->filename);
    // Day 20 read from the file itself shows that the failed load has not written over the working
    // copy.
    EXPECT_EQ(lifecycletest::dayOf(saves() / "my_game_Current.sav"), "20");
    clickOn(*stage->getChildByName<MessageBox>("LoadFailed")->CloseButton);

    // A good save of the same game replaces its working copy and the running map.
    clickRow(*w, "my_game_12.sav");
    clickOn(*w->loadGameButton);
    ASSERT_TRUE(mainRoot::map);
    // Both games have the same file name, so it takes the new object and day 12 in place of 20 to
    // show that the load took place. The local pointer keeps the old map alive, so the new one
    // cannot have its address.
    EXPECT_NE(mainRoot::map, game);
    EXPECT_EQ(mainRoot::map->filename, (saves() / "my_game_Current.sav").string());
    EXPECT_EQ(mainRoot::map->startData["Day"].asString(), "12");
    EXPECT_FALSE(window("MenuSaveLoad"));
    EXPECT_FALSE(stage->getChildByName("GameMenu"));
}

TEST_F(SaveLoadWindow, EscapeDuringAGameClosesOnlyTheWindow) {
    auto game = runGame("NewGame_Start.sav", 12);
    for (const char* tile : {"Save", "Load"}) {
        auto w = openFromMenu(game, tile);
        ASSERT_TRUE(w) << tile;
        driver->key("Escape");
        EXPECT_FALSE(window("MenuSaveLoad"));
        // The menu must let go of the closed window as well; taking it off the stage is not
        // enough.
        EXPECT_FALSE(menuOf(game)->SL);
        EXPECT_EQ(menuOf(game)->parent(), stage.get()); // the menu stays open
        EXPECT_EQ(mainRoot::map, game);
        // Escape in the window opened from the main menu leads to this button, so its absence
        // shows that the other way back was taken.
        EXPECT_FALSE(stage->getChildByName("newGameButton"));
        // The back button does the same.
        w = openFromMenu(game, tile);
        clickOn(*w->backToMainMenuButton);
        EXPECT_FALSE(window("MenuSaveLoad"));
        EXPECT_EQ(menuOf(game)->parent(), stage.get());
    }
}

TEST_F(SaveLoadWindow, ALoadThatFailsAfterTheGameClosedReopensTheGame) {
    auto game = runGame("run_Current.sav", 20);
    makeGame("other_4.sav", 4);
    // Something that is not a file stands where the loaded game's working copy would go.
    shelltest::writeFile(saves() / "other_Current.sav" / "in-the-way", "x");
    // The save other_4.sav is good in itself, so the running game is closed before the copying
    // fails. By then the old map cannot simply go on, and its file has to be opened again.
    auto w = openFromMenu(game, "Load");
    ASSERT_TRUE(w);
    clickRow(*w, "other_4.sav");
    clickOn(*w->loadGameButton);
    ASSERT_TRUE(mainRoot::map);
    EXPECT_EQ(mainRoot::map->filename, (saves() / "run_Current.sav").string());
    // Day 20 belongs to run_Current.sav and day 4 to the save, so the day shows which of the two
    // was opened.
    EXPECT_EQ(mainRoot::map->startData["Day"].asString(), "20");
    EXPECT_EQ(mainRoot::map->parent(), stage.get());
    EXPECT_TRUE(stage->getChildByName("LoadFailed"));
    // Nothing half-made is left in the folder.
    for (const auto& e : fs::directory_iterator(saves()))
        EXPECT_EQ(e.path().filename().string().find(".loading"), std::string::npos) << e.path();
}

// A game that ended without its last day in any file (its autosave failed): the main
// menu's load window keeps it as that day's file, says so, and it loads.
TEST_F(SaveLoadWindow, AnUnsavedGameIsOfferedBackFromTheMainMenu) {
    // The working copy is on day 9, but the newest save is from day 8, so day 9 is in no other
    // file. Opening the window turns it into lost_9.sav.
    makeGame("lost_Current.sav", 9);
    makeGame("lost_8.sav", 8);
    clickName("loadGameButton");
    auto w = window("SaveLoad");
    ASSERT_TRUE(w);
    EXPECT_TRUE(has("lost_9.sav"));
    auto box = std::dynamic_pointer_cast<MessageBox>(stage->getChildByName("RecoveredGame"));
    ASSERT_TRUE(box);
    EXPECT_NE(box->Text.find("\"lost_9.sav\""), std::string::npos) << box->Text;
    EXPECT_NE(box->Text.find("9)"), std::string::npos) << box->Text;
    stage->removeChild(box);
    clickRow(*w, "lost_9.sav");
    clickOn(*w->loadGameButton);
    ASSERT_TRUE(mainRoot::map);
    EXPECT_EQ(mainRoot::map->startData["Day"].asString(), "9");
}
