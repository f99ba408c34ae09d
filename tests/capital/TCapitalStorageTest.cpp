/*
 * Checks the storage from its layout rules up to dragging items with the mouse. Packing and
 * footprints are tested as plain functions, without a database. The other tests open the army
 * screen, drop an item on a slot, a squad card, an undead, another item or the storage, and
 * compare the display with the item's row. A refused drop must bring the button back to the place
 * its item remembers, while an accepted one changes the owner in the database and moves or removes
 * the button.
 */
#include "capital/CapitalWorld.h"

#include "kit/Grid.h"
#include "kit/GridCell.h"

namespace vaelgrim::test {
namespace {

using Sizes = std::vector<std::pair<int, int>>;

// One column stays empty at the right: with 7 columns a 3-wide item can start at column 3 at the
// latest, because 3 + 3 = 6.
TEST(StoragePacking, MixedFootprintsFillRowsAndLeaveTheLastColumnFree) {
    // With 8 columns, 7 are usable. The first three items fill columns 0 to 6, the 2 x 3 goes
    // below the first one at row 2, and the 3 x 3 goes below the 3 x 4 at row 4. The last 2 x 2
    // lands beside it at (5, 4), not in the gap higher up at (5, 2): order is kept over filling
    // holes.
    const Sizes sizes = {{2, 2}, {3, 4}, {2, 2}, {2, 3}, {3, 3}, {2, 2}};
    EXPECT_EQ(TCapitalStorage::pack(sizes, 8), (Sizes{{0, 0}, {2, 0}, {5, 0}, {0, 2}, {2, 4}, {5, 4}}));
    // A 3-wide item never starts in the last three columns.
    for (const auto& [col, row] : TCapitalStorage::pack(Sizes(6, {3, 3}), 7))
        EXPECT_LE(col + 3, 6);
}

TEST(StoragePacking, FootprintsFollowKindAndEquipmentType) {
    struct Case {
        std::optional<int> type, equipment;
        std::pair<int, int> size;
    };
    // Sizes are columns by rows. The equipment type matters for kind 3 only: type 5 gives 3 x 3
    // there, but 2 x 2 with kind 1. An item with neither value takes the largest footprint, 3 x 4.
    const std::vector<Case> cases = {{2, std::nullopt, {2, 2}},
                                     {1, 5, {2, 2}},
                                     {3, 1, {2, 2}},
                                     {3, 4, {2, 2}},
                                     {3, 3, {2, 3}},
                                     {3, 5, {3, 3}},
                                     {3, 6, {3, 3}},
                                     {3, 2, {3, 4}},
                                     {std::nullopt, std::nullopt, {3, 4}}};
    for (const Case& c : cases) {
        StorageItem item;
        item.Type = c.type;
        item.EquipmentTypeID = c.equipment;
        EXPECT_EQ(TCapitalStorage::footprint(item), c.size)
            << c.type.value_or(-1) << "/" << c.equipment.value_or(-1);
    }
}

class TCapitalStorageTest : public CapitalWorld {
protected:
    void SetUp() override {
        CapitalWorld::SetUp();
        // In the storage: pants 21, helm 14 of quality 3, a hand piece 33 (type 6), and two
        // artifacts with their own stats groups; the fixture's helm (piece 4) is worn by undead 1.
        addStored(20, 21, 1);
        addStored(21, 14, 3);
        addStored(22, 33, 2);
        run("insert into Ref_StatsGroup (ID) values (200)");
        run("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (200, 4, 3)");
        run("insert into City_Objects (ID, ObjectID, CityID, QualityID, StatsGroupID) values (23, 45, 1, 1, "
            "200)");
        run("insert into Ref_StatsGroup (ID) values (201)");
        run("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (201, 1, 7)");
        run("insert into City_Objects (ID, ObjectID, CityID, QualityID, StatsGroupID) values (24, 51, 1, 1, "
            "201)");
        // Not finished yet: never listed.
        run("insert into City_Objects (ID, ObjectID, CityID, QualityID, ReadyAfter) values (25, 17, 1, 1, "
            "2)");
    }
    // The stats group gets the id 300 plus the item's id, which keeps it clear of groups 200 and
    // 201. Its single stat has the quantity 4, the value that the details view is checked against.
    void addStored(int id, int object, int quality) {
        run("insert into Ref_StatsGroup (ID) values (" + std::to_string(300 + id) + ")");
        run("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (" +
            std::to_string(300 + id) + ", 2, 4)");
        run("insert into City_Objects (ID, ObjectID, CityID, QualityID, StatsGroupID) values (" +
            std::to_string(id) + ", " + std::to_string(object) + ", 1, " + std::to_string(quality) + ", " +
            std::to_string(300 + id) + ")");
    }
    // The army open with undead 1 of "Grave Guard" selected.
    void openWithUndead() {
        openArmy();
        clickOn(squadCard("Grave Guard"));
        clickOn(unitCard(1));
        ASSERT_EQ(army->selectedUnit, unitCard(1));
    }
    // Finds stored items as well as those worn on the doll. The result is null once an item has
    // gone to a squad or was used up.
    std::shared_ptr<ItemButton> item(std::int64_t id) { return army->storage->buttonOf(id); }
    std::shared_ptr<Sprite> slot(const std::string& name) { return army->uEquipment->slot(name)->Sprite; }
    // A page may hold empty entries where an item was taken out; they are skipped, so the result
    // is the order of the items that remain.
    std::vector<std::int64_t> page(int tp) {
        std::vector<std::int64_t> ids;
        for (auto& i : army->storage->storage[tp])
            if (i) ids.push_back(i->ID);
        return ids;
    }
    Record row(std::int64_t id) {
        // Nulls become -1, so a missing owner can be told from a real id. An item that no longer
        // exists makes at(0) throw.
        return rows("select coalesce(CityID, -1) CityID, coalesce(UnitID, -1) UnitID, Equipped,"
                    " coalesce(UnitSquadID, -1) UnitSquadID from City_Objects where ID = " +
                    std::to_string(id))
            .at(0);
    }
    // Home is the parent and position recorded in the item itself, so this holds for a worn item
    // in its slot as well as for one in the storage grid.
    bool atHome(std::int64_t id) {
        auto b = item(id);
        return b && b->parent() == b->item->parent.lock().get() && b->x() == b->item->X &&
               b->y() == b->item->Y;
    }
    double unitPower() { return army->selectedUnit->data.Power; }
};

TEST_F(TCapitalStorageTest, PagesListFinishedItemsBestFirstAndPackThem) {
    openArmy();
    // Ordered by falling quality: 21 has 3, 22 has 2 and 20 has 1. Item 25 with its ReadyAfter is
    // left out.
    EXPECT_EQ(page(0), (std::vector<std::int64_t>{21, 22, 20}));
    EXPECT_EQ(page(1), (std::vector<std::int64_t>{23, 24}));
    EXPECT_FALSE(item(25));
    for (std::int64_t id : page(0)) {
        auto b = item(id);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->parent(), army->storage->grid().get());
        // The comparison is strict because the last column stays free, so no item may touch the
        // right edge.
        EXPECT_LT(b->x() + b->ownWidth(), army->storage->totalCell * army->storage->cellSize);
    }
    clickOn("ObjectType1");
    EXPECT_EQ(army->storage->shownPage(), 1);
    // Only the page shown has its buttons on the display; those of the other page exist but have
    // no parent.
    EXPECT_TRUE(item(23)->parent());
    EXPECT_FALSE(item(21)->parent());
}

TEST_F(TCapitalStorageTest, TheScrollButtonsMoveByTwoCellsAndStopAtTheEnds) {
    // Enough large items to hide more than two cells, otherwise the first step down would be cut
    // short and could not be measured.
    for (int i = 0; i < 30; ++i)
        run("insert into City_Objects (ObjectID, CityID, QualityID) values (17, 1, 1)"); // 3 x 4 each
    openArmy();
    auto& s = *army->storage;
    const double cell = s.cellSize;
    const double hidden = s.grid()->height() - s.gridPane()->height();
    ASSERT_GT(hidden, 2 * cell);
    s.scrollUp();
    EXPECT_DOUBLE_EQ(s.grid()->y(), 0);
    s.scrollDown();
    EXPECT_DOUBLE_EQ(s.grid()->y(), -2 * cell);
    for (int i = 0; i < 50; ++i)
        s.scrollDown();
    // What is still hidden below the pane after far more steps than needed. It may be up to one
    // cell but never negative, so the grid does not scroll past its end.
    const double left = s.grid()->height() + s.grid()->y() - s.gridPane()->height();
    EXPECT_LE(left, cell);
    EXPECT_GE(left, 0);
    for (int i = 0; i < 50; ++i)
        s.scrollUp();
    EXPECT_DOUBLE_EQ(s.grid()->y(), 0);
}

TEST_F(TCapitalStorageTest, TheDollShowsWornItemsAndLaysItsSlotsOut) {
    run("update City_Objects set Equipped = 1 where ID = 5"); // the sword, a left-hand piece
    // Both hands are filled, so a mix-up of left and right would show in the item ids.
    run("insert into City_Objects (ID, ObjectID, UnitID, Equipped, QualityID) values (30, 30, 1, 1, 1)");
    openWithUndead();
    auto& doll = *army->uEquipment;
    auto at = [&](const std::string& n) { return doll.slot(n)->Sprite; };
    EXPECT_EQ(at("Head")->numChildren(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<ItemButton>(at("lHand")->getChildAt(0))->item->ID, 5);
    EXPECT_EQ(std::dynamic_pointer_cast<ItemButton>(at("rHand")->getChildAt(0))->item->ID, 30);
    EXPECT_EQ(at("Body")->numChildren(), 0);
    const double H = 720 / 2.0 - 10; // the doll's own height, its border not counted
    // The layout is measured from the bottom: the height is 350 and the 48 high slot keeps a tenth
    // of its size as margin, so the shoes start at 350 - 52.8 = 297.2. The head keeps the same 4.8
    // from the top.
    EXPECT_NEAR(at("Shoes")->y(), H - 1.1 * 48, 1e-6);
    EXPECT_LE(at("Pants")->y(), H / 2);
    EXPECT_LE(at("Pants")->y() + 72, at("Shoes")->y() + 1e-6);
    EXPECT_NEAR(at("Head")->y(), 4.8, 1e-6);
    EXPECT_NEAR(at("Body")->y(), at("Head")->y() + (at("Pants")->y() - at("Head")->y() - 48) / 2, 1e-6);
    EXPECT_DOUBLE_EQ(at("lHand")->y(), at("Body")->y());
    EXPECT_DOUBLE_EQ(at("rHand")->y(), at("Body")->y());
    EXPECT_LT(at("lHand")->x() + 72, at("Body")->x());
    EXPECT_GT(at("rHand")->x(), at("Body")->x() + 72);
    EXPECT_NEAR(at("Head")->x() + 24, at("Shoes")->x() + 24, 1e-6);
    // Another squad empties the doll and it refuses items until an undead is pressed.
    addStored(26, 25, 1);
    clickOn("addSquad");
    // A new squad's card comes last. Selecting it leaves no undead selected, which must clear the
    // doll.
    clickOn(army->squadCards().back());
    EXPECT_EQ(at("Head")->numChildren(), 0);
    EXPECT_FALSE(doll.enabled);
}

TEST_F(TCapitalStorageTest, TheQuestionMarkShowsAnItemsDetailsAndSendsItHome) {
    openWithUndead();
    auto pants = item(20);
    const Point from = centre(pants);
    // The details panel exists only while an item is held, so it is checked between press and
    // release.
    driver->press(from);
    ASSERT_TRUE(army->objectInfoPanel);
    EXPECT_EQ(army->objectInfoPanel->name(), "ObjectInfo");
    driver->move(centre(army->objectInfoPanel));
    driver->release(centre(army->objectInfoPanel));
    EXPECT_FALSE(army->objectInfoPanel);
    EXPECT_TRUE(atHome(20));
    ASSERT_EQ(army->StatsView->rowCount(), 1u);
    EXPECT_EQ(army->StatsView->dataController()[0][1]->value().asString(), "4");
}

TEST_F(TCapitalStorageTest, AnItemDroppedOnASquadGoesToItWhereverItStands) {
    // Moves the squad out of the capital, which lies at cell 1. Handing items to a squad must work
    // all the same.
    run("update City_UnitSquads set CellID = 7 where ID = 1");
    run("insert into City_Units (UnitID, CityID, QualityID) values (1, 1, 1)"); // a pseudo-squad
    openArmy();
    dragTo(item(20), squadCard("Grave Guard")->caption); // the caption counts as the card
    // The item changes its owner: the squad's id is set and CityID becomes null, so it cannot
    // count as stored any more.
    EXPECT_EQ(row(20)["UnitSquadID"].asInt(), 1);
    EXPECT_EQ(row(20)["CityID"].asInt(), -1);
    EXPECT_FALSE(item(20));
    EXPECT_TRUE(atHome(22)); // the others keep their places
    // The undead without a squad take nothing: the item stays in the storage.
    dragTo(item(22), army->pseudoCard());
    EXPECT_EQ(row(22)["CityID"].asInt(), 1);
    EXPECT_TRUE(atHome(22));
}

TEST_F(TCapitalStorageTest, EquippingNeedsTheRightFreeSlotAndRaisesThePower) {
    openWithUndead();
    const double before = unitPower();
    // Two refusals come first, a wrong slot and an occupied one. Each must leave the item at home,
    // and the row of the helm must still say that it is not worn.
    dragTo(item(20), slot("Head")); // pants on the head
    EXPECT_TRUE(atHome(20));
    dragTo(item(21), slot("Head")); // occupied by the worn helm
    EXPECT_TRUE(atHome(21));
    EXPECT_EQ(row(21)["Equipped"].asInt(), 0);
    dragTo(item(20), slot("Pants"));
    EXPECT_EQ(row(20)["Equipped"].asInt(), 1);
    EXPECT_EQ(row(20)["UnitID"].asInt(), 1);
    EXPECT_EQ(item(20)->parent(), slot("Pants").get());
    EXPECT_GT(unitPower(), before);
    // The undead gains exactly the item's own power; the card shows that sum rounded.
    EXPECT_NEAR(unitPower() - before, item(20)->item->power(), 1e-9);
    EXPECT_EQ(text(army->selectedUnit->description), "Power " + std::to_string(std::llround(unitPower())));
    EXPECT_EQ(page(0), (std::vector<std::int64_t>{21, 22}));
    // A hand piece of type 6 fits the left hand, and moves to the free right hand.
    dragTo(item(22), slot("lHand"));
    EXPECT_EQ(item(22)->parent(), slot("lHand").get());
    // Moves the piece from slot to slot without passing through the storage; it must stay equipped
    // on the way.
    dragTo(item(22), slot("rHand"));
    EXPECT_EQ(item(22)->parent(), slot("rHand").get());
    EXPECT_EQ(row(22)["Equipped"].asInt(), 1);
}

TEST_F(TCapitalStorageTest, AWornItemGoesBackToTheEndOfItsPage) {
    openWithUndead();
    const double before = unitPower();
    auto helm = item(4);
    ASSERT_TRUE(helm);
    // Read before the drag, while the helm is still worn, to compare with the power lost by taking
    // it off.
    const double helmPower = helm->item->power();
    dragTo(helm, army->storage->grid());
    EXPECT_EQ(row(4)["CityID"].asInt(), 1);
    EXPECT_EQ(row(4)["Equipped"].asInt(), 0);
    // The item is appended behind the others; the page is not sorted again by quality.
    EXPECT_EQ(page(0).back(), 4);
    EXPECT_EQ(item(4)->parent(), army->storage->grid().get());
    EXPECT_NEAR(unitPower(), before - helmPower, 1e-9);
    EXPECT_EQ(slot("Head")->numChildren(), 0);
}

TEST_F(TCapitalStorageTest, AwayFromTheCapitalOnlySquadsTakeItems) {
    run("update City_UnitSquads set CellID = 7 where ID = 1");
    openWithUndead();
    // Away from the capital, putting on and taking off are both refused, each with its own
    // message, so infos grows from 1 to 2. Giving the worn helm to the squad still works and
    // empties the slot.
    dragTo(item(20), slot("Pants"));
    EXPECT_TRUE(atHome(20));
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], lang("Messages", "Message36"));
    dragTo(item(4), army->storage->grid());
    EXPECT_EQ(row(4)["Equipped"].asInt(), 1);
    EXPECT_EQ(infos.size(), 2u);
    dragTo(item(4), squadCard("Grave Guard"));
    EXPECT_EQ(row(4)["UnitSquadID"].asInt(), 1);
    EXPECT_EQ(slot("Head")->numChildren(), 0);
}

TEST_F(TCapitalStorageTest, WithoutASelectedUndeadAnArtifactGoesHomeSilently) {
    openArmy();
    clickOn("ObjectType1");
    // Dropped where it already lies and with no undead selected: it returns without any message.
    dragTo(item(24), army->storage->grid());
    EXPECT_TRUE(atHome(24));
    EXPECT_TRUE(infos.empty());
}

TEST_F(TCapitalStorageTest, ArtifactsStrengthenAnUndeadOrAnItemForGood) {
    openWithUndead();
    clickOn("ObjectType1");
    // The sum is null when the group has no such stat; coalesce turns that into 0, so the count
    // can always be read.
    const std::string vitaeStats =
        "select coalesce(sum(Quantity), 0) from Ref_StatsGroupList where StatsGroupID = 100 "
        "and StatsID = 1";
    // The artifact's quantity of 7 is added to the undead's own stats group, and the artifact is
    // then deleted, row and button.
    dragTo(item(24), unitCard(1));
    EXPECT_EQ(count(vitaeStats), 7);
    EXPECT_EQ(count("select count(*) from City_Objects where ID = 24"), 0);
    EXPECT_FALSE(item(24));
    hints.clear();
    // The item artifact on the worn helm: the helm's defence grows by 3.
    dragTo(item(23), item(4));
    // The helm's group holds 2 of this stat before and 2 + 3 = 5 after.
    EXPECT_EQ(count("select sum(Quantity) from Ref_StatsGroupList where StatsGroupID = 104 and StatsID = 4"),
              5);
    EXPECT_EQ(count("select count(*) from City_Objects where ID = 23"), 0);
    // Both artifacts have been used, so their page is empty.
    EXPECT_EQ(page(1), std::vector<std::int64_t>{});
    EXPECT_EQ(text(army->statsTitle), "Characteristics");
}

} // namespace
} // namespace vaelgrim::test
