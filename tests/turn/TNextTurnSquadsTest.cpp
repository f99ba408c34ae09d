// Squads on the road, arrivals, exploration and the artefact search.
#include "TNextTurnFixture.h"

namespace vaelgrim::turntest {
namespace {

// Enemies, treasures and ready-made squads are switched off in the constructor, before a test
// calls start(), so the squads, cards and finds a test counts come from the rows it adds itself.
// Each test then calls single steps of the engine, not a whole turn, and compares the database
// with the map's cells and the news.
class TNextTurnSquads : public TNextTurnFixture {
protected:
    TNextTurnSquads() {
        options.enemies = false;
        options.treasures = false;
        options.playerSquads = 0;
        options.day = 30;
    }
    // Columns and rows count from TurnWorld::B, so place(5, 5) is the cell at B + 5, B + 5.
    int place(int col, int row) const { return world().cellId(TurnWorld::B + col, TurnWorld::B + row); }
    // Reads the row afresh on each call, so an expectation sees what the last engine step wrote.
    Record squad(int id) {
        return db().execute("select CellID, TargetCellID, InWay, Goal from City_UnitSquads where ID = " + std::to_string(id)).first();
    }
};

// InWay counts the turn of arrival itself: 1 arrives in the first call and 3 in the third, after
// two calls spent at cell 1. The squad that came first must also stay put through the later calls.
TEST_F(TNextTurnSquads, ASquadArrivesInTheTurnThatFindsItOnItsLastDay) {
    start();
    const int target = place(5, 5);
    const int one = addSquad({.cell = 1, .goal = "2", .inWay = "1", .target = std::to_string(target)});
    const int three = addSquad({.cell = 1, .goal = "2", .inWay = "3", .target = std::to_string(target)});
    for (int turn = 1; turn <= 3; ++turn) {
        engine->SquadMovements();
        EXPECT_EQ(squad(one)["CellID"].asInt(), target) << "turn " << turn;
        EXPECT_EQ(squad(three)["CellID"].asInt(), turn == 3 ? target : 1) << "turn " << turn;
    }
    for (int id : {one, three}) {
        EXPECT_TRUE(squad(id)["InWay"].isNull());
        EXPECT_TRUE(squad(id)["TargetCellID"].isNull());
        EXPECT_TRUE(squad(id)["Goal"].isNull()); // a relocation ends idle
    }
    // One rule call and one card for each squad, though they arrive two turns apart; the news is
    // not emptied between the calls.
    EXPECT_EQ(rules->count("arrived " + std::to_string(target)), 2);
    EXPECT_EQ(panel->news.ofType(1).size(), 2u);
}

// Goals 0, 1 and 5 outlive the arrival, unlike goal 2 in the test above. The three squads arrive
// in the same call, so one kind of arrival must not disturb another.
TEST_F(TNextTurnSquads, ArrivalsKeepTheirGoalsAndAnAttackWaitsOnAFightCard) {
    start();
    const int scoutCell = place(5, 5), fightCell = place(6, 5), digCell = place(4, 5);
    // The fixed ID 1 ties the object to the attacker's mini field and to the MiniObjectID expected
    // on the card.
    exec("insert into Map_MiniObjects (ID, CellID, MapObjectID, ExplorePercent) values (1, " + std::to_string(fightCell) +
         ", 9, 100)");
    const int scout = addSquad({.goal = "0", .inWay = "1", .target = std::to_string(scoutCell), .scout = 3});
    const int attacker = addSquad({.goal = "1", .inWay = "1", .target = std::to_string(fightCell), .mini = "1"});
    const int digger = addSquad({.goal = "5", .inWay = "1", .target = std::to_string(digCell), .dig = 1});
    engine->SquadMovements();
    EXPECT_EQ(squad(scout)["Goal"].asInt(), 0);
    EXPECT_TRUE(cell(scoutCell)->icon());
    EXPECT_EQ(squad(attacker)["Goal"].asInt(), 1);
    EXPECT_EQ(squad(digger)["Goal"].asInt(), 5);
    // The flag and the ids on this card are what TurnPlayer::winFights works from, so a change to
    // them has to be made there too.
    const auto fights = panel->news.ofType(10);
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_TRUE(fights[0].important);
    EXPECT_EQ(fights[0].aData["CellID"].asInt(), fightCell);
    EXPECT_EQ(fights[0].aData["MiniObjectID"].asInt(), 1);
    EXPECT_EQ(fights[0].aData["UnitSquadID"].asInt(), attacker);
    // No target here is cell 1, so nothing is handed over to the storage.
    EXPECT_EQ(rules->count("toStorage"), 0);
}

// Both squads reach cell 1 in one call, and a single hand-over names them together, as "a,b".
// Object 13 passes to the city, while object 73 stays with its squad.
TEST_F(TNextTurnSquads, SquadsComingHomeHandOverWhatTheyCarry) {
    start();
    const int a = addSquad({.cell = place(5, 5), .goal = "2", .inWay = "1", .target = "1"});
    const int b = addSquad({.cell = place(5, 5), .goal = "2", .inWay = "1", .target = "1"});
    exec("insert into City_Objects (ObjectID, UnitSquadID, QualityID) values (13, " + std::to_string(a) + ", 1)");
    exec("insert into City_Objects (ObjectID, UnitSquadID, QualityID) values (73, " + std::to_string(b) + ", 1)");
    engine->SquadMovements();
    EXPECT_EQ(rules->calls.back(), "toStorage " + std::to_string(a) + "," + std::to_string(b));
    EXPECT_EQ(count("select CityID from City_Objects where ObjectID = 13"), 1);
    EXPECT_EQ(count("select UnitSquadID from City_Objects where ObjectID = 73"), b); // potions stay
}

// Three points a turn against 20: the first turn gives 3, or 15 percent, and the fog stays; the
// second gives 6, or 30 percent, which is past the fifth, 4 points. Explored begins as null and
// counts as nothing.
TEST_F(TNextTurnSquads, TheFogLiftsAtAFifthOfTheExploration) {
    start();
    const int c = place(5, 5);
    exec("update Cells set Exploration = 20, Explored = null where ID = " + std::to_string(c));
    addSquad({.cell = c, .goal = "0", .scout = 3});
    // Compared with its value after start(), since cells already open may be counted in it.
    const int before = engine->exploredCells;
    engine->CellExploration();
    EXPECT_EQ(count("select Explored from Cells where ID = " + std::to_string(c)), 3);
    EXPECT_TRUE(cell(c)->fog());
    engine->CellExploration();
    EXPECT_EQ(count("select Explored from Cells where ID = " + std::to_string(c)), 6);
    EXPECT_FALSE(cell(c)->fog());
    EXPECT_EQ(count("select Fog from Cells where ID = " + std::to_string(c)), 0);
    EXPECT_EQ(engine->exploredCells, before + 1);
    EXPECT_TRUE(engine->needRepaint);
}

// Explored stands at 18 of 20 and each scout adds 2, so the first alone would complete the cell.
// The second must still get its report, and a finished cell has null in both columns.
TEST_F(TNextTurnSquads, TwoScoutsFinishingACellBothReportAndBothGoIdle) {
    start();
    const int c = place(5, 5);
    exec("update Cells set Fog = 0, Exploration = 20, Explored = 18 where ID = " + std::to_string(c));
    // The cell on the map keeps its own fog flag, so it is changed along with the row.
    cell(c)->setFogFlag(false);
    exec("insert into Map_MiniObjects (CellID, MapObjectID, ExplorePercent, Found) values (" + std::to_string(c) + ", 8, 50, 1)");
    exec("insert into Map_MiniObjects (CellID, MapObjectID, ExplorePercent) values (" + std::to_string(c) + ", 9, 100)");
    const int a = addSquad({.cell = c, .goal = "0", .scout = 2});
    const int b = addSquad({.cell = c, .goal = "0", .scout = 2});
    engine->CellExploration();
    EXPECT_TRUE(scalar("select Exploration from Cells where ID = " + std::to_string(c)).isNull());
    EXPECT_TRUE(scalar("select Explored from Cells where ID = " + std::to_string(c)).isNull());
    // One object was found beforehand and the other is found now; only the new one earns cards
    // below.
    EXPECT_EQ(count("select count(*) from Map_MiniObjects where Found = 1 and CellID = " + std::to_string(c)), 2);
    EXPECT_EQ(rules->count("explored " + std::to_string(c)), 2);
    int found = 0;
    for (const auto& card : panel->news.ofType(1)) found += card.title == lang("Titles", "Title43");
    EXPECT_EQ(found, 2); // the mini object, once for each squad
    EXPECT_FALSE(cell(c)->inExplor);
    // The goals are looked at after resetGoals, the step that follows the exploration here.
    engine->resetGoals();
    EXPECT_TRUE(squad(a)["Goal"].isNull());
    EXPECT_TRUE(squad(b)["Goal"].isNull());
}

TEST_F(TNextTurnSquads, NoDiggingStatFindsNothingOnTheRoadAndFindsAreArtefacts) {
    start();
    // Fifty days on the road outlast the thirty turns, so the squad never arrives and adds no
    // arrival card to the count at the end.
    addSquad({.cell = 1, .goal = "2", .inWay = "50", .target = std::to_string(place(5, 5))});
    for (int turn = 0; turn < 30; ++turn) engine->SquadMovements();
    EXPECT_EQ(rules->count("objectAdd"), 0);

    // Exploring while a building still needs an artefact: one search in four finds it,
    // and one the player owns is not offered again. Without scouting nothing else turns up.
    const auto needed = count("select count(distinct l.ObjectID) from Buildings b join Ref_CompositionList l"
                              " on l.CompositionID = b.CompositionID join Ref_Objects o on o.ID = l.ObjectID"
                              " where b.Level is null and b.DaysLeft is null and o.LootGroupID = 1 and o.QualityID = 1");
    // With nothing needed, the comparison below would hold at zero finds and prove nothing.
    ASSERT_GT(needed, 0);
    // A hand-made row in place of a queried squad; s8 at 0 leaves out the finds that need
    // scouting.
    Record row{{"SquadID", 1}, {"Title", "Seekers"}, {"s8", 0}};
    // At one in four, 300 searches would hit about 75 times, so a total equal to the needed number
    // shows that the list ran dry.
    for (int turn = 0; turn < 300; ++turn) engine->FindArtefact(row, false);
    const int finds = rules->count("objectAdd");
    EXPECT_EQ(finds, needed);
    // As many different artefacts as additions means that none was found twice.
    EXPECT_EQ(count("select count(distinct o.ObjectID) from City_Objects o join Ref_Objects r on r.ID = o.ObjectID"
                    " where r.LootGroupID = 1 and o.QualityID = 1 and o.CityID = 1"),
              finds);
    EXPECT_EQ(int(panel->news.ofType(1).size()), finds);
}

} // namespace
} // namespace vaelgrim::turntest
