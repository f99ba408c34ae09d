// The prepared views on a small fixture world (tests/fixtures/db/small_world.sql).
#include "StrengthFigures.h"
#include "TestDatabase.h"
#include "platform/core/SQLTransaction.h"
#include "world/rules/KeptStrength.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

namespace vaelgrim::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class Views : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t.runFixture("small_world.sql"));
    }
    std::set<std::int64_t> ring(int centre) {
        std::set<std::int64_t> out;
        for (const Record& r : t.rows("select nID from selectNearestCell where CenterID = " + std::to_string(centre)))
            out.insert(r["nID"].asInt());
        return out;
    }
    // Stat id -> quantity of one unit in a stats view.
    std::map<std::int64_t, std::int64_t> stats(const std::string& view, int unit) {
        std::map<std::int64_t, std::int64_t> out;
        for (const Record& r : t.rows("select StatsID, Quantity from " + view + " where ID = " + std::to_string(unit)))
            out[r["StatsID"].asInt()] += r["Quantity"].asInt();
        return out;
    }
    Record one(const std::string& sql) {
        auto rows = t.rows(sql);
        EXPECT_EQ(rows.size(), 1u) << sql;
        return rows.empty() ? Record{} : rows.front();
    }
    TestDatabase t;
};

TEST_F(Views, TablesMatchRegardlessOfLetterCaseAndKeepDeclaredNames) {
    auto lower = t.rows("select * from cells order by id");
    auto upper = t.rows("select * from Cells order by ID");
    ASSERT_EQ(lower.size(), 12u);
    EXPECT_EQ(lower, upper);
    EXPECT_THAT(lower.front().names(),
                ElementsAre("ID", "Col", "Row", "SurfaceMainID", "SurfaceSecondID", "Decor", "Fog", "MapObjectID",
                            "Exploration", "Explored", "TotalBuildings", "BuildingsID", "Excavated",
                            "PrevSurfaceMainID", "PrevMapObjectID"));
    // max(ID) of an empty table is a null under the alias.
    SQLResult r = t.db.execute("select max(id) ID from Map_Treasures");
    ASSERT_TRUE(r.hasRows());
    EXPECT_TRUE(r.first().has("ID"));
    EXPECT_TRUE(r.first()["ID"].isNull());
    // No match: no rows at all.
    EXPECT_FALSE(t.db.execute("select CellID from Map_Treasures where ObjectID is null").hasRows());
    // The stock holds only the four resources, once each.
    EXPECT_FALSE(t.db.execute("insert into City_Resources (ObjectID, Quantity) values (5, 1)").ok);
    EXPECT_FALSE(t.db.execute("insert into City_Resources (ObjectID, Quantity) values (1, 1)").ok);
    // A piece inserted without Equipped is not worn.
    EXPECT_EQ(t.count("select Equipped from City_Objects where ID = 7"), 0);
}

TEST_F(Views, NearestCellRingFollowsTheRowShift) {
    // Row 0: nothing above; even row: the columns c - 1 and c below.
    EXPECT_THAT(ring(1), UnorderedElementsAre(1, 2, 5));
    // Odd row 1, column 1: (1,0) (2,0) (0,1) (2,1) (1,2) (2,2) and the centre.
    EXPECT_THAT(ring(6), UnorderedElementsAre(2, 3, 5, 6, 7, 10, 11));
    // Even row 2, column 2, bottom edge: (1,1) (2,1) above, nothing below.
    EXPECT_THAT(ring(11), UnorderedElementsAre(6, 7, 10, 11, 12));
    Record centre = one("select * from selectNearestCell where CenterID = 6 and nID = 7");
    EXPECT_EQ(centre["nCol"].asInt(), 2);
    EXPECT_EQ(centre["nRow"].asInt(), 1);
    EXPECT_EQ(centre["SurfaceMainID"].asInt(), 2);
    EXPECT_EQ(centre["nSurfaceMainID"].asInt(), 5);
}

TEST_F(Views, UndeadStatsAddUpBonesWornPiecesAndSpells) {
    auto s = stats("selectUndeadStats", 1);
    // Stat 2: the rib's two rows 3 + 1 and the blessing's 2; the carried sword is not worn.
    EXPECT_EQ(s[2], 6);
    EXPECT_EQ(s[4], 4); // worn helm 2 + blessing 2
    EXPECT_EQ(s[1], 2);
    EXPECT_EQ(s[3], 2);
    EXPECT_EQ(s[7], 1);
    EXPECT_EQ(s[8], 1);
    EXPECT_EQ(s.count(5), 0u);
    // Once worn, the sword counts.
    ASSERT_TRUE(t.db.execute("update City_Objects set Equipped = 1 where ID = 5").ok);
    EXPECT_EQ(stats("selectUndeadStats", 1)[2], 11);
    // Enemies never appear among the undead.
    EXPECT_TRUE(stats("selectUndeadStats", 3).empty());
}

TEST_F(Views, EnemyStatsTakeTheCurseAndNeverFallBelowZero) {
    EXPECT_EQ(stats("selectEnemyUnitStats", 3), (std::map<std::int64_t, std::int64_t>{{1, 6}, {2, 3}, {4, 4}, {7, 1}}));
    ASSERT_TRUE(t.run("insert into City_UnitSquadTempStats (HeroSkillID, UnitSquadID, StatsID, Value, Till) values (8, 2, 2, -2, 9);\n"
                      "insert into City_UnitSquadTempStats (HeroSkillID, UnitSquadID, StatsID, Value, Till) values (8, 2, 4, -6, 9);\n"));
    auto s = stats("selectEnemyUnitStats", 3);
    EXPECT_EQ(s[2], 1);
    EXPECT_EQ(s[4], 0);
    EXPECT_TRUE(stats("selectEnemyUnitStats", 1).empty());
    // Worn gear counts for enemies as well; a piece it only holds does not.
    ASSERT_TRUE(t.run("insert into Ref_StatsGroup (ID, Nope) values (107, null);\n"
                      "insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (107, 5, 4);\n"
                      "insert into City_Objects (ID, ObjectID, UnitID, Equipped, QualityID, StatsGroupID) values (20, 30, 3, 1, 1, 107);\n"
                      "insert into City_Objects (ID, ObjectID, UnitID, Equipped, QualityID, StatsGroupID) values (21, 30, 3, 0, 1, 105);\n"));
    s = stats("selectEnemyUnitStats", 3);
    EXPECT_EQ(s[5], 4);
    EXPECT_EQ(s[2], 1);
    // TotalPower weighs exactly these stats: 6 + 3 x 1 + 3 x 0 + 4 + 6 x 1.
    EXPECT_EQ(one("select TotalPower from selectEnemyUnitPower where ID = 3")["TotalPower"].asInt(), 19);
}

TEST_F(Views, PowerAndTotalPowerShareOneScale) {
    EXPECT_EQ(one("select Power from selectUndeadPower where ID = 1")["Power"].asInt(), 41);
    EXPECT_EQ(one("select TotalPower from selectEnemyUnitPower where ID = 3")["TotalPower"].asInt(), 33);
    // An undead and an enemy with equal stats have equal power: give the enemy the undead's rows.
    ASSERT_TRUE(t.run("delete from Ref_StatsGroupList where StatsGroupID = 103;\n"
                      "insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) "
                      "select 103, StatsID, Quantity from selectUndeadStats where ID = 1;\n"));
    EXPECT_EQ(one("select TotalPower from selectEnemyUnitPower where ID = 3")["TotalPower"].asInt(), 41);
    // A piece's power is the sum of its stats' parts, on the same scale.
    EXPECT_EQ(t.count("select sum(TotalPower) from selectObjectPower where ID = 5"), 15);
    Record rib = one("select * from selectObjectPower where ID = 2 and StatsID = 2");
    EXPECT_EQ(rib["Quantity"].asInt(), 4); // two rows of one stat, one row out
    EXPECT_EQ(rib["TotalPower"].asInt(), 12);
    EXPECT_EQ(one("select EquipmentTypeID from selectObjectPower where ID = 4")["EquipmentTypeID"].asInt(), 1);
}

TEST_F(Views, UndeadStateCountsBonesByTheirBaseKind) {
    Record b = one("select * from selectLostBones where CityUnitID = 1");
    EXPECT_EQ(b["Max3"].asInt(), 8);
    EXPECT_EQ(b["Cur3"].asInt(), 7);
    EXPECT_EQ(b["Cur56"].asInt(), 1); // the ancient leg bone counts as a leg bone
    EXPECT_EQ(b["Cur11"].asInt(), 0);
    Record upgraded = one("select * from selectLostBones where CityUnitID = 2");
    EXPECT_EQ(upgraded["Max3"].asInt(), 9);
    EXPECT_EQ(upgraded["Max55"].asInt(), 3);

    Record fit = one("select * from selectUndeadState where CityUnitID = 1");
    EXPECT_EQ(fit["LostBones"].asInt(), 7);
    EXPECT_EQ(fit["Enabled"].asInt(), 1);
    Record raising = one("select * from selectUndeadState where CityUnitID = 2");
    EXPECT_EQ(raising["Enabled"].asInt(), 0); // still being raised
    EXPECT_EQ(raising["LostBones"].asInt(), 21);
    // Losing a bone below half a skeleton takes it out of the fight.
    ASSERT_TRUE(t.db.execute("delete from Undead_Composition where ID = 10").ok);
    EXPECT_EQ(one("select Enabled from selectUndeadState where CityUnitID = 1")["Enabled"].asInt(), 0);
}

TEST_F(Views, SquadInfoCountsOnlyFightingUndead) {
    Record sq = one("select * from selectUndeadSquadInfo where UnitSquadID = 1");
    EXPECT_EQ(sq["Title"].asString(), "Grave Guard");
    EXPECT_EQ(sq["Col"].asInt(), 0);
    EXPECT_EQ(sq["Row"].asInt(), 0);
    EXPECT_EQ(sq["ReadyAfter"].asInt(), 3);
    EXPECT_EQ(sq["Power"].asInt(), 41);
    EXPECT_EQ(sq["s1"].asInt(), 2);
    EXPECT_EQ(sq["s3"].asInt(), 2);
    EXPECT_EQ(sq["s4"].asInt(), 4);
    EXPECT_EQ(sq["s6"].asInt(), 0);
    EXPECT_EQ(sq["s8"].asInt(), 1);
    EXPECT_EQ(one("select ReadyAfter from selectScoutSquads where UnitSquadID = 1")["ReadyAfter"].asInt(), 3);
    // Everyone ready: 0 in the squad info, null for the scouts.
    ASSERT_TRUE(t.db.execute("update City_Units set ReadyAfter = null").ok);
    EXPECT_EQ(one("select ReadyAfter from selectUndeadSquadInfo where UnitSquadID = 1")["ReadyAfter"].asInt(), 0);
    EXPECT_TRUE(one("select ReadyAfter from selectScoutSquads where UnitSquadID = 1")["ReadyAfter"].isNull());
    // A target cell gives its position.
    ASSERT_TRUE(t.db.execute("update City_UnitSquads set TargetCellID = 7, InWay = 2, Goal = 0 where ID = 1").ok);
    sq = one("select * from selectUndeadSquadInfo where UnitSquadID = 1");
    EXPECT_EQ(sq["tCol"].asInt(), 2);
    EXPECT_EQ(sq["tRow"].asInt(), 1);
    // Only the player's squads are listed.
    EXPECT_FALSE(t.db.execute("select * from selectUndeadSquadInfo where UnitSquadID = 2").hasRows());
}

TEST_F(Views, SquadSpeedIsTheSumOverItsFightingUndead) {
    // Undead 4 joins squad 1: a vitae and eight bones, one of them with speed 5.
    ASSERT_TRUE(t.run(R"(
insert into Ref_StatsGroup (ID, Nope) values (200, null);
insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (200, 3, 5);
insert into City_Units (ID, UnitID, CityID, UnitSquadID, QualityID) values (4, 1, 1, 1, 1);
insert into City_Objects (ID, ObjectID, QualityID, StatsGroupID) values (40, 12, 2, 106);
insert into City_Objects (ID, ObjectID, QualityID, StatsGroupID) values (41, 3, 1, 200);
insert into Undead_Composition (CityObjectID, CityUnitID) values (40, 4);
insert into Undead_Composition (CityObjectID, CityUnitID) values (41, 4);
)"));
    for (int piece = 42; piece <= 48; ++piece)
        ASSERT_TRUE(t.run("insert into City_Objects (ID, ObjectID, QualityID) values (" + std::to_string(piece) +
                          ", 3, 1);\ninsert into Undead_Composition (CityObjectID, CityUnitID) values (" +
                          std::to_string(piece) + ", 4);"));
    EXPECT_EQ(one("select s3 from selectUndeadSquadInfo where UnitSquadID = 1")["s3"].asInt(), 2 + 5);
    EXPECT_EQ(one("select s3 from selectScoutSquads where UnitSquadID = 1")["s3"].asInt(), 2 + 5);
    // Ready written as 0 is ready as well: still null for the scouts.
    ASSERT_TRUE(t.db.execute("update City_Units set ReadyAfter = 0").ok);
    EXPECT_TRUE(one("select ReadyAfter from selectScoutSquads where UnitSquadID = 1")["ReadyAfter"].isNull());
    EXPECT_EQ(one("select ReadyAfter from selectUndeadSquadInfo where UnitSquadID = 1")["ReadyAfter"].asInt(), 0);
}

TEST_F(Views, AnEmptySquadHasNoPowerAndCannotScout) {
    ASSERT_TRUE(t.db.execute("insert into City_UnitSquads (ID, Title, CityID, CellID) values (3, 'Empty', 1, 1)").ok);
    Record sq = one("select * from selectUndeadSquadInfo where UnitSquadID = 3");
    EXPECT_TRUE(sq["Power"].isNull());
    EXPECT_EQ(sq["s3"].asInt(), 1);
    EXPECT_EQ(sq["s6"].asInt(), 0);
    EXPECT_EQ(sq["s8"].asInt(), 0);
    EXPECT_EQ(sq["ReadyAfter"].asInt(), 0);
    EXPECT_FALSE(t.db.execute("select * from selectScoutSquads where UnitSquadID = 3").hasRows());
}

TEST_F(Views, CellDefenceSumsSquadsBuildingsAndTheCapital) {
    // Cell 1: the squad's power 41 and the capital's two buildings of level 1.
    EXPECT_EQ(t.count("select sum(Defence) from selectCellDefence where ID = 1"), 41 + 20);
    // Cell 12: the finished mine of level 2; the quarry under construction adds nothing.
    EXPECT_EQ(t.count("select sum(Defence) from selectCellDefence where ID = 12"), 30);
    // A squad on the road does not defend.
    ASSERT_TRUE(t.db.execute("update City_UnitSquads set InWay = 2, TargetCellID = 2 where ID = 1").ok);
    EXPECT_EQ(t.count("select sum(Defence) from selectCellDefence where ID = 1"), 20);
    EXPECT_FALSE(t.db.execute("select * from selectCellDefence where ID = 2").hasRows());
}

TEST_F(Views, ResourcesListTheDailyOutputOfEachResource) {
    auto rows = t.rows("select ObjectID, Qty from selectResources");
    ASSERT_EQ(rows.size(), 4u);
    std::map<std::int64_t, std::int64_t> qty;
    for (const Record& r : rows) qty[r["ObjectID"].asInt()] = r["Qty"].asInt();
    // The capital's gold mine (level 1) and the mine of level 2 on cell 12, 4 gold and 4 essence per level.
    EXPECT_EQ(qty, (std::map<std::int64_t, std::int64_t>{{1, 12}, {2, 0}, {7, 12}, {8, 0}}));
}

TEST_F(Views, BuildingsDataGivesTheNextLevelsRequirements) {
    auto amount = [&](int building, int object, int type) {
        return t.count("select Quantity from selectBuildingsData where ID = " + std::to_string(building) +
                       " and ObjectID = " + std::to_string(object) + " and Type = " + std::to_string(type));
    };
    EXPECT_EQ(amount(2, 1, 0), 15);   // not built: the listed amount
    EXPECT_EQ(amount(1, 2, 0), 30);   // level 1: 20 x 1 x 1.5
    EXPECT_EQ(amount(1, 37, 0), 1);   // the artifact is needed once
    EXPECT_EQ(amount(1, 1, 1), 4);    // output per level
    Record art = one("select * from selectBuildingsData where ID = 1 and ObjectID = 37");
    EXPECT_EQ(art["LootGroupID"].asInt(), 1);
    EXPECT_EQ(art["QualityID"].asInt(), 1);
    EXPECT_EQ(art["onCell"].asInt(), 0);
    EXPECT_DOUBLE_EQ(art["CoefPerLevel"].asDouble(), 1.5);
    // The marketplace at its top level asks for more than any stock holds.
    EXPECT_FALSE(t.db.execute("select * from selectBuildingsData where ID = 7 and ObjectID = 7").hasRows());
    ASSERT_TRUE(t.db.execute("update Buildings set Level = 5 where ID = 7").ok);
    EXPECT_EQ(amount(7, 7, 0), 999999);
}

// The figures kept per undead and for the capital follow every kind of change to what
// they derive from, and a game saved before they were kept gets them derived.
TEST_F(Views, KeptStrengthFollowsEveryChangeItDerivesFrom) {
    struct Change {
        const char* what;
        const char* sql;
    };
    const Change changes[] = {
        {"a bone built in", "insert into City_Objects (ID, ObjectID, QualityID, StatsGroupID) values (50, 3, 1, 102);\n"
                            "insert into Undead_Composition (CityObjectID, CityUnitID) values (50, 1);"},
        {"a wound takes a bone out", "delete from Undead_Composition where ID = 5;"},
        {"a bone moves to another undead", "update Undead_Composition set CityUnitID = 2 where ID = 2;"},
        {"the vitae destroyed", "delete from City_Objects where ID = 1;"},
        {"a piece changes kind", "update City_Objects set ObjectID = 12 where ID = 8;"},
        {"a piece gets other stats", "update City_Objects set StatsGroupID = 105 where ID = 2;"},
        {"a stat row changes", "update Ref_StatsGroupList set Quantity = 9 where StatsGroupID = 101 and StatsID = 1;"},
        {"a stat row added", "insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (102, 6, 3);"},
        {"a stat row removed", "delete from Ref_StatsGroupList where StatsGroupID = 104;"},
        {"a piece worn", "update City_Objects set Equipped = 1 where ID = 5;"},
        {"a piece taken off", "update City_Objects set Equipped = 0 where ID = 4;"},
        {"a piece handed to another undead", "update City_Objects set UnitID = 2 where ID = 4;"},
        {"a new piece worn", "insert into City_Objects (ID, ObjectID, UnitID, Equipped, QualityID, StatsGroupID)"
                             " values (51, 13, 1, 1, 1, 105);"},
        {"a blessing", "insert into City_UnitSquadTempStats (HeroSkillID, UnitSquadID, StatsID, Value, Till) values (5, 1, 1, 4, 10);"},
        {"a curse below nothing", "insert into City_UnitSquadTempStats (HeroSkillID, UnitSquadID, StatsID, Value, Till)"
                                  " values (8, 1, 8, -9, 10);"},
        {"a spell changes", "update City_UnitSquadTempStats set Value = 7 where StatsID = 2;"},
        {"the spells expire", "delete from City_UnitSquadTempStats where Till = 10;"},
        {"leaving the squad", "update City_Units set UnitSquadID = null where ID = 1;"},
        {"joining a squad without spells", "insert into City_UnitSquads (ID, Title, CityID, CellID) values (3, 'New', 1, 1);\n"
                                           "update City_Units set UnitSquadID = 3 where ID = 1;"},
        {"not ready", "update City_Units set ReadyAfter = 2 where ID = 1;"},
        {"an upgrade", "update City_Units set Upgrades = 2 where ID = 1;"},
        {"raised", "insert into City_Units (ID, UnitID, CityID, UnitSquadID, QualityID) values (4, 1, 1, 1, 1);\n"
                   "insert into City_Objects (ID, ObjectID, QualityID, StatsGroupID) values (52, 62, 1, 102);\n"
                   "insert into Undead_Composition (CityObjectID, CityUnitID) values (52, 4);"},
        {"destroyed", "delete from City_Units where ID = 1;"},
        {"no longer the player's", "update City_Units set CityID = null where ID = 1;"},
        {"an enemy taken over", "update City_Units set CityID = 1, UnitSquadID = 1 where ID = 3;"},
        {"a capital building raised", "update Buildings set Level = 3 where ID = 1;"},
        {"a capital building built", "update Buildings set Level = 1 where ID = 2;"},
        {"the capital razed", "update Buildings set Level = null where OnCell = 0;"},
    };
    const std::string figures = "select 'u', * from Undead_Strength union all select 'c', *, 0, 0, 0, 0, 0, 0 from City_Strength";
    ASSERT_THAT(strengthMismatches(t.db), ::testing::IsEmpty());
    const auto before = t.rows(figures);
    for (const Change& c : changes) {
        // Each change on the fixture as it was.
        SQLTransaction tx(t.db);
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(t.run(c.sql)) << c.what;
        EXPECT_THAT(strengthMismatches(t.db), ::testing::IsEmpty()) << c.what;
        EXPECT_NE(t.rows(figures), before) << c.what << " changed no figure";
        tx.rollback();
        ASSERT_EQ(t.rows(figures), before);
    }
}

TEST_F(Views, AGameSavedBeforeTheFiguresWereKeptGetsThemDerived) {
    // Such a game has its squads' strength in its views and nothing kept.
    const std::string squads = "select UnitSquadID, Power, s1, s3, s4, s6, s8 from selectUndeadSquadInfo order by 1";
    const std::string defence = "select ID, sum(Defence) from selectCellDefence group by ID order by 1";
    const auto squadsBefore = t.rows(squads), defenceBefore = t.rows(defence);
    for (const Record& r : t.rows("select type, name from sqlite_master where type = 'trigger' or name in"
                                  " ('Strength_Refresh', 'City_StrengthRefresh', 'Undead_Strength', 'City_Strength')"))
        ASSERT_TRUE(t.db.execute("drop " + r["type"].asString() + " if exists " + r["name"].asString()).ok) << r["name"].asString();
    ASSERT_TRUE(t.run("drop view v_SquadStrength;\n"
                      "create view v_SquadStrength as select p.UnitSquadID, count(*) Qty, sum(p.Power) Power, sum(p.s1) s1,"
                      " max(1, sum(p.s3)) s3, sum(p.s4) s4, sum(p.s6) s6, sum(p.s8) s8 from v_UndeadStrength p"
                      " join selectUndeadState st on st.CityUnitID = p.ID and st.Enabled = 1"
                      " where p.UnitSquadID is not null group by p.UnitSquadID;"));
    ASSERT_TRUE(KeptStrength::ensure(t.db, t.path().parent_path() / "missing.db").error.size() > 0)
        << "without the template nothing can be kept";
    EXPECT_EQ(t.count("select count(*) from sqlite_master where name = 'Undead_Strength'"), 0) << "nothing half done";

    const Status kept = KeptStrength::ensure(t.db, dataDir() / "data.db");
    ASSERT_TRUE(kept) << kept.error;
    EXPECT_THAT(strengthMismatches(t.db), ::testing::IsEmpty());
    EXPECT_EQ(t.rows(squads), squadsBefore);
    EXPECT_EQ(t.rows(defence), defenceBefore);
    EXPECT_EQ(t.count("select count(*) from Undead_Strength"), 2);
    // From now on the triggers keep them.
    ASSERT_TRUE(t.run("delete from City_UnitSquadTempStats;\nupdate Buildings set Level = 4 where ID = 1;"));
    EXPECT_THAT(strengthMismatches(t.db), ::testing::IsEmpty());
    EXPECT_EQ(t.count("select Power from selectUndeadSquadInfo where UnitSquadID = 1"), 41 - 3 * 2 - 3 * 2);
    // A game that keeps them already is left as it is.
    ASSERT_TRUE(KeptStrength::ensure(t.db, t.path().parent_path() / "missing.db"));
}

} // namespace
} // namespace vaelgrim::test
