/*
 * Tests the screen at the end of a game, from its making to the way home. Opening it works out the
 * score from the running game, adds it to scores.xml and fills two grids, the score and the best
 * games. Its close button ends the game and leads to the main menu.
 */
#include "SaveLoadWindowFixture.h"
#include "kit/GridColumn.h"
#include "lifecycle/TGameStatus.h"
#include "platform/core/XmlDocument.h"

using namespace vaelgrim;
using lifecycletest::SaveLoadWindow;

namespace {
class TGameStatusScreen : public SaveLoadWindow {
protected:
    std::string cell(const Grid& g, int row, int col) const { return g.dataController()[row][col]->value().asString(); }
};
} // namespace

TEST_F(TGameStatusScreen, ShowsTheScoreAppendsItAndLeadsHome) {
    auto game = runGame("abc_Current.sav", 100);
    // The map size has to be set before the screen is made, since the score depends on it: day 100
    // on size 2 gives the 1400 checked below.
    game->startData.set("MapSize", "2");
    ASSERT_TRUE(MapScreens::gameStatus);
    auto screen = std::dynamic_pointer_cast<TGameStatus>(MapScreens::gameStatus(true));
    ASSERT_TRUE(screen);
    stage->addChild(screen);

    const Grid& score = *screen->scoreGrid();
    ASSERT_EQ(score.rowCount(), 4u);
    // Day 100 on map size 2.
    const auto rows = TGameStatus::scoreRows(mainRoot::DBConnection, true, 2, 100);
    EXPECT_EQ(cell(score, 0, 1), "1400");
    // Row 3 holds the total, which also depends on the army and buildings in the save, so it is
    // compared with scoreRows and not with a fixed number.
    EXPECT_EQ(cell(score, 3, 1), std::to_string(rows.total));
    EXPECT_EQ(score.dataController()[3][0]->horzAlign(), "right");
    EXPECT_EQ(score.dataController()[0][0]->horzAlign(), "left");

    XmlDocument doc;
    ASSERT_TRUE(doc.parse(shelltest::readFile(storage.path() / "scores.xml")).ok);
    EXPECT_EQ(doc.root().child("ID1").child("score").text(), std::to_string(rows.total));
    // The list held no earlier games, so this one is its single row.
    ASSERT_EQ(screen->bestGrid()->rowCount(), 1u);
    EXPECT_EQ(cell(*screen->bestGrid(), 0, 1), std::to_string(rows.total));
    EXPECT_TRUE(screen->bestGrid()->columns()[0]->fontAutoSize());

    // The title grows for a few frames, then stays.
    driver->frames(60);
    const double h = screen->title()->height();
    EXPECT_GT(h, 0);
    EXPECT_LE(h, 0.2 * stage->stageHeight() + 60);
    driver->frames(5);
    EXPECT_DOUBLE_EQ(screen->title()->height(), h);

    clickOn(*screen->closeButton);
    EXPECT_EQ(mainRoot::map, nullptr);
    EXPECT_TRUE(stage->getChildByName("newGameButton"));
    EXPECT_FALSE(screen->parent());
}
