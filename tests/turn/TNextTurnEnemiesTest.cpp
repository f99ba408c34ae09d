// Enemy growth, regrowth, equipment and the stats of a new enemy.
#include "turn/TNextTurnFixture.h"

#include <regex>

namespace vaelgrim::turntest {
namespace {

// The world starts without enemies, and each test places its own squads, so their sizes and IDs
// are known.
class TNextTurnEnemies : public TNextTurnFixture {
protected:
    TNextTurnEnemies() {
        options.enemies = false;
        options.treasures = false;
        options.playerSquads = 0;
    }
    // Columns and rows are offsets from TurnWorld::B, which keeps the positions in the tests
    // small.
    int place(int col, int row) const { return world().cellId(TurnWorld::B + col, TurnWorld::B + row); }
    // An enemy squad with `units` units of kind 18.
    int enemySquad(int cellId, const std::string& city, const std::string& mini, int units) {
        // City and mini object are passed as SQL text so that a caller can write "null" for a
        // squad that belongs to neither.
        exec("insert into City_UnitSquads (CityID, CellID, MiniObjectID) values (" + city + ", " + std::to_string(cellId) + ", " +
             mini + ")");
        const int squad = int(count("select max(ID) from City_UnitSquads"));
        for (int i = 0; i < units; ++i) {
            // Each unit owns a group with a single stat, so the orphan check stays meaningful. Its
            // CityID is left unset, and later tests pick out enemy units by that.
            StatsGroups groups(db());
            const auto g = groups.createWith({{1, 5}});
            exec("insert into City_Units (UnitID, UnitSquadID, StatsGroupID, QualityID) values (18, " + std::to_string(squad) +
                 ", " + std::to_string(*g) + ", 1)");
        }
        return squad;
    }
    int mini(int cellId, int kind) {
        exec("insert into Map_MiniObjects (CellID, MapObjectID, ExplorePercent) values (" + std::to_string(cellId) + ", " +
             std::to_string(kind) + ", 100)");
        return int(count("select max(ID) from Map_MiniObjects"));
    }
    // Reads the generated rows back into a map from stat to value: " select 1,77, 4" with group 77
    // becomes 1 -> 4. Since stats must strictly rise, a repeated one fails the check instead of
    // quietly replacing a value.
    static std::map<int, int> parseStats(const std::string& text, int group) {
        std::map<int, int> out;
        // The pattern depends on the exact spacing, with no space after the first comma and one
        // after the second.
        const std::regex term(R"( select (\d+),(\d+), (\d+))");
        int last = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), term); it != std::sregex_iterator(); ++it) {
            const int stat = std::stoi((*it)[1]);
            EXPECT_GT(stat, last) << "stats in ascending order";
            last = stat;
            EXPECT_EQ(std::stoi((*it)[2]), group);
            out[stat] = std::stoi((*it)[3]);
        }
        return out;
    }
};

TEST_F(TNextTurnEnemies, EnemyStatsSpendThePointsOfTheirQuality) {
    start();
    // Before the factor, the points are 14 plus the last number of the request: 14, 19, 24 and 34.
    // The final demon thus has 34 x 3 + 4 = 106.
    const struct {
        EnemyStatsRequest request;
        int total;     // base 9, plus Q from quality 3 on, plus one point per draw
        int maxSpeed;  // stat 7
        int minSpeed;
    } cases[] = {
        {{1, 1, 0}, 14, 1, 1},           // 14 points
        {{2, 2, 5}, 29, 1, 1},           // 19 x 1.5 = 28.5, halves up
        {{3, 3, 10}, 53 + 3, 10, 4},     // 24 x 2.2 = 52.8
        {{4, 4, 20}, 34 * 3 + 4, 10, 5}, // the final demon
    };
    for (const auto& c : cases)
        for (int seed = 0; seed < 40; ++seed) {
            // Seeding before each call makes a failure repeatable, and 40 seeds vary the draws
            // while the total has to stay the same.
            Random::instance().seed(std::uint64_t(seed));
            const std::string text = engine->genEnemyStats(c.request, 77);
            // The text must open with stat 1 of the given group, with nothing before the first
            // select.
            EXPECT_EQ(text.rfind(" select 1,77, ", 0), 0u) << text;
            const auto stats = parseStats(text, 77);
            int total = 0;
            for (auto [stat, value] : stats) total += value;
            EXPECT_EQ(total, c.total) << text;
            // at() throws for a missing stat, so stat 7 also has to be present. In the first two
            // cases both limits are 1, which fixes its value.
            EXPECT_LE(stats.at(7), c.maxSpeed) << text;
            EXPECT_GE(stats.at(7), c.minSpeed) << text;
            EXPECT_GE(stats.at(1), 4);
        }
}

TEST_F(TNextTurnEnemies, OnlyEnemySquadsBelowTheirSizeWithUnitsAreChosenToGrow) {
    options.day = 450;
    options.difficulty = 4; // a chance of 19 % per turn
    start({"update Ref_MapObjects set SquadSize = 3 where ID = 3"});
    // Both city cells get map object 3, whose squad size was set to 3 above, so a squad of 2 has
    // room and a squad of 3 is full.
    exec("update Cells set MapObjectID = 3 where ID in (" + std::to_string(place(1, 1)) + ", " + std::to_string(place(3, 1)) + ")");
    exec("insert into Map_City (ID, CellID) values (2, " + std::to_string(place(1, 1)) + ")");
    exec("insert into Map_City (ID, CellID) values (3, " + std::to_string(place(3, 1)) + ")");
    const int small = enemySquad(place(1, 1), "2", "null", 2);
    const int full = enemySquad(place(3, 1), "3", "null", 3);
    const int m1 = mini(place(5, 3), 8), m2 = mini(place(5, 4), 8), m3 = mini(place(5, 5), 8);
    // The beaten squad is below any size but has no units left, and such a squad must not be
    // revived by growth.
    const int beaten = enemySquad(place(5, 3), "null", std::to_string(m1), 0);
    const int guard = enemySquad(place(5, 4), "null", std::to_string(m2), 1);
    // The player's squad also points at a mini object, so that link alone must not make it count
    // as an enemy guard.
    const int player = addSquad({.cell = 1, .goal = "1", .inWay = "3", .target = std::to_string(place(5, 5)),
                                 .mini = std::to_string(m3)});
    std::map<int, int> chosen;
    for (int turn = 0; turn < 400; ++turn) {
        engine->generateEnemy();
        // A value of 1 marks the squad chosen this turn. It is cleared after counting, so each
        // turn starts with the same candidates.
        const SQLResult grown = db().execute("select ID from City_UnitSquads where RespawnAfter = 1");
        EXPECT_LE(grown.rows().size(), 1u); // map size 1
        for (const Record& r : grown.rows()) ++chosen[int(r["ID"].asInt())];
        exec("update City_UnitSquads set RespawnAfter = null");
    }
    EXPECT_GT(chosen[small], 0);
    EXPECT_GT(chosen[guard], 0);
    // count() is used here because it does not add keys; the sum is 0 only if none of the three
    // squads was ever chosen.
    EXPECT_EQ(chosen.count(full) + chosen.count(beaten) + chosen.count(player), 0u);
    // At 19 % per turn, 400 turns give about 76 choices, so 40 is a wide margin.
    EXPECT_GT(chosen[small] + chosen[guard], 40);

    setDay(0);
    options.difficulty = 1;
    // The world is already built, so the lower difficulty is also written into the map's start
    // data, where it is kept as text. On day 0 at difficulty 1, 200 turns must choose nobody.
    map->startData.set("Difficult", "1");
    for (int turn = 0; turn < 200; ++turn) engine->generateEnemy();
    EXPECT_EQ(count("select count(*) from City_UnitSquads where RespawnAfter is not null"), 0);
}

TEST_F(TNextTurnEnemies, RespawnGivesOneUnitByKindOrSurfaceAndCountsDown) {
    start();
    const int m = mini(place(5, 5), 8);
    const int guard = enemySquad(place(5, 5), "null", std::to_string(m), 0);
    exec("update Cells set MapObjectID = 3 where ID = " + std::to_string(place(4, 2)));
    exec("insert into Map_City (ID, CellID) values (2, " + std::to_string(place(4, 2)) + ")");
    const int garrison = enemySquad(place(4, 2), "2", "null", 1);
    const int waiting = enemySquad(place(3, 3), "null", "null", 0);
    // A value of 1 falls due in this call, while 5 only counts down to 4.
    exec("update City_UnitSquads set RespawnAfter = 1 where ID in (" + std::to_string(guard) + ", " + std::to_string(garrison) + ")");
    exec("update City_UnitSquads set RespawnAfter = 5 where ID = " + std::to_string(waiting));
    engine->Respawn();

    // The guard squad was created empty, so the first row found is the unit that respawned. For a
    // mini object of kind 8 it must be unit 18 or 19.
    const Record g = db().execute("select UnitID, StatsGroupID, CityID from City_Units where UnitSquadID = " + std::to_string(guard)).first();
    EXPECT_TRUE(g["UnitID"].asInt() == 18 || g["UnitID"].asInt() == 19) << g;
    EXPECT_TRUE(g["CityID"].isNull());
    EXPECT_GE(count("select count(*) from Ref_StatsGroupList where StatsGroupID = " + g["StatsGroupID"].asString()), 4);
    const int surface = int(count("select SurfaceMainID from Cells where ID = " + std::to_string(place(4, 2))));
    // The garrison already holds a unit of kind 18, so exactly one match means that the new unit
    // fits the cell's surface and the old one does not.
    EXPECT_EQ(count("select count(*) from City_Units u join Ref_Units t on t.ID = u.UnitID where u.UnitSquadID = " +
                    std::to_string(garrison) + " and t.SurfaceID = " + std::to_string(surface)),
              1);
    EXPECT_EQ(count("select count(*) from City_Units where UnitSquadID = " + std::to_string(garrison)), 2);
    EXPECT_EQ(count("select count(*) from City_Units where UnitSquadID = " + std::to_string(waiting)), 0);
    EXPECT_EQ(count("select RespawnAfter from City_UnitSquads where ID = " + std::to_string(waiting)), 4);
    // The counter has to be cleared once the unit arrives, or the squad would gain another on the
    // next turn.
    EXPECT_EQ(count("select count(*) from City_UnitSquads where RespawnAfter = 1"), 0);
    EXPECT_EQ(orphanGroups(), 0);
}

TEST_F(TNextTurnEnemies, EnemiesAreArmedWithWornEquipmentOfTheirQualities) {
    options.difficulty = 4;
    start();
    for (int i = 0; i < 3; ++i) enemySquad(place(i, 1), "null", "null", 2);
    // The helper creates units of kind 18, so they are changed here to a kind with a known range
    // of qualities. The missing CityID limits this to units outside the city.
    exec("update City_Units set UnitID = 3 where CityID is null"); // quality 1 to 3
    int armed = 0;
    for (int turn = 0; turn < 60; ++turn) {
        // Only the difference between the two counts is used, so objects that existed before do
        // not matter.
        const auto before = count("select count(*) from City_Objects");
        engine->generateEnemyEquipment();
        const auto added = count("select count(*) from City_Objects") - before;
        EXPECT_LE(added, 1); // map size 1
        armed += int(added);
    }
    // 60 turns at 59 % give about 35 pieces, so more than 15 is a loose lower limit.
    EXPECT_GT(armed, 15); // 59 % of the turns
    // The query accepts only equipped objects of loot group 2 within the unit's qualities. Its
    // count must equal the pieces added, so a single unsuitable one makes the check fail.
    EXPECT_EQ(count("select count(*) from City_Objects o join Ref_Objects r on r.ID = o.ObjectID where o.Equipped = 1"
                    " and o.UnitID is not null and r.LootGroupID = 2 and r.QualityID >= 1 and r.MaxQualityID <= 3"),
              armed);
    EXPECT_EQ(orphanGroups(), 0);
}

TEST_F(TNextTurnEnemies, AUnitKindsSavedTextNeverWidensTheEquipmentDraw) {
    start();
    for (int i = 0; i < 3; ++i) enemySquad(place(i, 1), "null", "null", 2);
    exec("update City_Units set UnitID = 3 where CityID is null");
    // Read into the statement, these would let any object at all be drawn.
    exec("update Ref_Units set QualityID = '1 or 1 = 1', MaxQualityID = '3 or 1 = 1' where ID = 3");
    // A turn may arm nobody, so the draw is repeated 40 times.
    for (int turn = 0; turn < 40; ++turn) engine->generateEnemyEquipment();
    // This counts only objects from a wrong loot group, so turns that add nothing are accepted as
    // well.
    EXPECT_EQ(count("select count(*) from City_Objects o join Ref_Objects r on r.ID = o.ObjectID"
                    " where o.UnitID is not null and r.LootGroupID <> 2"),
              0);
}

} // namespace
} // namespace vaelgrim::turntest
