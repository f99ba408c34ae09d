// Production, construction, countdowns and side quests.
#include "turn/TNextTurnFixture.h"

namespace vaelgrim::turntest {
namespace {

// With enemies, treasures and player squads switched off, the tests insert the buildings, units
// and quests they need, and ID numbers and stock figures can be checked exactly.
class TNextTurnEconomy : public TNextTurnFixture {
protected:
    TNextTurnEconomy() {
        options.enemies = false;
        options.treasures = false;
        options.playerSquads = 0;
        options.day = 30;
    }
    int ringCell(int i) const {
        const auto p = world().ring()[std::size_t(i)];
        return world().cellId(p.first, p.second);
    }
    // Emptying the table leaves the capital's own buildings, kept in a separate table, as the
    // source of income.
    void onlyCapitalProduction() { exec("delete from Map_Buildings"); }
    std::int64_t stock(int id) { return count("select Quantity from City_Resources where ObjectID = " + std::to_string(id)); }
};

TEST_F(TNextTurnEconomy, AFinishedCapitalBuildingProducesItsLevelTimesItsOutput) {
    start();
    onlyCapitalProduction();
    // Level 2 times 4 gives 8, so both stocks go from 1000 to 1008, while resource 2 has to stay
    // at 1000.
    exec("update Buildings set Level = 2, DaysLeft = null where ID = 1"); // 4 gold and 4 soul essence per level
    engine->ResourceIncomings();
    EXPECT_EQ(stock(1), 1008);
    EXPECT_EQ(stock(7), 1008);
    EXPECT_EQ(stock(2), 1000);
    EXPECT_EQ(panel->cards[1].Current, 1008);
    EXPECT_EQ(panel->cards[7].Current, 1008);
    // Any days left stop the output even though level 2 is still stored, so the second run adds
    // nothing.
    exec("update Buildings set DaysLeft = 3 where ID = 1"); // being upgraded
    engine->ResourceIncomings();
    EXPECT_EQ(stock(1), 1008);
}

TEST_F(TNextTurnEconomy, AMapBuildingShowsWhenFinishedAndProducesFromTheNextTurn) {
    start();
    onlyCapitalProduction();
    exec("update Buildings set Level = null where ID = 1");
    const int c = ringCell(4);
    // The first turn ends the countdown and shows the building but leaves the stock at 1000; the
    // second brings 1005. Within a turn, income must therefore be booked before construction is
    // finished.
    exec("insert into Map_Buildings (CellID, BuildingsID, Level, DaysLeft) values (" + std::to_string(c) + ", 2, 1, 1)");
    engine->nextTurn();
    EXPECT_TRUE(scalar("select DaysLeft from Map_Buildings").isNull());
    ASSERT_EQ(cell(c)->buildings.size(), 1u);
    EXPECT_EQ(cell(c)->buildings[0].Level, 1);
    EXPECT_EQ(stock(2), 1000);
    engine->nextTurn();
    EXPECT_EQ(stock(2), 1005);
    // Its upgrade shows the new level once finished.
    exec("update Map_Buildings set Level = 2, DaysLeft = 2");
    engine->nextTurn();
    EXPECT_EQ(cell(c)->buildings[0].Level, 1);
    engine->nextTurn();
    EXPECT_EQ(cell(c)->buildings[0].Level, 2);
    EXPECT_EQ(cell(c)->buildings.size(), 1u);
}

TEST_F(TNextTurnEconomy, CountdownsEndAtNull) {
    start();
    exec("update Buildings set DaysLeft = 1 where ID = 2");
    // Here, unlike on the map, the stored level is the old one: building 3 stands at 1 during the
    // work and reaches 2 when the second call ends the countdown.
    exec("update Buildings set DaysLeft = 2, Level = 1 where ID = 3");
    // Fixed high IDs let the checks below address these rows directly. A counter of 1 must become
    // null and not 0, while 3 becomes 2 and 7 becomes 6.
    exec("insert into City_Objects (ID, ObjectID, CityID, QualityID, ReadyAfter) values (9001, 13, 1, 1, 1)");
    exec("insert into City_Objects (ID, ObjectID, CityID, QualityID, ReadyAfter) values (9002, 13, 1, 1, 3)");
    exec("insert into City_Units (ID, UnitID, CityID, ReadyAfter) values (9001, 1, 1, 1)");
    exec("insert into City_Units (ID, UnitID, CityID, ReadyAfter) values (9002, 1, 1, 7)");
    engine->BuildBuildings();
    engine->CreateStuff();
    engine->CreateUndead();
    EXPECT_EQ(map->built[2], 1);
    EXPECT_EQ(count("select DaysLeft from Buildings where ID = 3"), 1);
    // The key is looked up first because operator[] would insert a missing one. Before the work is
    // done, building 3 may be absent or still at level 1.
    EXPECT_FALSE(map->built.count(3) && map->built[3] != 1);
    EXPECT_TRUE(scalar("select ReadyAfter from City_Objects where ID = 9001").isNull());
    EXPECT_EQ(count("select ReadyAfter from City_Objects where ID = 9002"), 2);
    EXPECT_TRUE(scalar("select ReadyAfter from City_Units where ID = 9001").isNull());
    EXPECT_EQ(count("select ReadyAfter from City_Units where ID = 9002"), 6);
    engine->BuildBuildings();
    EXPECT_EQ(map->built[3], 2);
}

TEST_F(TNextTurnEconomy, SideQuestsNeedDaySixtyAndThreeExploredCells) {
    start();
    const struct {
        // The first two cases each miss one condition only: a day too early with plenty of cells,
        // then the right day with one cell too few.
        int day, explored;
        bool possible;
    } cases[] = {{59, 20, false}, {60, 2, false}, {100, 20, true}};
    for (const auto& c : cases) {
        exec("delete from City_Quests");
        setDay(c.day);
        engine->exploredCells = c.explored;
        // The loop stops at the first quest, so a possible case yields exactly one row. An
        // impossible case has to get through 400 attempts without any.
        for (int turn = 0; turn < 400 && count("select count(*) from City_Quests") == 0; ++turn) engine->generateQuests();
        // The quest kind's duration is renamed to Days because q.* already has an Expired column,
        // which holds a date. Created on day 100 with 20 days, a quest would expire on 120.
        const SQLResult rows = db().execute("select q.*, r.Type, r.Expired Days, r.isMain, c.Fog from City_Quests q"
                                            " join Ref_Quests r on r.ID = q.QuestID join Cells c on c.ID = q.CellID");
        ASSERT_EQ(rows.rows().size(), c.possible ? 1u : 0u) << "day " << c.day;
        for (const Record& q : rows.rows()) {
            EXPECT_EQ(q["isMain"].asInt(), 0);
            EXPECT_EQ(q["Expired"].asInt(), c.day + q["Days"].asInt());
            if (q["Type"].asInt() == 4) {
                EXPECT_EQ(q["Fog"].asInt(), 1);
            }
            if (q["Type"].asInt() == 1) {
                EXPECT_GE(q["EqTypeID"].asInt(), 1);
                EXPECT_LE(q["EqTypeID"].asInt(), 6);
            } else {
                EXPECT_TRUE(q["EqTypeID"].isNull());
            }
        }
    }
}

TEST_F(TNextTurnEconomy, ExpiredQuestsLeaveTableAndColumnTheTurnAfterTheirLastDay) {
    start();
    const int c = world().cellId(TurnWorld::B + 5, TurnWorld::B + 5);
    // Two quests share a last day, so removing only the first match would show up in the counts.
    for (int last : {120, 120, 121}) {
        exec("insert into City_Quests (CellID, QuestID, Expired) values (" + std::to_string(c) + ", 4, " + std::to_string(last) + ")");
        MapMessageRecord card;
        card.type = 4;
        card.quest = true;
        // The highest ID is the row just inserted, so each card carries the data of its own quest.
        card.aData = db().execute("select * from City_Quests where ID = (select max(ID) from City_Quests)").first();
        panel->left.addMessage(card);
    }
    MapMessageRecord warning;
    // This card is not marked as a quest, and its ID could equal that of one, so it must survive
    // the removal.
    warning.type = 3;
    warning.aData = Record{{"ID", 1}, {"AfterDays", 3}};
    panel->left.addMessage(warning);
    // Day 120 is still valid for quests that end on 120, so three rows and four cards stay. On 121
    // both go, leaving one quest and the warning.
    setDay(120);
    engine->procQuests();
    EXPECT_EQ(count("select count(*) from City_Quests"), 3);
    EXPECT_EQ(panel->left.buttons.size(), 4u);
    setDay(121);
    engine->procQuests();
    EXPECT_EQ(count("select count(*) from City_Quests"), 1);
    ASSERT_EQ(panel->left.buttons.size(), 2u);
    EXPECT_EQ(panel->left.buttons[0].data.aData["Expired"].asInt(), 121);
    EXPECT_EQ(panel->left.buttons[1].data.type, 3);
}

} // namespace
} // namespace vaelgrim::turntest
