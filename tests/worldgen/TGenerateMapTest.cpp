// The world generator's database work on a copy of the shipped data.db, without the ticker.
#include "TGenerateMapSupport.h"
#include "data/TestDatabase.h"
#include "worldgen/TGenerateMap.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace vaelgrim {
namespace {

using test::WorkingCopy;

// Runs the world generator on private copies of data.db and judges the result by SQL queries on
// the tables it filled. A WorkingCopy has to be open before the generator starts, because both use
// the one shared connection, and the shared Random is seeded before any world is made, so that the
// seed decides what comes out. Generated bundles that sequence for tests that want a whole world,
// while others run numbered steps themselves to stop early, break a table or try bad settings.
// Most queries count the rows that break a rule, so the expected answer is often 0.
struct Generated {
    WorkingCopy t;
    int size;
    // Declared after the working copy and so destroyed before it: the generator is gone by the
    // time the copy closes the shared connection.
    std::unique_ptr<TGenerateMap> gen;
    Status status;

    // The copy is a member, so it is already open when this body runs. The outcome is kept in
    // status because a fatal gtest assertion cannot be used in a constructor; each test asserts it
    // before it looks at any table.
    Generated(int mapSize, std::uint64_t seed, int difficult = 2) : size(mapSize) {
        Log::setQuiet(true);
        Random::instance().seed(seed);
        gen = std::make_unique<TGenerateMap>(mapSize, difficult);
        status = gen->generate();
    }
    std::int64_t count(const std::string& sql) { return t.count(sql); }
};

// The parameter is the map size, which sets both the grid and the expected totals.
class GeneratedWorld : public ::testing::TestWithParam<int> {};

// The invariants a new world of either size must hold, over a few seeds.
TEST_P(GeneratedWorld, HoldsTheGeneratorsInvariants) {
    const int size = GetParam();
    // The playable square is 7 * size cells wide and the 8 extra are a border of 4 on each side.
    // Size 1 gives a 15 x 15 grid of 225 cells with 49 playable, size 2 a 22 x 22 grid of 484 with
    // 196 playable.
    const int n = 7 * size + 8, area = 49 * size * size;
    for (std::uint64_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Must end with its pass of the loop. Each WorkingCopy closes the shared connection when
        // it is made and again when it is destroyed, so two alive at once would take the database
        // away from each other.
        Generated w(size, seed);
        ASSERT_TRUE(w.status) << w.status.error;

        // Grid: every cell has one row; border cells decor and unexplored.
        EXPECT_EQ(w.count("select count(*) from Cells"), n * n);
        // Col * 100 + Row is a different number for each position as long as Row stays below 100,
        // and n is at most 22. Together with the row count above, n * n distinct positions inside
        // the grid leave no room for a gap or a duplicate.
        EXPECT_EQ(w.count("select count(distinct Col * 100 + Row) from Cells where Col between 0 and " +
                          std::to_string(n - 1) + " and Row between 0 and " + std::to_string(n - 1)),
                  n * n);
        EXPECT_EQ(w.count("select count(*) from Cells where Decor = 0"), area);
        EXPECT_EQ(w.count("select count(*) from Cells where Decor = 1 and (Exploration is not null or "
                          "TotalBuildings is not null or MapObjectID is not null)"),
                  0);
        EXPECT_EQ(w.count("select count(*) from Cells where Decor = 0 and TotalBuildings not between 1 and 3"), 0);

        // The capital: cell 1, city 1, the only cell of surface 4, near a corner.
        auto cap = w.t.rows("select * from Cells where ID = 1").at(0);
        EXPECT_EQ(cap["SurfaceMainID"].asInt(), 4);
        EXPECT_EQ(cap["MapObjectID"].asInt(), 1);
        EXPECT_EQ(cap["Fog"].asInt(), 0);
        EXPECT_EQ(cap["Explored"].asInt(), 1);
        EXPECT_EQ(cap["Exploration"].asInt(), 1);
        EXPECT_EQ(w.count("select CellID from Map_City where ID = 1"), 1);
        // Cell 1 has just been shown to have surface 4 and no fog, so totals of one here and in
        // the next check mean that no other cell shares either.
        EXPECT_EQ(w.count("select count(*) from Cells where SurfaceMainID = 4"), 1);
        EXPECT_EQ(w.count("select count(*) from Cells where Fog = 0"), 1);
        for (const char* axis : {"Col", "Row"}) {
            // Taking off the 4 border cells makes v count from 0 at the playable edge. On size 2
            // the capital may stand at 1 to 3 or 9 to 11 on each axis; on size 1 the two ranges
            // are 1 to 3 and 2 to 4, so they overlap.
            const std::int64_t v = cap[axis].asInt() - 4; // inside the playable area
            EXPECT_TRUE((v >= 1 && v <= 3) || (v >= 7 * size - 5 && v <= 7 * size - 3)) << axis << " " << v;
        }
        // Its ring holds no on-cell object, with exploration 10 to 17.
        EXPECT_EQ(w.count("select count(*) from selectNearestCell s join Cells c on c.ID = s.nID where s.CenterID = 1 "
                          "and s.nID <> 1 and (c.MapObjectID is not null or c.Exploration not between 10 and 17)"),
                  0);

        // Cities: one per settlement cell in cell order.
        EXPECT_EQ(w.count("select count(*) from Map_City"),
                  w.count("select count(*) from Cells where MapObjectID in (1, 2, 3)"));
        // Pairs each city with those of higher ID and counts the pairs whose cells run the other
        // way. Zero pairs means city IDs rise together with cell IDs.
        EXPECT_EQ(w.count("select count(*) from Map_City a join Map_City b on b.ID > a.ID and b.CellID < a.CellID"), 0);

        // Mini objects: 1 to 5 distinct kinds per playable cell but the capital, the last at 100 %.
        EXPECT_EQ(w.count("select count(*) from Map_MiniObjects where CellID = 1"), 0);
        // For one cell, n is its rows, k its different kinds and top its highest percentage. Kinds
        // 7, 7 and 9 would give n 3 and k 2, and the cell would be counted as broken.
        EXPECT_EQ(w.count("select count(*) from (select CellID, count(*) n, count(distinct MapObjectID) k, "
                          "max(ExplorePercent) top from Map_MiniObjects group by CellID) "
                          "where n not between 1 and 5 or k <> n or top <> 100"),
                  0);
        // The grouped query above sees only cells that have mini objects, so a cell without any
        // would slip past it. This total catches it: 48 cells on size 1 and 195 on size 2, the
        // capital left out.
        EXPECT_EQ(w.count("select count(distinct CellID) from Map_MiniObjects"), area - 1);

        // Guards: one squad per mini object, settlement but the capital, and site.
        EXPECT_EQ(w.count("select count(*) from City_UnitSquads"),
                  w.count("select count(*) from Map_MiniObjects") +
                      w.count("select count(*) from Cells where MapObjectID between 1 and 5 and ID <> 1"));
        // The equal totals above could hide one object with two squads and another with none, so
        // each mini object is also checked for exactly one squad, on its own cell and with no
        // city.
        EXPECT_EQ(w.count("select count(*) from Map_MiniObjects m where (select count(*) from City_UnitSquads s "
                          "where s.MiniObjectID = m.ID and s.CellID = m.CellID and s.CityID is null) <> 1"),
                  0);
        // The remaining squads must stand on a settlement or a site, and carry the ID of the city
        // there if there is one. A site has no city, so both sides are null; coalesce turns them
        // into 0, since comparing nulls would give neither true nor false and the row would go
        // uncounted.
        EXPECT_EQ(w.count("select count(*) from City_UnitSquads s join Cells c on c.ID = s.CellID where "
                          "s.MiniObjectID is null and (c.MapObjectID not between 1 and 5 or c.ID = 1 or "
                          "coalesce(s.CityID, 0) <> coalesce((select ID from Map_City where CellID = c.ID), 0))"),
                  0);
        // Sizes: mini objects round(0.2 x SquadSize) at least 1, one kind; others round(0.1 x) + 1.
        EXPECT_EQ(w.count("select count(*) from City_UnitSquads s join Map_MiniObjects m on m.ID = s.MiniObjectID "
                          "join Ref_MapObjects o on o.ID = m.MapObjectID where (select count(*) from City_Units u "
                          "where u.UnitSquadID = s.ID) <> max(1, round(o.SquadSize * 0.2)) or (select "
                          "count(distinct UnitID) from City_Units u where u.UnitSquadID = s.ID) <> 1"),
                  0);
        // With a SquadSize of 20 a city or site squad has round(2.0) + 1 = 3 units, where a mini
        // object of the same size would have round(4.0) = 4. The + 1 keeps even the smallest squad
        // from being empty.
        EXPECT_EQ(w.count("select count(*) from City_UnitSquads s join Cells c on c.ID = s.CellID join "
                          "Ref_MapObjects o on o.ID = c.MapObjectID where s.MiniObjectID is null and (select "
                          "count(*) from City_Units u where u.UnitSquadID = s.ID) <> round(o.SquadSize * 0.1) + 1"),
                  0);
        // A settlement's units live on its surface.
        EXPECT_EQ(w.count("select count(*) from City_Units u join City_UnitSquads s on s.ID = u.UnitSquadID join "
                          "Cells c on c.ID = s.CellID join Ref_Units r on r.ID = u.UnitID where s.MiniObjectID is "
                          "null and r.SurfaceID <> c.SurfaceMainID"),
                  0);
        // Every enemy has its own group with health, attack, defence and speed.
        EXPECT_EQ(w.count("select count(*) from City_Units where UnitSquadID is not null"),
                  w.count("select count(distinct StatsGroupID) from City_Units where UnitSquadID is not null"));
        EXPECT_EQ(w.count("select count(*) from City_Units u where UnitSquadID is not null and (select "
                          "count(*) from Ref_StatsGroupList l where l.StatsGroupID = u.StatsGroupID and "
                          "l.StatsID in (1, 2, 4, 7)) <> 4"),
                  0);

        // The player's start: two undead, the starting piece and the stock.
        EXPECT_EQ(w.count("select count(*) from City_Units where CityID = 1 and UnitSquadID is null"), 2);
        EXPECT_EQ(w.count("select count(*) from City_Objects where ObjectID = 110 and CityID = 1"), 1);
        // Each with its vitae and a full skeleton of quality-1 bones.
        EXPECT_EQ(w.count("select count(*) from (select u.ID from City_Units u join Undead_Composition k on "
                          "k.CityUnitID = u.ID join City_Objects o on o.ID = k.CityObjectID where u.CityID = 1 "
                          "group by u.ID having count(*) = 16 and sum(o.ObjectID = 12) = 1)"),
                  2);
        // The inner query sorts by ObjectID before the rows are joined, so the whole stock
        // compares as one string. It has no filter, so a resource too many fails the check as
        // surely as a wrong quantity.
        EXPECT_EQ(w.t.rows("select group_concat(ObjectID || '=' || Quantity) s from (select * from City_Resources "
                           "order by ObjectID)")
                      .at(0)["s"]
                      .asString(),
                  "1=40,2=60,7=1,8=40");

        // Resource sites and treasures.
        EXPECT_EQ(w.count("select count(*) from Cells where BuildingsID is not null"), size == 1 ? 16 : 65);
        // A treasure row without an ObjectID is the grail. The checks on ordinary treasures
        // therefore ask for a non-null ObjectID, and they count cells apart from rows because one
        // cell holds several treasures.
        EXPECT_EQ(w.count("select count(*) from Map_Treasures where ObjectID is null"), 1);
        EXPECT_EQ(w.count("select count(distinct CellID) from Map_Treasures where ObjectID is not null"),
                  size == 1 ? 7 : 29);
        EXPECT_EQ(w.count("select count(*) from (select CellID, count(*) n from Map_Treasures where ObjectID is not "
                          "null group by CellID) where n not between 2 and 5"),
                  0);
        EXPECT_EQ(w.count("select count(*) from Map_Treasures t join Map_Treasures g on g.CellID = t.CellID and "
                          "g.ObjectID is null where t.ObjectID is not null"),
                  0);
        // The join leaves the grail out by itself, as its null ObjectID matches no object. What
        // remains must come from the listed loot groups, have a picture of its own and be neither
        // object 7 nor object 12.
        EXPECT_EQ(w.count("select count(*) from Map_Treasures t join Ref_Objects o on o.ID = t.ObjectID where "
                          "o.LootGroupID not in (1, 2, 3, 4, 6) or o.ID in (7, 12) or o.Texture is null or "
                          "o.Texture = 'BuildingsArtifact'"),
                  0);
        // The grail more than two steps from the capital.
        EXPECT_EQ(w.count("select count(*) from Map_Treasures t where ObjectID is null and CellID in (select b.nID "
                          "from selectNearestCell a join selectNearestCell b on b.CenterID = a.nID where a.CenterID = 1)"),
                  0);
        // No filter on ObjectID here: the grail has to keep off the border just like the ordinary
        // treasures.
        EXPECT_EQ(w.count("select count(*) from Cells c join Map_Treasures t on t.CellID = c.ID where c.Decor = 1"), 0);

        // Fragments: 126 to 131, each in its own foreign city.
        EXPECT_EQ(w.count("select count(*) from City_Objects where ObjectID between 126 and 131"), 6);
        EXPECT_EQ(w.count("select count(distinct CityID) from City_Objects where ObjectID between 126 and 131"), 6);
        EXPECT_EQ(w.count("select count(*) from City_Objects where ObjectID between 126 and 131 and (CityID = 1 or "
                          "CityID not in (select ID from Map_City))"),
                  0);

        // The settings of the start record.
        EXPECT_EQ(w.t.rows("select Value from SysData where Param = 'MapSize'").at(0)["Value"].asString(),
                  std::to_string(size));
        EXPECT_EQ(w.t.rows("select Value from SysData where Param = 'Difficult'").at(0)["Value"].asString(), "2");
        EXPECT_FALSE(w.t.rows("select Value from SysData where Param = 'CreateDate'").at(0)["Value"].asString().empty());
        EXPECT_EQ(w.gen->unitData().size(), std::size_t(w.count("select count(*) from Ref_Units")));
    }
}

// The two sizes the generator is run with; RefusesSettingsOutOfRange covers their neighbours 0 and
// 3. The lambda makes the size readable in the test names.
INSTANTIATE_TEST_SUITE_P(Sizes, GeneratedWorld, ::testing::Values(1, 2),
                         [](const auto& p) { return p.param == 1 ? "Small" : "Medium"; });

// Every world can be won: whatever the seed, all six fragments lie in foreign cities
// on the map's playable cells, each held by guards a squad can attack there. Two per
// settlement kind 3, 2, 1 where the world has them; the fragments a kind short of
// cities leaves go to the other kinds' cities, kind 3's first, then 2's, then 1's.
TEST_P(GeneratedWorld, EverySeedHandsOutTheWholeGrailMap) {
    const int size = GetParam();
    for (std::uint64_t seed = 1; seed <= (size == 1 ? 60u : 10u); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Generated w(size, seed);
        ASSERT_TRUE(w.status) << w.status.error;
        // One row per fragment with the cell of the city that keeps it, reused below as a
        // subquery. The inner joins drop a fragment whose city or cell does not exist, so finding
        // six of them also proves that their cities are on the map.
        const std::string keepers = "select o.ObjectID, c.ID, c.MapObjectID, c.Decor, c.SurfaceMainID from City_Objects o "
                                    "join Map_City m on m.ID = o.CityID join Cells c on c.ID = m.CellID "
                                    "where o.ObjectID between 126 and 131";
        ASSERT_EQ(w.count("select count(distinct ObjectID) from (" + keepers + ")"), 6);
        ASSERT_EQ(w.count("select count(distinct ID) from (" + keepers + ")"), 6);
        // Counts fragments that could not be won: on a border cell, on surface 3 or 4, outside a
        // settlement, or in a city without a defended squad. Squads of mini objects on the same
        // cell do not count as the city's guard, hence the null MiniObjectID.
        EXPECT_EQ(w.count("select count(*) from (" + keepers + ") k where k.Decor <> 0 or k.SurfaceMainID in (3, 4) or "
                          "k.MapObjectID not in (1, 2, 3) or not exists (select 1 from City_UnitSquads s join City_Units u "
                          "on u.UnitSquadID = s.ID where s.CellID = k.ID and s.MiniObjectID is null)"),
                  0);
        // A kind with no city has no row in either query; reading it through operator[] then gives
        // 0, which the sums below rely on.
        std::map<std::int64_t, std::int64_t> kept, cities;
        for (const Record& r : w.t.rows("select MapObjectID k, count(*) n from (" + keepers + ") group by k"))
            kept[r["k"].asInt()] = r["n"].asInt();
        for (const Record& r : w.t.rows("select MapObjectID k, count(*) n from Cells where ID <> 1 and MapObjectID "
                                        "in (1, 2, 3) group by k"))
            cities[r["k"].asInt()] = r["n"].asInt();
        // What is left once each kind has taken at most two. With one city of kind 3, four of kind
        // 2 and five of kind 1, that is 6 - 1 - 2 - 2 = 1.
        std::int64_t left = 6;
        for (std::int64_t kind : {3, 2, 1}) left -= std::min<std::int64_t>(cities[kind], 2);
        // The order matters, as each kind uses up part of the remainder before the next is looked
        // at. In the example kind 3 has no spare city, kind 2 takes the one left over and kind 1
        // gets none, so 1, 3 and 2 fragments are expected.
        for (std::int64_t kind : {3, 2, 1}) {
            const std::int64_t base = std::min<std::int64_t>(cities[kind], 2);
            const std::int64_t more = std::min(cities[kind] - base, left);
            left -= more;
            EXPECT_EQ(kept[kind], base + more) << "kind " << kind;
        }
    }
}

// Every table's rows, as text; the creation date is the only value a seed does not fix.
std::string dump(WorkingCopy& t) {
    std::string out;
    // Sorting tables by name and rows by rowid gives equal databases equal text. Every table needs
    // a rowid for this.
    for (const Record& table : t.rows("select name from sqlite_master where type = 'table' order by name")) {
        const std::string name = table["name"].asString();
        for (const Record& row : t.rows("select * from " + name + " order by rowid")) {
            if (name == "SysData" && row["Param"].asString() == "CreateDate") continue;
            out += name + row.debugString() + "\n";
        }
    }
    return out;
}

// Seed 99 runs twice and must repeat itself down to the last row. Seed 100 must differ, or a
// generator that ignored its seed would pass as well.
TEST(TGenerateMap, TheSameSeedGivesTheSameWorld) {
    std::vector<std::string> worlds;
    for (std::uint64_t seed : {99u, 99u, 100u}) {
        Generated w(2, seed);
        ASSERT_TRUE(w.status) << w.status.error;
        worlds.push_back(dump(w.t));
    }
    EXPECT_EQ(worlds[0], worlds[1]);
    EXPECT_NE(worlds[0], worlds[2]);
}

TEST(TGenerateMap, StepsRunInOneTransactionEach) {
    // A step that fails half-way leaves nothing of itself behind.
    Log::setQuiet(true);
    WorkingCopy t;
    Random::instance().seed(5);
    TGenerateMap gen(1, 1);
    ASSERT_TRUE(gen.runStep(1));
    ASSERT_TRUE(gen.runStep(2));
    ASSERT_TRUE(gen.runStep(3));
    // Step 4 makes the guards and needs this table for their stats, so it gets under way and then
    // fails.
    ASSERT_TRUE(t.run("drop table Ref_StatsGroupList"));
    Status s = gen.runStep(4);
    EXPECT_FALSE(s);
    // Squads and units written before the failure must be rolled back. Zero is the right count
    // because the first three steps, already committed, make neither; the player's own undead do
    // not exist yet at this point either.
    EXPECT_EQ(t.count("select count(*) from City_UnitSquads"), 0);
    EXPECT_EQ(t.count("select count(*) from City_Units"), 0);
    EXPECT_EQ(t.count("select count(*) from Ref_StatsGroup where Nope is null and ID not in "
                      "(select StatsGroupID from Ref_Objects where StatsGroupID is not null)"),
              0);
}

TEST(TGenerateMap, RefusesSettingsOutOfRange) {
    Log::setQuiet(true);
    WorkingCopy t;
    // One setting at a time is out of range: size 0 and 3, then difficulty 0 and 5. The first pair
    // has to name its type so that the bare braces after it can be read as pairs too.
    for (auto [size, difficult] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 5}}) {
        TGenerateMap gen(size, difficult);
        EXPECT_FALSE(gen.runStep(1)) << size << " " << difficult;
    }
    // A refused step must not have touched the map, which is empty in the copied database.
    EXPECT_EQ(t.count("select count(*) from Cells"), 0);
}

TEST(TGenerateMap, DrawsFromEmptyListsAreSkipped) {
    // No mini-object kinds, no unit kind for a surface, no treasure pool: the world is
    // made without them instead of failing or looping.
    Log::setQuiet(true);
    WorkingCopy t;
    // Each statement empties one list the generator draws from. Clearing every Texture empties the
    // treasure pool, since only objects with a picture can be treasures.
    for (const char* sql : {"delete from Ref_MapObjects where OnCell = 0", "delete from Ref_Units where SurfaceID = 2",
                            "update Ref_Objects set Texture = null"})
        ASSERT_TRUE(t.run(sql));
    Random::instance().seed(3);
    TGenerateMap gen(1, 2);
    Status s = gen.generate();
    ASSERT_TRUE(s) << s.error;
    EXPECT_EQ(t.count("select count(*) from Map_MiniObjects"), 0);
    EXPECT_EQ(t.count("select count(*) from Map_Treasures where ObjectID is not null"), 0);
    // The grail is still placed, because it is not drawn from the object pool.
    EXPECT_EQ(t.count("select count(*) from Map_Treasures where ObjectID is null"), 1);
    // Squads may still stand on surface 2; what must be missing is units in them.
    EXPECT_EQ(t.count("select count(*) from City_Units u join City_UnitSquads s on s.ID = u.UnitSquadID join Cells c "
                      "on c.ID = s.CellID where c.SurfaceMainID = 2"),
              0);
}

TEST(TGenerateMap, SeedsFindACellOnEverySmallMap) {
    // The seed range of the small map is 16 cells; whatever the capital and the earlier
    // seeds take, every natural surface gets its territory and the grid is filled.
    Log::setQuiet(true);
    // Only the first two steps run, which is enough to fill the grid and keeps forty worlds
    // affordable.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        WorkingCopy t;
        Random::instance().seed(seed);
        TGenerateMap gen(1, 1);
        ASSERT_TRUE(gen.runStep(1));
        ASSERT_TRUE(gen.runStep(2)) << seed;
        EXPECT_EQ(t.count("select count(distinct SurfaceMainID) from Cells where Decor = 0"), 5) << seed;
        // The full grid of size 1, border included: 15 * 15.
        EXPECT_EQ(t.count("select count(*) from Cells"), 225);
    }
}

// The input of one series of draws. guardKind decides which qualities may be rolled: below 6 it is
// 2 to 4 whatever the unit, from 6 up the range comes from unitQuality and maxQuality.
struct StatsCase {
    std::int64_t unitQuality, maxQuality, level, guardKind;
};

// No world is generated here; the copy only supplies the quality table. The draws are random, so
// each case is repeated 200 times and checked against rules that hold for any roll.
TEST(TGenerateMap, EnemyStatsAddUpAndKeepTheirBase) {
    std::map<std::int64_t, Record> qualities;
    WorkingCopy t;
    for (const Record& q : t.rows("select * from Ref_Qualities")) qualities[q["ID"].asInt()] = q;
    Random::instance().seed(11);
    const StatsCase cases[] = {{1, 4, 0, 1}, {1, 2, 5, 2}, {2, 4, 9, 3}, {3, 4, 16, 4}, {1, 4, 3, 8}, {3, 4, 16, 15}};
    for (const StatsCase& c : cases) {
        for (int i = 0; i < 200; ++i) {
            const Record unit{{"QualityID", c.unitQuality}, {"MaxQualityID", c.maxQuality}, {"Level", c.level}};
            const auto rows = TGenerateMap::drawEnemyStats(unit, c.guardKind, qualities);
            std::map<std::int64_t, std::int64_t> s;
            std::string text;
            for (const auto& [stat, quantity] : rows) {
                text += " " + std::to_string(stat) + ":" + std::to_string(quantity);
                ASSERT_GT(quantity, 0) << text;
                ASSERT_TRUE(s.emplace(stat, quantity).second) << "a stat twice:" << text;
            }
            std::int64_t sum = 0;
            for (auto [stat, v] : s) sum += v;
            // The least an enemy may have: 4 of stat 1 and 2 each of stats 2 and 4. With the 1 of
            // stat 7 required below this makes 9, the floor used for the total. A stat that was
            // not drawn reads as 0 and fails.
            ASSERT_GE(s[1], 4);
            ASSERT_GE(s[2], 2);
            ASSERT_GE(s[4], 2);
            // Some quality the guard may roll explains the total and the attack speed.
            std::vector<std::int64_t> allowed = {2, 3, 4};
            if (c.guardKind >= 6) {
                allowed = {c.unitQuality};
                // maxQuality itself is left out, but the unit's own quality is always in. Unit
                // quality 1 with maximum 4 allows 1, 2 and 3; unit quality 3 with maximum 4 allows
                // only 3.
                for (std::int64_t q = c.unitQuality + 1; q < c.maxQuality; ++q) allowed.push_back(q);
            }
            bool explained = false;
            for (std::int64_t q : allowed) {
                // The cast drops the fraction: level 5 with a coefficient of 1.5 would give 28.5,
                // so 28 points.
                const std::int64_t points = std::int64_t((14 + c.level) * qualities[q]["StatsCoef"].asDouble());
                const std::int64_t d = q > 2 ? q : 0;
                // The draw does not report its quality, so any allowed one that fits will do.
                // Above quality 2 the quality number is added to the total and stat 7 must hold at
                // least that much more than its base of 1. With 28 points, quality 3 needs a sum
                // of 31 and stat 7 of 4 or more, quality 2 a sum of 28 and stat 7 of exactly 1.
                explained |= sum == std::max<std::int64_t>(9, points) + d && (d ? s[7] >= 1 + d : s[7] == 1);
            }
            EXPECT_TRUE(explained) << text;
        }
    }
}

} // namespace
} // namespace vaelgrim
