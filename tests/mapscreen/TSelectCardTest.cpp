/*
 * Covers the window that picks a squad for an order, from the plain day formulas to the rows an
 * order leaves in the database. Most tests seed the same four squads, open the window on a target
 * cell with a mode number, and then check the entries or give the order. An order takes two
 * clicks, one to arm the card and one on its caption to confirm. The mode is also what ends up as
 * the squad's Goal for scouting, attack, relocation and digging, whereas a teleport is carried out
 * at once and leaves no Goal.
 */
#include "OrdersFixture.h"

#include "mapscreen/OrderTools.h"

namespace vaelgrim::mapscreentest {
namespace {

using TSelectCardTest = OrdersFixture;

// Digging results match 10 divided by the skill, rounded to the nearest day and at least 1: 10 / 3
// gives 3, 10 / 4 = 2.5 gives 3, and 10 / 25 = 0.4 is raised to 1.
TEST(TSelectCardDays, DiggingAndExplorationDays) {
    struct Dig {
        int s6, days;
    } digs[] = {{3, 3}, {4, 3}, {20, 1}, {25, 1}, {10, 1}, {1, 10}, {6, 2}};
    for (const Dig& d : digs) EXPECT_EQ(TSelectCard::digDays(d.s6), d.days) << d.s6;
    struct Explore {
        int remaining, s8, days;
    } explores[] = {{6, 4, 2}, {6, 1, 6}, {0, 3, 0}, {-2, 3, 0}, {5, 0, 0}, {8, 4, 2}};
    // Nothing left to explore, a negative rest and a squad without scouting all come to 0 days, so
    // the zero skill is not divided by.
    for (const Explore& e : explores) EXPECT_EQ(TSelectCard::exploreDays(e.remaining, e.s8), e.days) << e.remaining;
}

// The capital (7,7) and (8,8) lie 118 design pixels apart.
std::vector<std::string> army() {
    // The last three numbers of a squad are speed, scouting and digging. All four stand on the
    // capital; the update makes the fourth busy with a relocation to (6,6), so it drops out of the
    // lists for idle squads.
    return Army::squad(1, "Slow scout", 7, 7, 2, 4, 0) + Army::squad(2, "Fast scout", 7, 7, 4, 1, 0) +
           Army::squad(3, "Blind", 7, 7, 4, 0, 20) + Army::squad(4, "Marching", 7, 7, 4, 3, 4) +
           std::vector<std::string>{"update City_UnitSquads set Goal = 2, InWay = 3, TargetCellID = " +
                                    std::to_string(TestWorld::idOf(6, 6)) + " where ID = 4"};
}

// Keeps the order of the entries, so comparing the result checks the sorting along with the
// selection.
std::vector<std::string> titles(const TSelectCard& c) {
    std::vector<std::string> out;
    for (auto& e : c.entries) out.push_back(e.row["Title"].asString());
    return out;
}

// Opens the window in one mode after another on the same army and closes it each time without
// giving an order.
TEST_F(TSelectCardTest, EachModeListsItsSquadsWithTheirDaysInOrder) {
    openWith(army());
    // Scouting (8,8), 6 points left: travel + ceil(6 / scouting); no squad without scouting.
    auto scout = openOn<TSelectCard>(8, 8, 0);
    ASSERT_EQ(titles(*scout), (std::vector<std::string>{"Slow scout", "Fast scout"}));
    EXPECT_EQ(scout->entries[0].InWay, 2);
    // 2 travel days + ceil(6 / 4) = 2 days of scouting; the fast scout needs 1 + 6 / 1 = 7 and
    // comes second although it arrives first.
    EXPECT_EQ(scout->entries[0].ReadyAfter, 4);
    EXPECT_EQ(scout->entries[1].InWay, 1);
    EXPECT_EQ(scout->entries[1].ReadyAfter, 7);
    EXPECT_EQ(scout->entries[1].ExplRest, 6);
    EXPECT_NE(scout->description()->text().find("4"), std::string::npos);
    EXPECT_TRUE(driver->findByName("lSroll") && driver->findByName("rSroll"));
    scout->onClose();
    // Digging (8,7): only the digger, 1 travel day + 10 / 20 = 1 digging day.
    auto dig = openOn<TSelectCard>(8, 7, 5);
    ASSERT_EQ(titles(*dig), (std::vector<std::string>{"Blind"}));
    EXPECT_EQ(dig->entries[0].Excavation, 1);
    EXPECT_EQ(dig->entries[0].ReadyAfter, 2);
    EXPECT_FALSE(driver->findByName("lSroll")) << "one card has no arrows";
    dig->onClose();
    // Teleport: also the marching squad; none standing on the target.
    auto jump = openOn<TSelectCard>(8, 8, 4);
    EXPECT_EQ(jump->entries.size(), 4u);
    jump->onClose();
    auto home = openOn<TSelectCard>(7, 7, 4);
    // The marching squad counts as well: until it arrives, its own cell is still the capital.
    EXPECT_TRUE(home->entries.empty()) << "every squad stands on the capital";
    EXPECT_EQ(home->description()->text(), lang("Messages", "Message17"));
    home->onClose();
    // Relocation lists only the idle squads with power.
    auto move = openOn<TSelectCard>(8, 8, 2);
    EXPECT_EQ(move->entries.size(), 3u);
    move->onClose();
    // The one Goal is that of the marching squad from the seed.
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquads where Goal is not null"), 1) << "closing writes nothing";
}

// The flag of clickCardAt says whether the click lands on the caption. It matters only once a card
// is armed: there it confirms, anywhere else it disarms.
TEST_F(TSelectCardTest, ArmsOnTheFirstClickAndConfirmsOnTheCaption) {
    openWith(army());
    auto scout = openOn<TSelectCard>(8, 8, 0);
    auto card = scout->shownCard();
    ASSERT_TRUE(card);
    clickCardAt(*scout, false);
    EXPECT_TRUE(scout->entries[0].Selected);
    EXPECT_EQ(card->caption->text(), lang("Buttons", "Button25"));
    clickCardAt(*scout, false);
    EXPECT_FALSE(scout->entries[0].Selected) << "a click outside the caption disarms";
    EXPECT_EQ(card->caption->text(), "Slow scout");
    // Scrolling away disarms as well.
    clickCardAt(*scout, false);
    // Going forward and back ends on the same card, so it is the scrolling that cleared the
    // selection.
    scout->next();
    scout->previous();
    EXPECT_FALSE(scout->entries[0].Selected);
    EXPECT_EQ(card->caption->text(), "Slow scout");
    scout->previous();
    EXPECT_EQ(scout->index, 0) << "no wrap-around";
    clickCardAt(*scout, false);
    clickCardAt(*scout, true);
    const Record row = squadRow(1);
    // Goal 0 is the scouting order itself; an idle squad has null there.
    EXPECT_EQ(row["Goal"].asInt(), 0);
    EXPECT_EQ(row["InWay"].asInt(), 2);
    EXPECT_EQ(row["TargetCellID"].asInt(), TestWorld::idOf(8, 8));
    EXPECT_TRUE(cellAt(8, 8)->inExplor);
    EXPECT_TRUE(cellAt(8, 8)->icon());
    EXPECT_FALSE(stage->getChildByName("SelectCard"));
}

TEST_F(TSelectCardTest, EachOrderWritesWhatTheTurnReads) {
    openWith(army());
    setSkill(6, 1, 30);
    setSkill(7, 1, 25);
    // Walks forward to the wanted entry, arms it and confirms it. The calls below all pass 0, the
    // entry shown first.
    auto confirm = [&](TSelectCard& c, int index) {
        while (c.index < index) c.next();
        clickCardAt(c, false);
        clickCardAt(c, true);
    };
    // Relocation and an attack on the cell's own site.
    confirm(*openOn<TSelectCard>(6, 6, 2), 0);
    // The squad is looked up by its new Goal, so the test does not depend on which one is listed
    // first; squad 4 already had that Goal.
    const int moved = int(dbInt("select ID from City_UnitSquads where Goal = 2 and ID <> 4"));
    EXPECT_EQ(squadRow(moved)["TargetCellID"].asInt(), TestWorld::idOf(6, 6));
    // The ID of the record passed in, -2, has to come back as the squad's MiniObjectID.
    confirm(*openOn<TSelectCard>(8, 8, 1, std::vector<std::string>{"Ruins", "Guards"}, Record{{"ID", Value(-2)}}), 0);
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquads where Goal = 1 and MiniObjectID = -2"), 1);
    // Digging pays first; without the price the order is not given.
    panel().resourceCard(7)->Current = 29;
    // The price is the 30 set for skill 6, so 29 is one short: the squad stays idle and nothing is
    // taken.
    confirm(*openOn<TSelectCard>(8, 7, 5), 0);
    EXPECT_TRUE(squadRow(3)["Goal"].isNull());
    EXPECT_EQ(essence(), 29);
    panel().resourceCard(7)->Current = 500;
    // The refused order may have left its window open; it is closed so that the next call works on
    // a new one.
    if (auto c = stage->getChildByName<TSelectCard>("SelectCard")) c->onClose();
    confirm(*openOn<TSelectCard>(8, 7, 5), 0);
    EXPECT_EQ(squadRow(3)["Goal"].asInt(), 5);
    EXPECT_EQ(squadRow(3)["InWay"].asInt(), 1);
    EXPECT_EQ(essence(), 470);
    EXPECT_EQ(dbInt("select Quantity from City_Resources where ObjectID = 7"), 470);
}

// A teleport replaces the order a squad is already carrying out, so the traces of that order have
// to go too: its Goal, its target and the mark on the cell.
TEST_F(TSelectCardTest, TeleportMovesAMarchingScoutAndClearsItsOldTarget) {
    openWith(army());
    setSkill(7, 1, 25);
    // Squad 2 sets out to scout (8,8) through the chooser.
    auto scout = openOn<TSelectCard>(8, 8, 0);
    // The second entry is the fast scout, squad 2.
    scout->next();
    clickCardAt(*scout, false);
    clickCardAt(*scout, true);
    ASSERT_TRUE(cellAt(8, 8)->inExplor);
    auto report = std::make_shared<TForeignCellInfo>(*map);
    // Selected before the report joins the stage, so that the report belongs to the cell the squad
    // will jump to.
    map->selectedCell = cellAt(6, 6);
    stage->addChild(report);
    auto jump = openOn<TSelectCard>(6, 6, 4);
    while (jump->shownCard() && jump->entries[std::size_t(jump->index)].row["UnitSquadID"].asInt() != 2) jump->next();
    clickCardAt(*jump, false);
    clickCardAt(*jump, true);
    const Record row = squadRow(2);
    EXPECT_EQ(row["CellID"].asInt(), TestWorld::idOf(6, 6));
    EXPECT_TRUE(row["Goal"].isNull());
    EXPECT_TRUE(row["TargetCellID"].isNull());
    // Squad 2 was the only one sent to scout this cell, so the mark goes with its order.
    EXPECT_FALSE(cellAt(8, 8)->inExplor);
    EXPECT_FALSE(cellAt(8, 8)->icon());
    // 500 less the 25 set for skill 7.
    EXPECT_EQ(essence(), 475);
    EXPECT_FALSE(stage->getChildByName("ForeignCellInfo")) << "the target's window closes";
    EXPECT_FALSE(stage->getChildByName("SelectCard"));
}

// What a bubble button opens depends on the cell: the same button 2 leads to the report on (8,8)
// and to the own cell's window on (8,7). The cell is clicked anew for each button.
TEST_F(TSelectCardTest, TheCellBubbleOpensTheOrderWindows) {
    openWith(army());
    map->cellClick(cellAt(8, 8));
    clickOn(bubble().buttons[1]);
    auto chooser = stage->getChildByName<TSelectCard>("SelectCard");
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->mode, 0);
    chooser->onClose();
    map->cellClick(cellAt(8, 8));
    clickOn(bubble().buttons[2]);
    EXPECT_TRUE(stage->getChildByName<TForeignCellInfo>("ForeignCellInfo"));
    stage->getChildByName<TForeignCellInfo>("ForeignCellInfo")->onClose();
    map->cellClick(cellAt(8, 7));
    clickOn(bubble().buttons[2]);
    EXPECT_TRUE(stage->getChildByName<TOwnCellData>("OwnCellData"));
}

TEST(OrderToolsDays, ASquadWithoutSpeedTakesOneDay) {
    Cell a(0, 0, 128), b(5, 5, 128);
    Map map;
    // A speed of 0 gives the one-day minimum instead of a division by zero.
    EXPECT_EQ(OrderTools::travelDays(map, a, b, 0), 1);
    // The colon is added only where the label does not end in one already.
    EXPECT_EQ(OrderTools::labelled("Explored:", "5"), "Explored: 5");
    EXPECT_EQ(OrderTools::labelled("Speed", "2"), "Speed: 2");
}

} // namespace
} // namespace vaelgrim::mapscreentest
