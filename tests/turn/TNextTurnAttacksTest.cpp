// Enemy attacks: the announcement, the outcomes, the fear cost, and the demon land's advance.
#include "turn/TNextTurnFixture.h"

namespace vaelgrim::turntest {
namespace {

// Generated enemies, treasures and player squads are switched off, so the attacks and defences a
// test meets are the ones it sets up itself or asks the engine to announce. Tests that need
// another day or difficulty change options before calling start(), then drive the engine directly
// and compare the database with what the panel, screen and rules doubles recorded.
class TNextTurnAttacks : public TNextTurnFixture {
protected:
    TNextTurnAttacks() {
        options.enemies = false;
        options.treasures = false;
        options.playerSquads = 0;
    }
    // Turns position i in the world's ring into a cell ID. The index is not checked here, so i
    // must lie within the ring. The tests rely on what stands at a position: 0 has a cemetery, 1 a
    // gold mine and 3 no defence.
    int ringCell(int i) const {
        const auto p = world().ring()[std::size_t(i)];
        return world().cellId(p.first, p.second);
    }
    // An attack due this turn, with its warning card in the left column.
    Record due(int cellId, int power, int type) {
        // AfterDays is 1, the value at which the next EnemyAttack() strikes instead of counting
        // down.
        exec("insert into Map_EnemyAttack (CellID, AfterDays, Power, Type) values (" + std::to_string(cellId) + ", 1, " +
             std::to_string(power) + ", " + std::to_string(type) + ")");
        // Reading the row back supplies the ID the database assigned. The newest row is taken to
        // be the one with the highest ID.
        const Record row = db().execute("select * from Map_EnemyAttack where ID = (select max(ID) from Map_EnemyAttack)").first();
        MapMessageRecord warning;
        warning.type = 3;
        // The card is tied to its attack by this ID. Tests that strike through the engine then
        // expect the left column to be empty, so a card without the right ID would spoil those
        // checks.
        warning.MapEnemyAttackID = int(row["ID"].asInt());
        warning.aData = row;
        panel->left.addMessage(warning);
        return row;
    }
    // Reads the stock from the database, not from the panel, so a test can compare it with
    // panel->cards[id].Current and notice when the two drift apart.
    std::int64_t stock(int id) { return count("select Quantity from City_Resources where ObjectID = " + std::to_string(id)); }
};

TEST_F(TNextTurnAttacks, NoAttackIsAnnouncedBeforeDay150) {
    options.day = 149;
    start();
    // A long wait since the last attack must not bring one forward. The counter also has to stay
    // at 500, which shows that turns before day 150 neither announce anything nor add to the wait.
    engine->setLastEnemyAttack(500);
    for (int turn = 0; turn < 100; ++turn) engine->generateEnemyAttack();
    EXPECT_EQ(count("select count(*) from Map_EnemyAttack"), 0);
    EXPECT_EQ(engine->lastEnemyAttack(), 500);
}

TEST_F(TNextTurnAttacks, AnAnnouncedAttackTargetsTheBorderWithItsDaysPowerAndWarning) {
    // Day 150 allows only type 1 because seizures have not begun; the two later days can draw
    // either type, hence 0.
    const struct {
        int day, difficulty;
        int power;
        int type; // 0: either
    } cases[] = {{150, 2, 55, 1}, {400, 1, 333, 0}, {500, 4, 222 + 375, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day);
        // One test body runs several cases, so the fixture is torn down and set up by hand to give
        // each a fresh world. The options must be in place before start().
        TearDown();
        SetUp();
        options.day = c.day;
        options.difficulty = c.difficulty;
        start();
        int misses = 0;
        // Whether a turn announces an attack is left to chance, so turns are tried until a row
        // appears. The limit of 1000 keeps a generator that never announces from hanging the test;
        // the ASSERT on the row then fails instead. Each turn without an announcement must add
        // exactly one to the counter.
        for (int turn = 0; turn < 1000 && count("select count(*) from Map_EnemyAttack") == 0; ++turn) {
            const int before = engine->lastEnemyAttack();
            engine->generateEnemyAttack();
            if (count("select count(*) from Map_EnemyAttack") == 0) {
                EXPECT_EQ(engine->lastEnemyAttack(), before + 1);
                ++misses;
            }
        }
        const Record a = db().execute("select a.*, c.SurfaceMainID from Map_EnemyAttack a join Cells c on c.ID = a.CellID").first();
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(engine->lastEnemyAttack(), 0);
        EXPECT_EQ(a["SurfaceMainID"].asInt(), 4);
        EXPECT_NE(a["CellID"].asInt(), 1); // the capital has only own neighbours here
        // Each difficulty step above 1 shortens the notice by a day: difficulty 1 gives 8 to 15
        // days, 2 gives 7 to 14, and 4 gives 5 to 12.
        EXPECT_GE(a["AfterDays"].asInt(), 8 - (c.difficulty - 1));
        EXPECT_LE(a["AfterDays"].asInt(), 15 - (c.difficulty - 1));
        EXPECT_EQ(a["Power"].asInt(), c.power);
        if (c.type) EXPECT_EQ(a["Type"].asInt(), c.type);
        else EXPECT_TRUE(a["Type"].asInt() == 1 || a["Type"].asInt() == 2);
        ASSERT_EQ(panel->left.buttons.size(), 1u);
        EXPECT_EQ(panel->left.buttons[0].data.type, 3);
        EXPECT_EQ(panel->left.buttons[0].data.MapEnemyAttackID, a["ID"].asInt());
        EXPECT_FALSE(panel->left.buttons[0].data.description.has_value());
    }
}

// Seizures begin on day 250 and never stop: about one attack in ten is one from day
// 350 on, so a capital cannot outlast them.
TEST_F(TNextTurnAttacks, SeizuresAreAnnouncedFromDay250OnForGood) {
    // Day 249 is the last day without seizures, so none is tolerated. With about one in ten, 200
    // attacks should hold some 20; the range 8 to 40 leaves room for chance on either side.
    const struct {
        int day;
        int least, most; // seizures among 200 attacks
    } cases[] = {{249, 0, 0}, {400, 8, 40}, {500, 8, 40}, {900, 8, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day);
        TearDown();
        SetUp();
        options.day = c.day;
        start();
        // A fixed seed per day makes the drawn share repeatable, so the bounds cannot fail on one
        // run and pass on the next.
        Random::instance().seed(std::uint64_t(c.day));
        while (count("select count(*) from Map_EnemyAttack") < 200) engine->generateEnemyAttack();
        const auto seizures = count("select count(*) from Map_EnemyAttack where Type = 2");
        EXPECT_GE(seizures, c.least);
        EXPECT_LE(seizures, c.most);
    }
}

TEST_F(TNextTurnAttacks, ARobberyTakesTheExcessFromGoldIronAndBoneMeal) {
    options.difficulty = 2;
    options.day = 200;
    start();
    for (int seed = 0; seed < 20; ++seed) {
        Random::instance().seed(std::uint64_t(seed));
        // Each seed starts from the same full stock, so the differences below belong to one
        // robbery. updateTitles() follows because the SQL changes the database behind the panel's
        // back.
        exec("update City_Resources set Quantity = 1000");
        panel->updateTitles();
        panel->news.clear();
        const int fear = engine->setAttack(due(ringCell(3), 10, 1)); // no defence on that cell
        const auto took1 = 1000 - stock(1), took2 = 1000 - stock(2), took8 = 1000 - stock(8);
        EXPECT_GE(took1, 1);
        EXPECT_LE(took1, 5);
        EXPECT_GE(took2, 1);
        // Iron gives at most half of what gold left, rounded up, and bone meal covers the rest. If
        // gold gives 3 of the 10, 7 remain, iron gives up to (7 + 1) / 2 = 4, and bone meal gives
        // at least 3.
        EXPECT_LE(took2, (10 - took1 + 1) / 2);
        EXPECT_EQ(took1 + took2 + took8, 10);
        EXPECT_GE(fear, 70);
        EXPECT_LE(fear, 80);
        EXPECT_EQ(panel->cards[8].Current, stock(8));
        ASSERT_EQ(panel->news.buttons.size(), 1u);
        EXPECT_NE(panel->news.buttons[0].data.description->find(lang("Titles", "Title84")), std::string::npos);
    }
    // Without gold and iron, everything comes from bone meal, as far as it goes.
    exec("update City_Resources set Quantity = case ObjectID when 8 then 6 else 0 end");
    panel->updateTitles();
    // The excess is 10 but only 6 bone meal are there, so the stock must stop at 0 and not go to
    // -4.
    engine->setAttack(due(ringCell(3), 10, 1));
    EXPECT_EQ(stock(8), 0);
    EXPECT_EQ(stock(1), 0);
    EXPECT_EQ(stock(2), 0);
}

TEST_F(TNextTurnAttacks, TheFearOfAllAttacksIsCappedAndHighlighted) {
    options.difficulty = 1;
    options.day = 200;
    start();
    for (int i = 0; i < 4; ++i) due(ringCell(3), 2000, 1);
    // This attack is not due yet and is inserted without a warning card. That is why the left
    // column can be empty afterwards while one row remains, counted down from 4 to 3.
    exec("insert into Map_EnemyAttack (CellID, AfterDays, Power, Type) values (" + std::to_string(ringCell(4)) + ", 4, 10, 1)");
    const auto essence = stock(7);
    engine->EnemyAttack();
    // The cap applies to the turn's sum: four attacks of power 2000 together cost 350 at
    // difficulty 1, and the highlight is likewise asked for once, not per attack.
    EXPECT_EQ(essence - stock(7), 350);
    EXPECT_EQ(panel->cards[7].Current, stock(7));
    EXPECT_TRUE(panel->left.buttons.empty());
    EXPECT_EQ(count("select count(*) from Map_EnemyAttack"), 1);
    EXPECT_EQ(count("select AfterDays from Map_EnemyAttack"), 3);
    EXPECT_EQ(screen->count("markAttackCost"), 1);
    // Never more than the stock.
    exec("update City_Resources set Quantity = 40 where ObjectID = 7");
    panel->updateTitles();
    // Two such attacks would cost more than the 40 essence left, so the payment has to end at
    // exactly 0.
    for (int i = 0; i < 2; ++i) due(ringCell(3), 2000, 1);
    engine->EnemyAttack();
    EXPECT_EQ(stock(7), 0);
}

TEST_F(TNextTurnAttacks, ADefendedAttackCostsLittle) {
    options.difficulty = 3;
    options.day = 200;
    start();
    for (int seed = 0; seed < 20; ++seed) {
        Random::instance().seed(std::uint64_t(seed));
        panel->news.clear();
        // Power and defence are both 30, which pins the boundary: an equal defence already holds.
        // The attack is of the seizing type, yet the cell is reported as defended and no gold is
        // taken.
        const int fear = engine->setAttack(due(ringCell(0), 30, 2)); // a level 2 cemetery defends 30
        EXPECT_GE(fear, 0);
        EXPECT_LE(fear, 10);
        ASSERT_EQ(panel->news.buttons.size(), 1u);
        EXPECT_NE(panel->news.buttons[0].data.description->find(lang("Messages", "Message26")), std::string::npos);
    }
    EXPECT_EQ(stock(1), 1000);
}

TEST_F(TNextTurnAttacks, ASeizureGivesTheCellBackToItsFormerOwner) {
    options.day = 300;
    start();
    const int c = ringCell(1); // a gold mine stands there
    exec("update Cells set PrevMapObjectID = 5 where ID = " + std::to_string(c));
    // The former owner is read before the strike, so the expected value does not depend on what
    // the seizure writes to the row.
    const int previous = int(count("select PrevSurfaceMainID from Cells where ID = " + std::to_string(c)));
    const int refreshes = panel->refreshes;
    const int fear = engine->setAttack(due(c, 100, 2));
    EXPECT_GE(fear, 180);
    EXPECT_LE(fear, 300);
    EXPECT_EQ(count("select SurfaceMainID from Cells where ID = " + std::to_string(c)), previous);
    EXPECT_EQ(count("select MapObjectID from Cells where ID = " + std::to_string(c)), 5);
    EXPECT_EQ(count("select count(*) from Map_Buildings where CellID = " + std::to_string(c)), 0);
    // The seizure must reach the loaded cell as well as its row. If only one changed, the map
    // would show another owner, object or colour than the database holds.
    EXPECT_EQ(cell(c)->SurfaceMainID, previous);
    EXPECT_EQ(cell(c)->MapObjectID, 5);
    EXPECT_EQ(cell(c)->color, int(count("select Color from Ref_Surfaces where ID = " + std::to_string(previous))));
    EXPECT_TRUE(cell(c)->buildings.empty());
    EXPECT_GT(panel->refreshes, refreshes);
    EXPECT_TRUE(panel->left.buttons.empty());
    ASSERT_EQ(panel->news.buttons.size(), 1u);
    EXPECT_NE(panel->news.buttons[0].data.description->find(lang("Titles", "Title88")), std::string::npos);

    // A second attack announced on it no longer finds the player's land: it is dropped.
    panel->news.clear();
    const auto essence = stock(7);
    // The cell now belongs to its former owner, so this attack must vanish with its card, at no
    // essence cost and without a news entry.
    due(c, 100, 2);
    engine->EnemyAttack();
    EXPECT_EQ(count("select SurfaceMainID from Cells where ID = " + std::to_string(c)), previous);
    EXPECT_EQ(stock(7), essence);
    EXPECT_TRUE(panel->news.buttons.empty());
    EXPECT_TRUE(panel->left.buttons.empty());
    EXPECT_EQ(count("select count(*) from Map_EnemyAttack"), 0);
}

TEST_F(TNextTurnAttacks, AnAttackOnLandTheDemonTookIsDropped) {
    options.day = 300;
    start();
    const int c = ringCell(3);
    due(c, 500, 2);
    // The land changes hands after the announcement and before the strike, so ownership has to be
    // checked when the attack falls due.
    exec("update Cells set SurfaceMainID = 3 where ID = " + std::to_string(c));
    const auto essence = stock(7);
    engine->EnemyAttack();
    EXPECT_EQ(count("select SurfaceMainID from Cells where ID = " + std::to_string(c)), 3);
    EXPECT_EQ(stock(7), essence);
    EXPECT_TRUE(panel->news.buttons.empty());
    EXPECT_TRUE(panel->left.buttons.empty());
}

TEST_F(TNextTurnAttacks, SeizingTheCapitalLosesTheGameOnceAndTheDayStays) {
    options.day = 300;
    start();
    due(1, 5000, 2);
    due(1, 5000, 2);
    // A whole turn is run, not just EnemyAttack(), because the later steps matter too: after the
    // defeat the day must not advance and no save for day 301 may appear. Two seizures are due so
    // that a second one could show the defeat screen again.
    engine->nextTurn();
    EXPECT_TRUE(engine->defeat);
    EXPECT_EQ(screen->count("showDefeat"), 1);
    EXPECT_EQ(panel->Day, 300);
    EXPECT_EQ(sysDay(), 300);
    EXPECT_FALSE(std::filesystem::exists(saves / "Game_301.sav"));
    for (const auto& slot : panel->news.buttons) EXPECT_NE(slot.data.type, 2);
}

TEST_F(TNextTurnAttacks, AnAttackStrikesInTheTurnThatFindsItAtOne) {
    options.day = 200;
    start();
    // The count runs 3, 2, 1 over the first two calls, and the third call finds 1 and strikes.
    // Striking on reaching 1 would come a turn early.
    exec("insert into Map_EnemyAttack (CellID, AfterDays, Power, Type) values (" + std::to_string(ringCell(3)) + ", 3, 0, 1)");
    engine->EnemyAttack();
    engine->EnemyAttack();
    EXPECT_TRUE(panel->news.buttons.empty());
    EXPECT_EQ(count("select AfterDays from Map_EnemyAttack"), 1);
    engine->EnemyAttack();
    EXPECT_EQ(panel->news.buttons.size(), 1u);
    EXPECT_EQ(count("select count(*) from Map_EnemyAttack"), 0);
}

TEST_F(TNextTurnAttacks, TheDemonLandSpreadsUntilItReachesTheCapital) {
    start();
    engine->DeamonAttack();
    EXPECT_EQ(rules->count("summon") + rules->count("mainQuest"), 0); // no grail dug up yet

    // A single demon cell away from the capital has other land to take, so the turn summons there
    // and leaves the capital's quest alone.
    const int far = world().cellId(TurnWorld::B + 6, TurnWorld::B + 6);
    exec("update Cells set SurfaceMainID = 3 where ID = " + std::to_string(far));
    engine->DeamonAttack();
    EXPECT_EQ(rules->count("summon"), 1);
    EXPECT_EQ(rules->count("mainQuest"), 0);

    // Everything but the capital and its ring is the demon's: every frontier cell borders it.
    rules->calls.clear();
    exec("update Cells set SurfaceMainID = 3 where SurfaceMainID <> 4");
    // With no land left between the demon and the player's, each turn must turn to the quest,
    // giving five calls in five turns and no summon.
    for (int turn = 0; turn < 5; ++turn) engine->DeamonAttack();
    EXPECT_EQ(rules->count("mainQuest 10"), 5);
    EXPECT_EQ(rules->count("summon"), 0);
}

TEST_F(TNextTurnAttacks, TheDemonLandNeverSpreadsIntoTheBorderFrame) {
    start();
    // Only the capital's ring and the whole frame are left beside the demon land.
    exec("update Cells set SurfaceMainID = 3 where Decor = 0 and ID not in"
         " (select nID from selectNearestCell where CenterID = 1)");
    for (bool fromOutside : {false, true})
        for (int draw = 0; draw < 10; ++draw) {
            // The frontier query is run on its own in both of its forms, and repeated, since one
            // draw could miss a frame cell that is wrongly among the candidates.
            const std::string cell = db().scalar(TNextTurn::demonFrontierQuery(fromOutside)).asString();
            EXPECT_EQ(count("select count(*) from selectNearestCell where CenterID = 1 and nID = " + cell), 1)
                << "cell " << cell << (fromOutside ? " drawn from outside" : " drawn from inside");
        }
    for (int turn = 0; turn < 10; ++turn) engine->DeamonAttack();
    EXPECT_EQ(rules->count("mainQuest 10"), 10);
    EXPECT_EQ(rules->count("summon"), 0);
}

TEST_F(TNextTurnAttacks, ASavedTextNeverBecomesPartOfAStatement) {
    options.day = 300;
    start();
    const int c = ringCell(1); // a gold mine stands there
    const std::string id = std::to_string(c);
    // Joins the state of the whole map into one text, in ID order, so a change to any cell shows
    // in a single comparison. The coalesce is needed because joining a null with || yields null,
    // and group_concat would skip that cell.
    const std::string cells = "select group_concat(ID || ':' || SurfaceMainID || ':' || coalesce(MapObjectID, '-') || ':' || Fog"
                              " || ':' || Decor, ' ') from (select * from Cells order by ID)";
    const std::string others = "select count(*) from Map_Buildings where CellID <> " + id;
    const Value before = db().scalar(cells);
    const auto buildings = count(others);
    // Without a building on the map, the unchanged count below would prove nothing.
    ASSERT_GT(count("select count(*) from Map_Buildings"), 0);
    // An attack whose cell would read as a condition true on every cell strikes nowhere.
    due(c, 1000, 2);
    // SQLite can keep such text in the column. Pasted into a where clause it would match every
    // cell; bound as a value it equals no cell ID.
    exec("update Map_EnemyAttack set CellID = '" + id + " or 1 = 1'");
    engine->EnemyAttack();
    EXPECT_EQ(db().scalar(cells), before);
    EXPECT_EQ(count(others), buildings);
    // A seized cell whose former owner would read as the end of the statement and more
    // assignments: the other cells stay as they were.
    exec("update Cells set PrevMapObjectID = 'null where 1 = 1 --', PrevSurfaceMainID = 'SurfaceMainID, Decor = 1'"
         " where ID = " + id);
    // The struck cell is left out here because the seizure may rightly change it.
    const std::string otherCells = "select group_concat(ID || ':' || SurfaceMainID || ':' || coalesce(MapObjectID, '-') || ':'"
                                   " || Fog || ':' || Decor, ' ') from (select * from Cells where ID <> " + id + " order by ID)";
    const Value othersBefore = db().scalar(otherCells);
    engine->setAttack(due(c, 1000, 2));
    EXPECT_EQ(db().scalar(otherCells), othersBefore);
    // The stored owner text carries an assignment of Decor = 1, so a 0 here shows that it was not
    // carried out on the seized cell either.
    EXPECT_EQ(count("select Decor from Cells where ID = " + id), 0);
    EXPECT_EQ(count(others), buildings);
}

} // namespace
} // namespace vaelgrim::turntest
