/*
 * Loads the fixture game and compares the built map with the database rows behind it: cells,
 * cities, pictures, icons, start values, hints and building slots. Expected values come either
 * from a query on the open connection or from constants that match the fixture's scripts. Tests
 * that need other data alter the game file before they load it. Pictures are checked by sampling
 * pixel colours, and the panel and hint fakes record which calls the load made.
 */
#include "WorldFixture.h"

#include "world/City.h"

namespace vaelgrim::worldtest {
namespace {

using MapLoadTest = WorldFixture;

// Goes from the table to the field: each row must have a cell at its column and row that carries
// the row's values. The count of 48 is 8 columns times 6 rows, so a missing row fails as well.
TEST_F(MapLoadTest, BuildsExactlyTheStoredCellsWithTheirValues) {
    ASSERT_TRUE(load());
    const Field& field = *map->field;
    EXPECT_EQ(field.numCols, 8);
    EXPECT_EQ(field.numRows, 6);
    EXPECT_EQ(field.cellSize, 128);
    int made = 0;
    SQLConnection& db = mainRoot::DBConnection;
    const std::vector<Record> rows = db.execute("select * from Cells").rows();
    for (const Record& row : rows) {
        auto c = cell(int(row["Col"].asInt()), int(row["Row"].asInt()));
        ASSERT_TRUE(c) << row;
        ++made;
        EXPECT_EQ(c->ID, row["ID"].asInt());
        EXPECT_EQ(c->decor, row["Decor"].asBool());
        EXPECT_EQ(c->fog(), row["Fog"].asBool());
        EXPECT_EQ(c->map, map.get());
        EXPECT_EQ(c->parent(), map->field.get());
        EXPECT_TRUE(c->cacheAsBitmap());
        EXPECT_EQ(c->blendMode(), c->decor ? BlendMode::Multiply : BlendMode::Normal);
        const Point p = Field::cellPosition(c->col, c->row, 128);
        EXPECT_DOUBLE_EQ(c->x(), p.x);
        EXPECT_DOUBLE_EQ(c->y(), p.y);
    }
    EXPECT_EQ(made, 48);
    // Only the ground, the cells and the empty top layer lie on the field, the
    // ground beneath everything.
    EXPECT_EQ(field.numChildren(), 50);
    EXPECT_EQ(field.getChildAt(0)->name(), "ground");

    auto capital = cell(3, 2);
    ASSERT_TRUE(map->userCity);
    EXPECT_EQ(map->userCity->ID, 1);
    EXPECT_EQ(map->userCity->SurfaceID, 4);
    EXPECT_EQ(map->userCity->capital, capital);
    EXPECT_EQ(capital->ID, 1);
    EXPECT_EQ(capital->MapObjectID, 1);
    EXPECT_EQ(map->Cities.size(), 2u);
    // City 2 is looked up by its ID, while the 3 is the map object it stands for; the two
    // numberings are independent.
    EXPECT_EQ(map->Cities.at(2)->MapObjectID, 3);
    EXPECT_EQ(cell(2, 1)->color, 3037739); // surface 2's colour from Ref_Surfaces
    EXPECT_TRUE(cell(6, 3)->isGraal);
    EXPECT_EQ(cell(6, 1)->MapObjectID, 0); // names no Ref_MapObjects row
    EXPECT_EQ(cell(4, 1)->MapObjectType, 3);
    EXPECT_EQ(cell(2, 2)->SurfaceSecondID, 5);
    EXPECT_EQ(cell(1, 3)->explrationRemains(), 8);
    // The map and its heads-up display are on the stage, the display above the map.
    EXPECT_EQ(map->parent(), stage.get());
    EXPECT_GT(stage->getChildIndex(panel.get()), stage->getChildIndex(map.get()));
}

TEST_F(MapLoadTest, EachCellShowsItsPictureOrTheFog) {
    ASSERT_TRUE(load());
    struct Case {
        int col, row;
        uint32_t colour;
        const char* what;
    };
    // The cases cover the order in which a picture is chosen: fog hides even a city, an overlay
    // wins over the surface, and an object without a known row falls back to the surface.
    const Case cases[] = {
        {3, 3, kFog, "fogged plain cell"},
        {2, 1, kFog, "fogged city: the fog alone"},
        {2, 2, surfaceColour(5), "overlay over the surface"},
        {4, 1, kObject4, "site of its own picture"},
        {5, 2, kCity, "settlement picture by surface and object"},
        {6, 1, surfaceColour(1), "unknown object: the surface"},
        {3, 2, kCity, "the capital"},
        {0, 0, surfaceColour(6), "border decor"},
    };
    for (const Case& c : cases) EXPECT_EQ(centreColour(*cell(c.col, c.row)), c.colour) << c.what;
}

// The single write is proved through the database: the stored fog is set back to 1 by hand, so a
// second write by setFog would show up as 0.
TEST_F(MapLoadTest, RevealingAFoggedObjectDrawsItOnceAndWritesTheFogOnce) {
    ASSERT_TRUE(load());
    auto city = cell(2, 1);
    city->setFog(false);
    EXPECT_EQ(centreColour(*city), kCity);
    SQLConnection& db = mainRoot::DBConnection;
    EXPECT_EQ(db.scalar("select Fog from Cells where ID = " + std::to_string(city->ID)).asInt(), 0);
    db.execute("update Cells set Fog = 1 where ID = " + std::to_string(city->ID));
    city->setFog(false); // already revealed: nothing is written again
    EXPECT_EQ(db.scalar("select Fog from Cells where ID = " + std::to_string(city->ID)).asInt(), 1);
}

// The picture and the inExplor flag are checked together, as they must agree. Squads are weighed
// as a group: a squad with another goal brings the icon when alone on (4,3), but an idle and a
// relocating squad on (2,4) do not.
TEST_F(MapLoadTest, ExplorationIconsFollowThePlayersSquadsOnTheCell) {
    ASSERT_TRUE(load());
    struct Case {
        int col, row;
        bool icon;
        const char* what;
    };
    const Case cases[] = {
        {1, 3, true, "a scouting squad of the player"},
        {2, 3, false, "no squad of the player (an enemy scout)"},
        {3, 3, false, "an idle squad only"},
        {4, 3, true, "only a squad with another goal"},
        {1, 4, true, "an idle and a scouting squad"},
        {2, 4, false, "an idle and a relocating squad"},
        {5, 3, true, "fogged target of a scout on its way"},
        {6, 3, false, "nothing explored, nobody coming"},
    };
    for (const Case& c : cases) {
        auto x = cell(c.col, c.row);
        EXPECT_EQ(x->icon() != nullptr, c.icon) << c.what;
        EXPECT_EQ(x->inExplor, c.icon) << c.what;
    }
    // The icon on (5,3) announces a scout still on its way, so it must appear without lifting the
    // fog.
    EXPECT_TRUE(cell(5, 3)->fog());
}

TEST_F(MapLoadTest, StartValuesCachesAndHintsComeFromTheDatabase) {
    // A stale version is planted first, so the check below can only pass if loading replaces it.
    mainRoot::DBVersion = 77;
    ASSERT_TRUE(load());
    EXPECT_EQ(map->startData["Day"].asString(), "40");
    EXPECT_EQ(map->startData["Difficult"].asString(), "2");
    EXPECT_EQ(mainRoot::DBVersion, Tools::convertVersion("0.9.6"));
    EXPECT_EQ(panel->Day, 40);
    EXPECT_EQ(map->built, (std::map<int, int>{{1, 1}, {6, 1}}));
    EXPECT_FALSE(map->unitData.empty());
    EXPECT_EQ(map->qualities.size(), 4u);
    ASSERT_TRUE(map->bones.count(1));
    // Copied into pairs to compare ID and quantity in list order; the same bones in another order
    // would fail.
    std::vector<std::pair<int, int>> base;
    for (const auto& b : map->bones.at(1).list) base.push_back({b.ID, b.qty});
    EXPECT_EQ(base, (std::vector<std::pair<int, int>>{{3, 8}, {11, 1}, {53, 1}, {54, 1}, {55, 2}, {56, 2}}));
    EXPECT_EQ(map->help.size(), 21u);
    // Hint 1 is shown at the end of loading; hint 11 waits for hint 10.
    EXPECT_EQ(FakeHelpMessage::opened, (std::vector<int>{1}));
    EXPECT_TRUE(FakeHelpMessage::closed.empty());
    EXPECT_TRUE(stage->getChildByName("HelpMessage"));
    // The first addition filled the cards and placed the camera on the capital.
    EXPECT_NE(std::find(panel->calls.begin(), panel->calls.end(), "updateTitles"), panel->calls.end());
    EXPECT_NE(std::find(panel->calls.begin(), panel->calls.end(), "refreshMap"), panel->calls.end());
}

// The version is global and outlives a map. A game without the row must therefore set it to zero,
// or it would be treated as having the version of the game loaded before.
TEST_F(MapLoadTest, WithoutAVersionRowTheVersionIsZeroNotTheLastGames) {
    alterGame("delete from SysData where ID = 10");
    mainRoot::DBVersion = 900600;
    ASSERT_TRUE(load());
    EXPECT_EQ(mainRoot::DBVersion, 0);
}

TEST_F(MapLoadTest, PassedHintsAreDeletedAndSwitchedOffHintsLoadNone) {
    // Zero and null differ here: hints 1 to 4 with Arrow 0 are deleted on loading, while hint 5
    // with null stays, which makes 5 the lowest ID left.
    alterGame("update Help set Arrow = 0 where ID <= 4; update Help set Arrow = null where ID = 5");
    ASSERT_TRUE(load());
    EXPECT_EQ(mainRoot::DBConnection.scalar("select min(ID) from Help").asInt(), 5);
    // Freeing closes the connection to the game file before the file is altered and loaded a
    // second time.
    map->free();
    map.reset();

    alterGame("update SysData set Value = '0' where ID = 9");
    // The list is static and still holds the hint opened by the first load, so it is emptied
    // before the second.
    FakeHelpMessage::opened.clear();
    ASSERT_TRUE(load());
    EXPECT_TRUE(map->help.empty());
    // With the hints switched off both ways of asking for one must do nothing, even for IDs that
    // have a row in the table.
    map->showHelp(5);
    map->checkHelp(12);
    EXPECT_TRUE(FakeHelpMessage::opened.empty());
}

TEST_F(MapLoadTest, BuildingSlotsShowOnTheOwnLandWithTheirBuildings) {
    ASSERT_TRUE(load());
    auto own = cell(4, 2);
    ASSERT_EQ(own->buildings.size(), 2u);
    EXPECT_EQ(own->buildings[0].BuildingsID, 1);
    EXPECT_EQ(own->buildings[0].Level, 2);
    // Slot 1 of two sits at (g, 0.45 R) with its building's picture.
    const auto& slots = map->field->iconPoint.points[2];
    auto pixels = BitmapData::create(130, 130);
    pixels->draw(*own);
    const Point first = slots[0];
    const double a = map->field->iconPoint.size;
    // A slot's point is its top-left corner; half the icon size is added on each axis to sample
    // the middle of the picture, away from its edges.
    EXPECT_EQ(pixels->getPixel32(int(first.x + a / 2), int(first.y + a / 2)), kBuilding);
    // Outside the slots the surface shows.
    EXPECT_EQ(pixels->getPixel32(64, 110), surfaceColour(4));
}

} // namespace
} // namespace vaelgrim::worldtest
