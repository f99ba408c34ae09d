/*
 * Checks the annexation of a foreign cell, from the offer in the cell's window through payment and
 * stored rows to the animation on the map. The window makes its offer when it opens, so skill and
 * cell must be prepared before that. Accepting it changes the database, the loaded cell, the
 * essence card and the minimap, and the tests compare these with each other. The refusals cover a
 * second press, a stock that has shrunk, and land or skill that does not qualify.
 */
#include "OrdersFixture.h"

#include "mapscreen/MiniMap.h"
#include "mapscreen/TCellTransformation.h"

namespace vaelgrim::mapscreentest {
namespace {

using TCellTransformationTest = OrdersFixture;

// (6,6) is fully explored and unguarded; (8,6) holds a filler object once explored.
std::vector<std::string> world() {
    return {"update Cells set Explored = 12, MapObjectID = 6 where ID = " + std::to_string(TestWorld::idOf(8, 6))};
}

TEST_F(TCellTransformationTest, AnnexationStoresPaysTellsAndAnimates) {
    openWith(world());
    setSkill(10, 1, 5);
    std::vector<int> grabbed;
    // The cast and the test for a cell let through just the events that name one. The listener
    // writes into a local vector, which must outlive the events.
    stage->addEventListener(TQuestEvents::ONCELLGRABBED, [&](Event& e) {
        if (auto* q = dynamic_cast<TQuestEvents*>(&e); q && q->targetObject.cell) grabbed.push_back(q->targetObject.cell->ID);
    }).detach();
    const int id = TestWorld::idOf(6, 6);
    // Brings up the cell's bubble, so that its removal by the annexation can be seen below.
    map->cellClick(cellAt(6, 6));
    auto w = openOn<TForeignCellInfo>(6, 6);
    ASSERT_TRUE(w->annexCard);
    // Three own cells: (3 + 2) at level 1.
    EXPECT_EQ((*w->annexCard->UserData)["Cost"].asInt(), 5);
    clickOn(w->annexCard);
    const Record row = mainRoot::DBConnection.execute("select * from Cells where ID = " + std::to_string(id)).first();
    // The old surface 2 moves to the Prev column before the player's 4 replaces it; the object
    // column stays null because the cell had none.
    EXPECT_EQ(row["PrevSurfaceMainID"].asInt(), 2);
    EXPECT_TRUE(row["PrevMapObjectID"].isNull());
    EXPECT_EQ(row["SurfaceMainID"].asInt(), 4);
    // 500 less the cost of 5, both in the database and on the card.
    EXPECT_EQ(dbInt("select Quantity from City_Resources where ObjectID = 7"), 495);
    EXPECT_EQ(essence(), 495);
    EXPECT_EQ(grabbed, std::vector<int>{id});
    EXPECT_FALSE(map->selectedCell);
    EXPECT_FALSE(bubble().butBG->parent()) << "the bubble is gone";
    EXPECT_EQ(bubble().line1->text(), "");
    EXPECT_FALSE(stage->getChildByName("ForeignCellInfo"));
    // Four own cells now, so 4 + 2 = 6.
    EXPECT_EQ(map->hero->skills.at(10)->Cost, 6) << "the next cell costs one more";
    EXPECT_EQ(cellAt(6, 6)->SurfaceMainID, 4);
    ASSERT_TRUE(map->field->getChildByName("CellTransformation"));
    // A redraw of the minimap measures its cells again.
    panel().miniMap->cellSize = -1;
    // At 0.5 s the marker value -1 must still stand; by 0.75 s the cell has its new colour and the
    // minimap has been redrawn; by 1.5 s the animation has left the field.
    driver->wait(0.5);
    EXPECT_EQ(panel().miniMap->cellSize, -1) << "the fog is still sliding in";
    driver->wait(0.25);
    EXPECT_EQ(cellAt(6, 6)->color, cellAt(7, 7)->color);
    EXPECT_GT(panel().miniMap->cellSize, 0) << "the minimap shows the new land";
    driver->wait(0.75);
    EXPECT_FALSE(map->field->getChildByName("CellTransformation"));
}

// Storing the previous state twice would overwrite surface 5 with the player's own 4 and object 6
// with null, and the old land would be lost.
TEST_F(TCellTransformationTest, ASecondClickNeitherPaysTwiceNorLosesThePreviousSurface) {
    openWith(world());
    setSkill(10, 1, 5);
    // Two windows on the same cell, as a second click in the animation would give.
    auto first = openOn<TForeignCellInfo>(8, 6);
    auto second = openOn<TForeignCellInfo>(8, 6);
    ASSERT_TRUE(first->annexCard && second->annexCard);
    first->onExpand();
    // The first annexation clears the selection, so the cell is selected again for the second
    // window.
    map->selectedCell = cellAt(8, 6);
    second->onExpand();
    const Record row = mainRoot::DBConnection
                           .execute("select * from Cells where ID = " + std::to_string(TestWorld::idOf(8, 6)))
                           .first();
    // (8,6) was land of surface 5.
    EXPECT_EQ(row["PrevSurfaceMainID"].asInt(), 5)
        << "kept from the first annexation";
    EXPECT_EQ(row["PrevMapObjectID"].asInt(), 6);
    EXPECT_TRUE(row["MapObjectID"].isNull());
    EXPECT_EQ(dbInt("select Quantity from City_Resources where ObjectID = 7"), 495);
    EXPECT_EQ(essence(), 495);
}

TEST_F(TCellTransformationTest, AFreshPriceAboveTheStockAnnexesNothing) {
    openWith();
    setSkill(10, 1, 5);
    auto w = openOn<TForeignCellInfo>(6, 6);
    ASSERT_TRUE(w->annexCard);
    // The stock drops after the offer was made: the price is 5 and the card now holds 4. The press
    // must check against the present stock and not that at opening.
    panel().resourceCard(7)->Current = 4;
    w->onExpand();
    EXPECT_EQ(dbInt("select SurfaceMainID from Cells where ID = " + std::to_string(TestWorld::idOf(6, 6))), 2);
    EXPECT_EQ(essence(), 4);
    EXPECT_FALSE(w->annexCard) << "an offer the stock no longer covers goes";
}

TEST_F(TCellTransformationTest, NoOfferOnGuardedOrUnexploredLand) {
    openWith({"update Cells set MapObjectID = 4 where ID = " + std::to_string(TestWorld::idOf(6, 6))});
    setSkill(10, 1, 5);
    EXPECT_FALSE(openOn<TForeignCellInfo>(6, 6)->annexCard) << "a guarded site must be conquered first";
    EXPECT_FALSE(openOn<TForeignCellInfo>(8, 8)->annexCard) << "half explored";
    // Takes away the skill and then the site, in the database and in the loaded cell, which keeps
    // its own value. The missing skill is then the one reason left for no offer.
    setSkill(10, std::nullopt, 5);
    mainRoot::DBConnection.execute("update Cells set MapObjectID = null");
    cellAt(6, 6)->MapObjectID = 0;
    EXPECT_FALSE(openOn<TForeignCellInfo>(6, 6)->annexCard) << "skill not learned";
}

} // namespace
} // namespace vaelgrim::mapscreentest
