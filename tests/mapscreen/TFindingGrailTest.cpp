/*
 * Checks the view that paints the land around a cell as it was before annexation and shows the
 * grail's surroundings in a corner of the stage. Its ring tiles are put on the map's field, while
 * the corner picture has tiles of its own. The expected numbers of tiles come from the same
 * neighbour table in the database. A click on the stage ends the view and must leave no tile
 * behind.
 */
#include "HeroScreenFixture.h"
#include "mapscreen/TFindingGrail.h"
#include "platform/display/TextField.h"
#include "world/Cell.h"
#include "world/Field.h"

using namespace vaelgrim;
using herotest::HeroScreenTest;

namespace {

class TFindingGrailTest : public HeroScreenTest {
protected:
    // Counts on the field itself and not in the view, so that tiles left behind by a closed view
    // would show. A name counts if "Surface" stands at its very start.
    int tilesOnField(Map& game) {
        int n = 0;
        for (const auto& c : game.field->children()) n += c->name().rfind("Surface", 0) == 0;
        return n;
    }
};

TEST_F(TFindingGrailTest, PaintsTheRingsAsBeforeAnnexationAndTheGrailCorner) {
    // Cell 6 (1,1) was annexed from Blackwood; the grail lies under cell 7 (2,1).
    auto game = play([](SQLConnection& db) {
        // The right-hand sides of an update see the old row, so the previous surface gets the
        // Blackwood value although the same statement sets the new one to 4.
        db.execute("update Cells set PrevSurfaceMainID = SurfaceMainID, SurfaceMainID = 4 where ID = 6");
        db.execute("insert into Map_Treasures (CellID, ObjectID) values (7, null)");
    });
    auto cell = game->field->cellAt(1, 1);
    ASSERT_TRUE(cell);
    // Counts rows, not distinct cells: a cell next to several neighbours of cell 6 comes up
    // several times and gets as many tiles.
    const int rows = int(scalar("select count(*) from selectNearestCell where CenterID in "
                                "(select nID from selectNearestCell where CenterID = 6)")
                             .asInt());
    auto view = TFindingGrail::open(cell);
    EXPECT_EQ(int(view->tiles.size()), rows);
    EXPECT_EQ(tilesOnField(*game), rows);
    // The annexed cell shows the Blackwood it was; land that was always the player's stays.
    int annexed = 0, always = 0;
    auto capital = game->field->cellAt(0, 0);
    for (const auto& t : view->tiles) {
        // One wrong tile outweighs the right ones: three right and one wrong give 3 - 100 = -97,
        // which fails the test for more than zero.
        if (t->x() == cell->x() && t->y() == cell->y()) annexed += t->name() == "Surface2" ? 1 : -100;
        if (t->x() == capital->x() && t->y() == capital->y()) always += t->name() == "Surface4" ? 1 : -100;
    }
    EXPECT_GT(annexed, 0);
    EXPECT_GT(always, 0);

    ASSERT_TRUE(view->corner);
    const int ring = int(scalar("select count(*) from selectNearestCell where CenterID = 7").asInt());
    EXPECT_EQ(int(view->cornerTiles.size()), ring);
    // On a stage 720 high the side is 144, with 7.2 allowed at the edges and 14.4 in the width.
    const double side = 0.2 * stage->stageHeight();
    const Rect b = view->corner->getBounds(stage.get());
    EXPECT_NEAR(b.right(), stage->stageWidth(), side * 0.05);
    EXPECT_NEAR(b.bottom(), stage->stageHeight(), side * 0.05);
    EXPECT_NEAR(view->corner->scaleX() * (b.width / view->corner->scaleX()), side, side * 0.1);
    ASSERT_TRUE(view->cornerCaption);
    EXPECT_EQ(view->cornerCaption->text(), lang("SkillCards", "SC4", "Title"));
    EXPECT_DOUBLE_EQ(view->cornerCaption->y() + view->cornerCaption->height(), view->corner->y());

    // One click anywhere takes it all away and brings the panel back.
    panel->setVisible(false);
    driver->click({10, 10});
    EXPECT_FALSE(view->parent());
    EXPECT_EQ(tilesOnField(*game), 0);
    EXPECT_TRUE(panel->visible());
}

// A null object marks the grail's row. Without it there is no corner and no caption, yet the rings
// are painted and a click still clears them.
TEST_F(TFindingGrailTest, WithoutAGrailRowOnlyTheRingsShow) {
    auto game = play([](SQLConnection& db) { db.execute("delete from Map_Treasures where ObjectID is null"); });
    auto view = TFindingGrail::open(game->field->cellAt(0, 0));
    EXPECT_FALSE(view->corner);
    EXPECT_FALSE(view->cornerCaption);
    EXPECT_GT(view->tiles.size(), 0u);
    driver->click({640, 360});
    EXPECT_FALSE(view->parent());
    EXPECT_EQ(tilesOnField(*game), 0);
}

} // namespace
