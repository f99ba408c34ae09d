/*
 * Checks that a summoning writes its whole result to the database at once, while the cells on
 * screen turn over the following seconds. The fixture builds the field, adds two treasures and
 * catches information windows, and seconds drives the stage frame by frame, so no real time
 * passes.
 */
#include "world/RulesWorld.h"

#include "world/animations/TSummon.h"

namespace vaelgrim::test {
namespace {

class TSummonTest : public RulesWorld {
protected:
    void SetUp() override {
        RulesWorld::SetUp();
        MapScreens::infoWindow = [this](const InfoWindowRecord& r) {
            windows.push_back(r);
            return std::make_shared<Sprite>();
        };
        buildField();
        // One treasure lies on the start cell and one on a cell of its ring, so a test can tell
        // which of them a summoning clears.
        run("insert into Map_Treasures (ID, CellID, ObjectID) values (1, 7, null)");
        run("insert into Map_Treasures (ID, CellID, ObjectID) values (2, 8, 45)");
    }
    // Rounds to whole frames at 30 a second: 0.5 gives 15 frames and 3.2 gives 96.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i)
            stage->advanceFrame(1.0 / 30);
    }
    std::vector<InfoWindowRecord> windows;
};

// Cell 7 is (2, 1), an odd row: its ring is 6, 8, 3, 4, 11 and 12.
const std::vector<int> kGroup{7, 3, 4, 6, 8, 11, 12};

TEST_F(TSummonTest, TheWholeStepIsStoredWhenItStarts) {
    TSummon summon(cell(7));
    std::vector<int> ids = summon.cellIDs();
    EXPECT_EQ(ids.front(), 7);
    // Only the first place is fixed, for the start cell. The ring may come in any order, so it is
    // sorted to match kGroup.
    std::sort(ids.begin() + 1, ids.end());
    EXPECT_EQ(ids, kGroup);
    // Before a single frame has passed.
    EXPECT_EQ(count("select count(*) from Cells where SurfaceMainID = 3"), 7);
    EXPECT_EQ(count("select count(*) from Cells where SurfaceMainID = 3 and MapObjectID is not null"), 0);
    EXPECT_EQ(count("select count(*) from Map_Treasures where CellID = 7"), 0);
    EXPECT_EQ(count("select count(*) from Map_Treasures where CellID = 8"), 1)
        << "only the start cell's treasure";
    EXPECT_EQ(count("select count(*) from Map_Buildings where CellID = 12"), 0);
    EXPECT_EQ(count("select SurfaceMainID from Cells where ID = 1"), 4);
    // The screen shows it over the next seconds.
    EXPECT_NE(cell(7)->SurfaceMainID, 3);
}

TEST_F(TSummonTest, TheAnimationTurnsTheCellsAndOpensQuest9Once) {
    const int shown = panel->minimapRedraws;
    { TSummon summon(cell(7)); }
    // The TSummon object is already destroyed here, so the animation has to run on without it.
    // After about a second only the middle cell has turned.
    seconds(1.05);
    EXPECT_EQ(cell(7)->SurfaceMainID, 3);
    EXPECT_EQ(cell(7)->MapObjectID, 1);
    EXPECT_EQ(cell(7)->color, static_cast<int>(count("select Color from Ref_Surfaces where ID = 3")));
    EXPECT_NE(cell(12)->SurfaceMainID, 3);
    EXPECT_TRUE(windows.empty());
    seconds(1.05);
    for (int id : kGroup)
        EXPECT_EQ(cell(id)->SurfaceMainID, 3) << id;
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].title, lang("Quests", "ID9", "Title"));
    EXPECT_TRUE(map->hero->hasFoundGrail);
    // One minimap redraw for each of the seven cells turned.
    EXPECT_EQ(panel->minimapRedraws, shown + 7);
    seconds(1.1);
    // Everything on the field that is not a Cell counts as a leftover hexagon.
    int hexagons = 0;
    for (int i = 0; i < map->field->numChildren(); ++i)
        if (!dynamic_cast<Cell*>(map->field->getChildAt(i).get())) ++hexagons;
    EXPECT_EQ(hexagons, 0) << "every hexagon has faded and gone";

    // A later spread does not open the story again.
    { TSummon later(cell(2)); }
    seconds(3.2);
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_EQ(cell(2)->SurfaceMainID, 3);
}

TEST_F(TSummonTest, LeavingTheGameStopsTheAnimation) {
    { TSummon summon(cell(7)); }
    seconds(0.5);
    // Leaves after 15 frames, before the window is due. The three seconds that follow would open
    // it if the animation were still running.
    map->free();
    seconds(3);
    EXPECT_TRUE(windows.empty());
}

} // namespace
} // namespace vaelgrim::test
