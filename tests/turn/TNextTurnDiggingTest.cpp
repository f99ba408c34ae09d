// Excavations, the grail and demolitions.
#include "turn/TNextTurnFixture.h"

namespace vaelgrim::turntest {
namespace {

// Tests call start() themselves, since some change the difficulty or the treasures first and these
// options must be set before the world is built.
class TNextTurnDigging : public TNextTurnFixture {
protected:
    TNextTurnDigging() {
        options.enemies = false;
        options.playerSquads = 0;
        options.day = 40;
    }
    // Tests name cells by their position in the world's ring; the pair stored there is turned into
    // a cell ID for use in SQL and squad specs.
    int ringCell(int i) const {
        const auto p = world().ring()[std::size_t(i)];
        return world().cellId(p.first, p.second);
    }
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    static int occurrences(const std::string& text, const std::string& part) {
        int n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

TEST_F(TNextTurnDigging, ThreeTreasuresGiveOneReportWithThreeLines) {
    options.difficulty = 3;
    start();
    const int dug = ringCell(0); // gold, healing potions, a helm
    const int squad = addSquad({.cell = dug, .goal = "5", .dig = 2});
    // The amount of gold is random, so the stock is noted before digging and the difference is
    // compared with the range and then with the report.
    const int gold = panel->cards[1].Current;
    engine->Excavations();

    EXPECT_EQ(count("select count(*) from Map_Treasures where CellID = " + std::to_string(dug)), 0);
    EXPECT_EQ(count("select Excavated from Cells where ID = " + std::to_string(dug)), 1);
    EXPECT_TRUE(cell(dug)->Excavated);
    EXPECT_TRUE(scalar("select Goal from City_UnitSquads where ID = " + std::to_string(squad)).isNull());
    const int found = panel->cards[1].Current - gold;
    EXPECT_GE(found, 80);
    EXPECT_LE(found, 130);
    // The stored quantity and the panel's card must agree after the find.
    EXPECT_EQ(count("select Quantity from City_Resources where ObjectID = 1"), panel->cards[1].Current);
    const int potions = rules->count("objectAdd 73");
    EXPECT_GE(potions, 5);
    EXPECT_LE(potions, 8);
    EXPECT_EQ(rules->count("objectAdd 13"), 1);
    // The number of potions reported to the rules must equal the rows owned by the digging squad,
    // so the find goes to the squad and not to the city's storage.
    EXPECT_EQ(count("select count(*) from City_Objects where ObjectID = 73 and UnitSquadID = " + std::to_string(squad)), potions);

    ASSERT_EQ(panel->news.buttons.size(), 1u);
    const std::string text = *panel->news.buttons[0].data.description;
    EXPECT_EQ(panel->news.buttons[0].data.type, 10);
    // Each treasure line opens with this break and indent, so counting them counts the lines.
    EXPECT_EQ(occurrences(text, "%n\t\t\t"), 3);
    EXPECT_NE(text.find(lang("Objects", "ID1", "Title") + " - " + std::to_string(found) + "%n"), std::string::npos)
        << "a resource line shows no quality: " << text;
    // Unlike the gold line, which breaks right after its amount, this one goes on with a bracket
    // after the number.
    EXPECT_NE(text.find(lang("Objects", "ID73", "Title") + " - " + std::to_string(potions) + " ("), std::string::npos);
    EXPECT_EQ(rules->count("summon"), 0);
}

TEST_F(TNextTurnDigging, AnEmptyCellIsMarkedDugAndTheSquadIsIdle) {
    options.treasures = false;
    start();
    const int dug = ringCell(3);
    const int squad = addSquad({.cell = dug, .goal = "5", .dig = 2});
    engine->Excavations();
    EXPECT_EQ(count("select Excavated from Cells where ID = " + std::to_string(dug)), 1);
    EXPECT_TRUE(scalar("select Goal from City_UnitSquads where ID = " + std::to_string(squad)).isNull());
    ASSERT_EQ(panel->news.buttons.size(), 1u);
    // The text is compared whole: the squad's name, one indented line with the message, and
    // nothing after it.
    EXPECT_EQ(*panel->news.buttons[0].data.description, "Test 1%n\t\t\t" + lang("Messages", "Message43"));
    EXPECT_EQ(rules->count("summon"), 0);
}

// Six squads cover the states a recall can meet: digging on the grail, digging elsewhere, walking,
// just leaving the capital, idle far away, and at home with a goal.
TEST_F(TNextTurnDigging, TheGrailBringsEverySquadHomeAndRaisesTheDemonLand) {
    start();
    const int grail = world().grailCellId();
    const int far = world().cellId(TurnWorld::B + 5, TurnWorld::B + 1);
    const int finder = addSquad({.cell = grail, .goal = "5", .dig = 1});
    const int other = addSquad({.cell = ringCell(1), .goal = "5", .dig = 1});
    const int walking = addSquad({.cell = far, .goal = "2", .inWay = "3", .target = std::to_string(ringCell(2))});
    const int leaving = addSquad({.cell = 1, .goal = "0", .inWay = "2", .target = std::to_string(far)});
    const int idle = addSquad({.cell = far});
    const int home = addSquad({.cell = 1, .goal = "0"});
    engine->Excavations();

    // Comparing the whole list proves both the cell and that the summoning happened once.
    EXPECT_EQ(rules->summoned, std::vector<int>{grail});
    EXPECT_TRUE(cell(grail)->Excavated);
    ASSERT_EQ(panel->news.buttons.size(), 1u); // the other digger's report still comes
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // text begins with the second squad's name.
    EXPECT_EQ(panel->news.buttons[0].data.description->rfind("Test 2", 0), 0u);
    // The leaving squad already stands on cell 1, yet its journey and goal must be cleared as
    // well. The squad at home without a journey is left out here, because it keeps its goal.
    for (int squad : {finder, other, walking, leaving, idle}) {
        const Record r = db().execute("select CellID, InWay, Goal from City_UnitSquads where ID = " + std::to_string(squad)).first();
        EXPECT_EQ(r["CellID"].asInt(), 1) << "squad " << squad;
        EXPECT_TRUE(r["InWay"].isNull()) << "squad " << squad;
        EXPECT_TRUE(r["Goal"].isNull()) << "squad " << squad;
    }
    EXPECT_EQ(count("select Goal from City_UnitSquads where ID = " + std::to_string(home)), 0); // was home already
}

TEST_F(TNextTurnDigging, TheDemonLandAdvancesFromTheTurnAfterTheGrail) {
    start();
    addSquad({.cell = world().grailCellId(), .goal = "5", .dig = 1});
    engine->Excavations();
    // Excavations has to come first, since it raises the land. The count stays at 1 after this
    // call and reaches 2 with the next, so the first call after the grail is skipped.
    engine->DeamonAttack(); // same turn: the ring just raised is all
    EXPECT_EQ(rules->count("summon"), 1);
    engine->DeamonAttack();
    EXPECT_EQ(rules->count("summon"), 2);
}

TEST_F(TNextTurnDigging, ADemolishedBuildingLeavesTheTableAndTheCellAtOnce) {
    start();
    const int c = ringCell(2);
    exec("insert into Map_Buildings (CellID, BuildingsID, Level, DaysLeft) values (" + std::to_string(c) + ", 2, 1, -1)");
    exec("insert into Map_Buildings (CellID, BuildingsID, Level, DaysLeft) values (" + std::to_string(c) + ", 3, 2, null)");
    // The inserts above reach only the table, so the cell's own list and total are filled by hand
    // to match the two rows.
    cell(c)->buildings = {{2, 1}, {3, 2}};
    cell(c)->TotalBuildings = 2;
    engine->destroyBuildings();
    // Of the two buildings on this cell, only the one marked with -1 goes, and the other must be
    // left in both the table and the cell's list.
    EXPECT_EQ(count("select count(*) from Map_Buildings where CellID = " + std::to_string(c)), 1);
    ASSERT_EQ(cell(c)->buildings.size(), 1u);
    EXPECT_EQ(cell(c)->buildings[0].BuildingsID, 3);
    // A mark taken back before the turn keeps the building.
    exec("update Map_Buildings set DaysLeft = -1 where CellID = " + std::to_string(c));
    // The mark is set and lifted with no turn between, so the turn finds null and must not treat
    // the building as marked.
    exec("update Map_Buildings set DaysLeft = null where CellID = " + std::to_string(c));
    engine->nextTurn();
    EXPECT_EQ(count("select count(*) from Map_Buildings where CellID = " + std::to_string(c)), 1);
    EXPECT_EQ(cell(c)->buildings.size(), 1u);
}

} // namespace
} // namespace vaelgrim::turntest
