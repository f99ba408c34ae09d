/*
 * Tests the menu of a running game: where its tiles stand and what each one does to the game. The
 * map holds the menu from the start, but it is on the stage only after show(). Return and Help
 * take the menu away and let the game go on, Save and Load put a window above it, and Home and
 * Exit close the game's database.
 */
#include "SaveLoadWindowFixture.h"
#include "kit/CardA.h"

using namespace vaelgrim;
using lifecycletest::SaveLoadWindow;

namespace {
// The empty subclass gives these tests a suite name of their own while they share the window's
// fixture.
class TGameMenuTest : public SaveLoadWindow {};
} // namespace

TEST_F(TGameMenuTest, SixTilesInARingAroundTheCentre) {
    auto game = runGame("NewGame_Start.sav");
    auto menu = menuOf(game);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->parent()); // built, not shown
    ASSERT_EQ(menu->tiles().size(), 6u);
    // A tile is a square with a fifth of the stage's height as its side: on a stage 600 high that
    // is 120, so its centre lies 60 from its left and top edges.
    const double side = 0.2 * stage->stageHeight();
    auto centre = [&](const char* name) {
        auto t = menu->getChildByName(name);
        return Point{t->x() + side / 2, t->y() + side / 2};
    };
    for (const auto& tile : menu->tiles()) {
        EXPECT_DOUBLE_EQ(tile->width(), side);
        EXPECT_DOUBLE_EQ(tile->height(), side);
    }
    const double cx = stage->stageWidth() / 2, cy = stage->stageHeight() / 2;
    // Apart from the middle row, the checks just compare sides, so the ring may change its radius
    // without breaking them.
    EXPECT_LT(centre("Save").x, cx);
    EXPECT_GT(centre("Load").x, cx);
    EXPECT_LT(centre("Save").y, cy);
    EXPECT_DOUBLE_EQ(centre("Help").y, cy);
    EXPECT_DOUBLE_EQ(centre("Home").y, cy);
    EXPECT_LT(centre("Help").x, centre("Save").x);
    EXPECT_GT(centre("Home").x, centre("Load").x);
    EXPECT_GT(centre("Exit").x, cx);
    EXPECT_LT(centre("Return").x, cx);
    EXPECT_GT(centre("Exit").y, cy);
}

TEST_F(TGameMenuTest, ShowTwiceLeavesOneMenuOnTopAndReturnOrHelpCloseIt) {
    auto game = runGame("NewGame_Start.sav");
    auto menu = menuOf(game);
    menu->show();
    // The sprite covers the menu, so the second show() has to bring the menu to the front, not
    // merely find it on the stage.
    stage->addChild(std::make_shared<Sprite>());
    menu->show();
    EXPECT_EQ(countOnStage("TGameMenu"), 1);
    EXPECT_EQ(stage->getChildIndex(menu.get()), stage->numChildren() - 1);
    clickOn(*menu->getChildByName("Return"));
    EXPECT_FALSE(menu->parent());

    int helps = 0;
    TGameMenu::helpScreenFactory = [&] {
        ++helps;
        auto help = std::make_shared<Sprite>();
        help->setName("Help");
        return help;
    };
    menu->show();
    clickOn(*menu->getChildByName("Help"));
    // The lambda refers to the local counter, so it must not stay installed after this test has
    // ended.
    TGameMenu::helpScreenFactory = nullptr;
    EXPECT_EQ(helps, 1);
    EXPECT_FALSE(menu->parent());
    EXPECT_EQ(mainRoot::map, game);
}

TEST_F(TGameMenuTest, SaveAndLoadOpenTheWindowAboveTheMenu) {
    auto game = runGame("NewGame_Start.sav");
    for (const char* tile : {"Save", "Load"}) {
        auto w = openFromMenu(game, tile);
        ASSERT_TRUE(w) << tile;
        // Both tiles open a window of the same name, and SaveMode is what tells them apart.
        EXPECT_EQ(w->SaveMode, std::string(tile) == "Save");
        EXPECT_EQ(menuOf(game)->parent(), stage.get());
        EXPECT_GT(stage->getChildIndex(w.get()), stage->getChildIndex(menuOf(game).get()));
        clickOn(*w->backToMainMenuButton);
        EXPECT_FALSE(menuOf(game)->SL);
    }
}

TEST_F(TGameMenuTest, HomeEndsTheGameWithoutSaving) {
    auto game = runGame("NewGame_Start.sav");
    auto menu = menuOf(game);
    menu->show();
    clickOn(*menu->getChildByName("Home"));
    EXPECT_EQ(mainRoot::map, nullptr);
    EXPECT_FALSE(mainRoot::DBConnection.isOpen());
    EXPECT_TRUE(stage->getChildByName("newGameButton"));
    EXPECT_FALSE(stage->getChildByName("map"));
    EXPECT_FALSE(stage->getChildByName("GameMenu"));
    // The unsaved new game is still there to load.
    EXPECT_TRUE(has("NewGame_Start.sav"));
}

TEST_F(TGameMenuTest, ExitClosesTheDatabaseAndEndsTheProgram) {
    auto game = runGame("NewGame_Start.sav");
    auto menu = menuOf(game);
    menu->show();
    clickOn(*menu->getChildByName("Exit"));
    // The test checks the request to exit; the process itself has to live on for the next check.
    EXPECT_TRUE(stage->exitRequested());
    EXPECT_FALSE(mainRoot::DBConnection.isOpen());
}
