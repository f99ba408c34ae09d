// The grail map: fragments found, the create button, making the map and its cells.
#include "CraftWorld.h"

#include "capital/TGraal.h"
#include "kit/asButton.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/TextField.h"
#include "shell/MessageBox.h"

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

// Each test starts with a stock of 3000 of good 7, which is just the price of the map: 2999 gives
// no button, and 3500 leaves 500 after the click.
class TGraalTest : public CraftWorld {
protected:
    void SetUp() override {
        CraftWorld::SetUp();
        setStock(7, 3000);
    }
    // Stores n consecutive fragment ids, starting with the first one each time, so two calls for
    // different cities overlap: with n = 2, city 1 gets the first two ids and city 2 the first
    // four. Zero stores nothing.
    void fragments(int n, int CityID = 1) {
        for (int i = 0; i < n; ++i)
            store(TGraal::kFirstFragment + i, 1, 4, CityID);
    }
    // The grail has no object id of its own: a treasure row with a null ObjectID marks it, and its
    // CellID becomes the centre of the finished map.
    void grailAt(int CellID) {
        run("insert into Map_Treasures (CellID, ObjectID) values (" + std::to_string(CellID) + ", null)");
    }
    // A tile still to be found is told by the ColorMatrixFilter on its cell. The count is of
    // filters, so it equals the tiles only while a tile carries at most one.
    static int greyTiles(const TGraal& g) {
        int n = 0;
        for (const auto& p : g.mapParts)
            for (const auto& f : p.cell->filters())
                if (dynamic_cast<ColorMatrixFilter*>(f.get())) ++n;
        return n;
    }
    // Hexagons drawn in the map area (the centre included).
    static int hexagons(const TGraal& g) {
        int n = 0;
        for (int i = 0; i < g.mainMap->numChildren(); ++i) {
            const std::string name = g.mainMap->getChildAt(i)->name();
            if (name == "center" || name.rfind("hex", 0) == 0) ++n;
        }
        return n;
    }
    // There is no condition on city or squad here, so fragments lying elsewhere are counted too.
    std::int64_t fragmentRows() {
        return count("select count(*) from City_Objects where ObjectID between 126 and 131");
    }
};

TEST_F(TGraalTest, FragmentsFoundAreColouredAndTheButtonNeedsAllSix) {
    for (int n = 0; n <= 6; ++n) {
        SCOPED_TRACE(n);
        // Clears both cities, because the round before left six fragment rows spread over them.
        run("delete from City_Objects where ObjectID between 126 and 131");
        fragments(n);
        fragments(6 - n, 2); // what settlements still hold does not count
        auto g = open<TGraal>();
        EXPECT_EQ(g->found, n);
        ASSERT_EQ(g->mapParts.size(), 6u);
        EXPECT_EQ(greyTiles(*g), 6 - n);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(g->mapParts[i].cell->name(), std::to_string(i));
        EXPECT_NE(g->description->text().find(std::to_string(n) + "/6"), std::string::npos)
            << g->description->text();
        EXPECT_NE(g->description->text().find("3000"), std::string::npos);
        // A leftover %n would mean that a placeholder of the language text was not replaced.
        EXPECT_EQ(g->description->text().find("%n"), std::string::npos);
        EXPECT_EQ(static_cast<bool>(g->createButton), n == 6);
        hub->removeChild(g.get());
    }
    // The last round left all six fragments in city 1, so the stock, now one short of the price,
    // is the only thing that can take the button away.
    setStock(7, 2999);
    auto g = open<TGraal>();
    EXPECT_EQ(g->found, 6);
    EXPECT_FALSE(g->createButton);
}

TEST_F(TGraalTest, MakingTheMapPaysRemovesEveryFragmentAndShowsTheRing) {
    grailAt(6);
    // Cell 7 was annexed: its surface before counts.
    run("update Cells set PrevSurfaceMainID = 5, SurfaceMainID = 4 where ID = 7");
    // More than the price, so that a payment (3500 - 3000 = 500) can be told from a stock simply
    // set to 0.
    setStock(7, 3500);
    fragments(6);
    // With the next line this makes eight fragment rows: six in city 1, one in city 2 and one
    // carried by a squad. The last two do not help to earn the button, yet making the map removes
    // them as well.
    store(127, 1, 4, 2);
    run("insert into City_Objects (ObjectID, UnitSquadID) values (128, 1)");
    auto g = open<TGraal>();
    ASSERT_TRUE(g->createButton);
    clickOn(g->createButton);

    EXPECT_EQ(stock(7), 500);
    EXPECT_EQ(panel->cards[7].Current, 500);
    EXPECT_EQ(fragmentRows(), 0);
    const auto maps = rows(
        "select CityID, UnitSquadID, UnitID, QualityID, StatsGroupID from City_Objects where ObjectID = 122");
    ASSERT_EQ(maps.size(), 1u);
    // The finished map belongs to no city, squad or unit, so a query that looks for it by owner
    // will not find it.
    for (const char* column : {"CityID", "UnitSquadID", "UnitID", "QualityID", "StatsGroupID"})
        EXPECT_TRUE(maps[0][column].isNull()) << column;
    EXPECT_TRUE(map->hero->hasGrailMap);
    EXPECT_FALSE(g->createButton);
    EXPECT_FALSE(g->getChildByName("createButton"));

    // The neighbours in the order read, the annexed one with its old surface.
    ASSERT_EQ(g->center, cell(6));
    std::vector<int> ids, surfaces;
    for (const auto& p : g->mapParts) {
        // A part beyond the map's edge has a null cl, which is written as 0 here.
        ids.push_back(p.cl ? p.cl->ID : 0);
        surfaces.push_back(p.SurfaceMainID);
    }
    EXPECT_EQ(ids, (std::vector<int>{5, 7, 2, 3, 10, 11}));
    // Index 1 is cell 7 in the order above, so 5 is its PrevSurfaceMainID and not the current 4.
    EXPECT_EQ(surfaces[1], 5);
    // The origin of the drawing is put together from two cells, the x of cell 5 and the y of cell
    // 2. The positions checked further down are offsets from it.
    EXPECT_EQ(g->min.x, cell(5)->x());
    EXPECT_EQ(g->min.y, cell(2)->y());

    // The waits add up, so their order matters: at 4.3 s the ring stands without its centre, at
    // 4.8 s the centre exists, and at 6.1 s it has its full size.
    driver->wait(4.3); // the last tile has shrunk
    EXPECT_EQ(hexagons(*g), 6);
    EXPECT_FALSE(g->centerHex);
    driver->wait(0.5); // its hexagon grown and 0.2 s later
    ASSERT_TRUE(g->centerHex);
    driver->wait(1.3);
    EXPECT_EQ(hexagons(*g), 7);
    const double cs = map->field->cellSize;
    EXPECT_NEAR(g->centerHex->width(), cs, 1);
    EXPECT_NEAR(g->centerHex->x(), cell(6)->x() - g->min.x, 1);
    EXPECT_NEAR(g->mapParts[0].cell->x(), cell(5)->x() - g->min.x, 1);
    EXPECT_NEAR(g->mapParts[0].cell->y(), cell(5)->y() - g->min.y, 1);

    // The hero's map survives a reload of the hero, and a new opening shows the cells.
    map->hero->fillData();
    EXPECT_TRUE(map->hero->hasGrailMap);
    hub->removeChild(g.get());
    auto again = open<TGraal>();
    EXPECT_FALSE(again->createButton);
    // No wait comes before this check: a map made earlier is drawn at once, without the animation.
    // Seven children in all also means that no fragment tiles are left among the hexagons.
    EXPECT_EQ(hexagons(*again), 7);
    EXPECT_EQ(again->mainMap->numChildren(), 7);
    EXPECT_EQ(again->description->text().find("%Found"), std::string::npos);
}

TEST_F(TGraalTest, AGrailAtTheMapsEdgeShowsTheCellsThereAreAndStillItsCentre) {
    grailAt(1); // the corner: two neighbours
    fragments(6);
    auto g = open<TGraal>();
    clickOn(g->createButton);
    int withCell = 0;
    // mapParts keeps its entries without a cell, so code that walks it has to test cl before using
    // it.
    for (const auto& p : g->mapParts)
        withCell += p.cl ? 1 : 0;
    EXPECT_EQ(withCell, 2);
    driver->wait(4.6);
    ASSERT_TRUE(g->centerHex) << "the centre follows the last tile";
    driver->wait(1.3);
    // Two neighbours and the centre. The four parts without a cell draw nothing and must not keep
    // the centre from appearing.
    EXPECT_EQ(hexagons(*g), 3);
    EXPECT_EQ(g->mainMap->numChildren(), 3);
    // The corner cell itself gives both the smallest x and the smallest y, so its offset from the
    // origin is 0.
    EXPECT_NEAR(g->centerHex->x(), 0, 1);
    EXPECT_NEAR(g->centerHex->y(), 0, 1);
}

// Digging the grail takes its row away: the map screen no longer says it rests there.
TEST_F(TGraalTest, OnceTheGrailIsDugUpTheMapSaysSo) {
    grailAt(6);
    fragments(6);
    auto g = open<TGraal>();
    clickOn(g->createButton);
    hub->removeChild(g.get());
    auto made = open<TGraal>();
    EXPECT_EQ(hexagons(*made), 7);
    EXPECT_EQ(made->description->text(), lang("CapitalCraft", "grailMapMade"));
    hub->removeChild(made.get());

    run("delete from Map_Treasures where ObjectID is null"); // as the dig's summoning does
    // No dig runs in this test, so the flag is set by hand along with the removed row.
    map->hero->hasFoundGrail = true;
    auto dug = open<TGraal>();
    EXPECT_EQ(hexagons(*dug), 0);
    EXPECT_FALSE(dug->createButton);
    // Without this check the comparison below would also pass if both texts were empty.
    EXPECT_FALSE(lang("CapitalCraft", "grailDugUp").empty());
    EXPECT_EQ(dug->description->text(), lang("CapitalCraft", "grailDugUp"));
}

TEST_F(TGraalTest, WithoutAGrailNothingIsMadeOrPaid) {
    fragments(6);
    auto g = open<TGraal>();
    // The button depends on fragments and stock alone. That there is no grail row only comes out
    // on the click, which has to stop before paying or removing anything.
    ASSERT_TRUE(g->createButton);
    clickOn(g->createButton);
    EXPECT_TRUE(stage->getChildByName<MessageBox>("Alert"));
    EXPECT_EQ(stock(7), 3000);
    EXPECT_EQ(panel->cards[7].Current, 3000);
    EXPECT_EQ(fragmentRows(), 6);
    EXPECT_EQ(count("select count(*) from City_Objects where ObjectID = 122"), 0);
    EXPECT_FALSE(map->hero->hasGrailMap);
}

} // namespace
