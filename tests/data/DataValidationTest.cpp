// Checks the shipped game data against the constraints the rules rely on.
#include "TestDatabase.h"
#include "mapscreen/THelp.h"

#include <gmock/gmock.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vaelgrim::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ShippedData : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t.ok()) << "cannot open " << (dataDir() / "data.db"); }

    std::vector<std::int64_t> ints(const std::string& sql) {
        std::vector<std::int64_t> out;
        for (const Record& r : t.rows(sql)) out.push_back(r.at(0).second.asInt());
        return out;
    }
    std::vector<std::string> texts(const std::string& sql) {
        std::vector<std::string> out;
        for (const Record& r : t.rows(sql)) out.push_back(r.at(0).second.asString());
        return out;
    }

    TestDatabase t;
};

TEST_F(ShippedData, QualitiesHaveStrictlyFallingChancesFromOneHundred) {
    auto rows = t.rows("select ID, Chance, StatsCoef from Ref_Qualities order by ID");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["Chance"].asInt(), 100);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["ID"].asInt(), static_cast<std::int64_t>(i + 1));
        if (i) {
            EXPECT_LT(rows[i]["Chance"].asInt(), rows[i - 1]["Chance"].asInt());
            EXPECT_GT(rows[i]["StatsCoef"].asDouble(), rows[i - 1]["StatsCoef"].asDouble());
        }
        EXPECT_GT(rows[i]["Chance"].asInt(), 0);
    }
}

TEST_F(ShippedData, FixedIdentifiersArePresent) {
    EXPECT_THAT(ints("select ID from Ref_Surfaces order by ID"), ElementsAre(1, 2, 3, 4, 5, 6));
    // The generator takes the first seven on-cell kinds in ID order as 1-7.
    EXPECT_THAT(ints("select ID from Ref_MapObjects where OnCell = 1 order by ID"), ElementsAre(1, 2, 3, 4, 5, 6, 7));
    EXPECT_GE(t.count("select count(*) from Ref_MapObjects where OnCell = 0"), 6);
    EXPECT_EQ(t.count("select count(*) from Ref_Units where ID = 1"), 1);
    EXPECT_EQ(t.count("select QualityID from Ref_Units where ID = 21"), 4);
    EXPECT_THAT(ints("select ID from Ref_Objects where LootGroupID = 4 order by ID"), ElementsAre(1, 2, 7, 8));
    for (int id : {12, 73, 110, 122, 126, 127, 128, 129, 130, 131})
        EXPECT_EQ(t.count("select count(*) from Ref_Objects where ID = " + std::to_string(id)), 1) << id;
    EXPECT_EQ(t.count("select LootGroupID from Ref_Objects where ID = 73"), 6);
    EXPECT_EQ(t.count("select QualityID from Ref_Objects where ID = 110"), 1);
    EXPECT_EQ(t.count("select StatsGroupID from Ref_Objects where ID = 12"), 44);
    EXPECT_EQ(t.count("select count(*) from Ref_StatsGroupList where StatsGroupID = 44 and StatsID = 7"), 1);
    EXPECT_THAT(ints("select ID from Ref_EquipmentTypes order by ID"), ElementsAre(1, 2, 3, 4, 5, 6));
    EXPECT_THAT(ints("select ID from Buildings order by ID"), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 23));
    EXPECT_THAT(ints("select ID from Buildings where OnCell = 1 order by ID"), ElementsAre(4, 23));
    EXPECT_EQ(t.count("select count(*) from Hero"), 1);
    EXPECT_THAT(ints("select ID from Hero_Skills order by ID"), ElementsAre(1, 5, 6, 7, 8, 9, 10));
    EXPECT_THAT(ints("select ID from Ref_Quests order by ID"), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    EXPECT_THAT(ints("select ID from Ref_Quests where isMain = 1 order by ID"), ElementsAre(1, 2, 9, 10));
    std::vector<std::int64_t> hints;
    for (int i = 1; i <= 21; ++i) hints.push_back(i);
    EXPECT_EQ(ints("select ID from Help order by ID"), hints);
    // Steps 3, 5 and 16 open only as follow-ups; a step waiting for one of them could
    // wait for good once a load has dropped the arrow that leads to it.
    EXPECT_THAT(ints("select ID from Help where ChekPrev = 1 and ID - 1 in (3, 5, 16)"), IsEmpty());
}

TEST_F(ShippedData, GameStateTablesAreEmpty) {
    for (const char* table : {"Cells", "Map_City", "Map_MiniObjects", "Map_Treasures", "Map_Buildings", "Map_EnemyAttack",
                              "City_Resources", "City_Objects", "City_Units", "City_UnitSquads",
                              "City_UnitSquadTempStats", "City_Quests", "Undead_Composition"})
        EXPECT_EQ(t.count(std::string("select count(*) from ") + table), 0) << table;
}

TEST_F(ShippedData, SysDataHoldsEveryParameterOnce) {
    auto value = [&](const std::string& where) {
        return t.db.execute("select Value from SysData where " + where).first()["Value"];
    };
    EXPECT_EQ(value("ID = 2 and Param = 'Day'").asString().empty(), false);
    EXPECT_EQ(value("ID = 8 and Param = 'LastEnemyAttack'").asString(), "0");
    EXPECT_EQ(value("ID = 9").asString(), "1");
    for (const char* p : {"Difficult", "MapSize", "CreateDate"})
        EXPECT_EQ(t.count(std::string("select count(*) from SysData where Param = '") + p + "'"), 1) << p;
    EXPECT_EQ(t.count("select count(*) from SysData"), t.count("select count(distinct Param) from SysData"));
    // The version as the shell turns it into a number: each part scaled to three digits.
    const std::string version = value("ID = 10").asString();
    int major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(version.c_str(), "%d.%d.%d", &major, &minor, &patch), 3) << version;
    EXPECT_GE(major * 1000000 + minor * 1000 + patch, 9004) << version;
}

// Cumulative thresholds: strictly ascending within each group and ending at 100.
TEST_F(ShippedData, CumulativePercentTablesEndAtOneHundred) {
    struct Table { const char* name; const char* group; };
    for (Table tb : {Table{"Ref_EquipmentTypeStats", "EquipmentTypeID"}, Table{"Ref_MapObjectsLootPercent", "MapObjectID"},
                     Table{"Ref_QuestReward", "QuestID"}}) {
        std::map<std::int64_t, std::vector<std::int64_t>> groups;
        for (const Record& r : t.rows(std::string("select ") + tb.group + " G, Percent from " + tb.name +
                                            " order by G, Percent"))
            groups[r["G"].asInt()].push_back(r["Percent"].asInt());
        ASSERT_FALSE(groups.empty()) << tb.name;
        for (const auto& [g, p] : groups) {
            for (std::size_t i = 1; i < p.size(); ++i) EXPECT_LT(p[i - 1], p[i]) << tb.name << " " << g;
            EXPECT_GE(p.front(), 1) << tb.name << " " << g;
            EXPECT_EQ(p.back(), 100) << tb.name << " " << g;
        }
    }
    // Every equipment type and every side quest has its table.
    EXPECT_EQ(t.count("select count(distinct EquipmentTypeID) from Ref_EquipmentTypeStats"), 6);
    EXPECT_THAT(ints("select distinct QuestID from Ref_QuestReward order by QuestID"),
                ElementsAre(3, 4, 5, 6, 7, 8));
}

TEST_F(ShippedData, GuardSharesOfEveryMiniObjectKindAddUpToOneHundred) {
    EXPECT_THAT(ints("select m.ID from Ref_MapObjects m left join Ref_MapObjectUnitPercent p on p.MapObjectID = m.ID "
                     "where m.OnCell = 0 group by m.ID having coalesce(sum(p.Percent), 0) <> 100"),
                IsEmpty());
    EXPECT_THAT(ints("select p.UnitID from Ref_MapObjectUnitPercent p left join Ref_Units u on u.ID = p.UnitID "
                     "where u.ID is null or u.ID in (1, 21)"),
                IsEmpty());
}

// A small map gives each natural land about 12 playable cells. Every settlement kind
// must still appear on each of them, so that at least two cities of each kind keep
// a grail-map fragment; and the quotas must leave room for sites and open land.
TEST_F(ShippedData, SettlementQuotasFitTheSmallMap) {
    double total = 0;
    for (const Record& k : t.rows("select ID, MinPercentQty, MaxPercentQty from Ref_MapObjects where ID in (1, 2, 3)")) {
        SCOPED_TRACE(k["ID"].asInt());
        EXPECT_GE(k["MinPercentQty"].asDouble() * 12, 0.5);
        EXPECT_LE(k["MinPercentQty"].asDouble(), k["MaxPercentQty"].asDouble());
        total += k["MaxPercentQty"].asDouble();
    }
    EXPECT_LT(total, 0.5);
    for (const Record& k : t.rows("select ID, MinPercentQty, MaxPercentQty, SquadSize from Ref_MapObjects where ID in (4, 5)")) {
        SCOPED_TRACE(k["ID"].asInt());
        EXPECT_GE(k["MinPercentQty"].asDouble() * 49, 0.5); // at least one site of each kind on 49 cells
        EXPECT_GT(k["SquadSize"].asInt(), 0);
    }
    EXPECT_EQ(t.count("select count(*) from Ref_MapObjects where OnCell = 0 and SquadSize < 5"), 0); // guards of one or more
}

TEST_F(ShippedData, EveryNaturalSurfaceHasSeveralEnemyKinds) {
    for (int s : {1, 2, 5, 6}) {
        const std::string where = " from Ref_Units where ID not in (1, 21) and SurfaceID = " + std::to_string(s);
        EXPECT_GE(t.count("select count(*)" + where), 3) << s;
        EXPECT_GT(t.count("select max(Level)" + where), t.count("select min(Level)" + where)) << s;
        EXPECT_GT(t.count("select max(QualityID)" + where), t.count("select min(QualityID)" + where)) << s;
    }
    EXPECT_EQ(t.count("select count(*) from Ref_Units where SurfaceID in (3, 4)"), 0);
}

TEST_F(ShippedData, ReferencedGroupsAndCompositionsResolve) {
    // Template stats groups exist and hold rows.
    EXPECT_THAT(ints("select o.ID from Ref_Objects o where o.StatsGroupID is not null and not exists "
                     "(select 1 from Ref_StatsGroupList l where l.StatsGroupID = o.StatsGroupID)"),
                IsEmpty());
    EXPECT_THAT(ints("select o.ID from Ref_Objects o left join Ref_StatsGroup g on g.ID = o.StatsGroupID "
                     "where o.StatsGroupID is not null and g.ID is null"),
                IsEmpty());
    EXPECT_THAT(ints("select l.ID from Ref_StatsGroupList l left join Ref_StatsGroup g on g.ID = l.StatsGroupID "
                     "where g.ID is null or l.StatsID not between 1 and 8"),
                IsEmpty());
    // Every composition named anywhere has entries, and every entry names an object kind.
    const char* named = "select CompositionID C from Ref_Objects where CompositionID is not null "
                        "union select CompositionID from Ref_Units where CompositionID is not null "
                        "union select CompositionID from Buildings "
                        "union select ProduceCompositionID from Buildings where ProduceCompositionID is not null";
    EXPECT_THAT(ints(std::string("select C from (") + named + ") where C not in (select CompositionID from Ref_CompositionList)"),
                IsEmpty());
    EXPECT_THAT(ints("select c.ID from Ref_CompositionList c left join Ref_Objects o on o.ID = c.ObjectID "
                     "where o.ID is null or c.Quantity <= 0"),
                IsEmpty());
    // Production holds only the four resources; each requirement list has its building artifact.
    EXPECT_THAT(ints("select c.ObjectID from Buildings b join Ref_CompositionList c on c.CompositionID = b.ProduceCompositionID "
                     "where c.ObjectID not in (1, 2, 7, 8)"),
                IsEmpty());
    EXPECT_THAT(ints("select b.ID from Buildings b where not exists (select 1 from Ref_CompositionList c "
                     "join Ref_Objects o on o.ID = c.ObjectID where c.CompositionID = b.CompositionID "
                     "and o.LootGroupID = 1 and o.QualityID = 1 and o.Texture = 'BuildingsArtifact')"),
                IsEmpty());
    // Equipment kinds name an equipment type with stat rows.
    EXPECT_THAT(ints("select ID from Ref_Objects where LootGroupID = 2 and (EquipmentTypeID is null or "
                     "EquipmentTypeID not in (select EquipmentTypeID from Ref_EquipmentTypeStats))"),
                IsEmpty());
}

TEST_F(ShippedData, BoneKindsAreGroupedAsTheMapExpects) {
    // bones[1] lists the six base kinds in row order; the cemeteries draw among them by index.
    EXPECT_THAT(ints("select ID from Ref_Objects where LootGroupID = 3 and QualityID = 1 order by ID"),
                ElementsAre(3, 11, 53, 54, 55, 56));
    EXPECT_EQ(t.count("select count(*) from Ref_Objects where ID in (3, 11, 53, 54, 55, 56) and Texture is null "
                      "and StatsGroupID is not null"),
              6);
    // Better kinds name a base kind.
    EXPECT_THAT(ints("select ID from Ref_Objects where LootGroupID = 3 and QualityID > 1 and "
                     "(Texture is null or Texture not in ('3', '11', '53', '54', '55', '56'))"),
                IsEmpty());
    EXPECT_GE(t.count("select count(*) from Ref_Objects where LootGroupID = 3 and QualityID > 1"), 1);
    EXPECT_THAT(ints("select ID from Ref_Objects where LootGroupID = 3 and QualityID not in (select ID from Ref_Qualities)"),
                IsEmpty());
}

TEST_F(ShippedData, EquipmentAndArtifactsCoverEveryQuality) {
    // The workshop finds a kind of every type at every quality it may be asked for.
    for (int type = 1; type <= 6; ++type)
        for (int q = 1; q <= 4; ++q)
            EXPECT_GE(t.count("select count(*) from Ref_Objects where LootGroupID = 2 and EquipmentTypeID = " +
                              std::to_string(type) + " and QualityID <= " + std::to_string(q) +
                              " and MaxQualityID >= " + std::to_string(q)),
                      1)
                << "type " << type << " quality " << q;
    // Every enemy kind below the best quality can be armed.
    EXPECT_THAT(ints("select u.ID from Ref_Units u where u.ID not in (1, 21) and u.QualityID < 4 and not exists "
                     "(select 1 from Ref_Objects o where o.LootGroupID = 2 and o.QualityID >= u.QualityID "
                     "and o.MaxQualityID <= u.MaxQualityID)"),
                IsEmpty());
    // Battles hand out item artifacts of each quality from the guarded places.
    for (int q = 1; q <= 4; ++q)
        EXPECT_GE(t.count("select count(*) from Ref_Objects where LootGroupID = 1 and Texture <> 'BuildingsArtifact' "
                          "and QualityID = " + std::to_string(q)),
                  1)
            << q;
    for (const char* kind : {"StuffArtifact", "UnitArtifact"})
        EXPECT_EQ(t.count(std::string("select count(*) from Ref_Objects where Texture = '") + kind +
                          "' and (LootGroupID <> 1 or StatsGroupID is null)"),
                  0)
            << kind;
    EXPECT_THAT(ints("select ID from Ref_Objects where LootGroupID = 1 and Texture not in "
                     "('BuildingsArtifact', 'StuffArtifact', 'UnitArtifact')"),
                IsEmpty());
    // Brewable potions have recipes.
    EXPECT_THAT(ints("select o.ID from Ref_Objects o where o.LootGroupID = 6 and o.Type = 2 and not exists "
                     "(select 1 from Ref_CompositionList c where c.CompositionID = o.CompositionID)"),
                IsEmpty());
    // What slain enemies drop is brewed with, and every ingredient but soul essence is
    // dropped by some enemy.
    const std::string drops = "(select c.ObjectID from Ref_Units u join Ref_CompositionList c on c.CompositionID = u.CompositionID)";
    const std::string recipes = "(select c.ObjectID from Ref_Objects o join Ref_CompositionList c on c.CompositionID = "
                                "o.CompositionID where o.LootGroupID = 6 and o.Type = 2)";
    EXPECT_THAT(ints("select distinct ObjectID from " + drops + " where ObjectID not in " + recipes), IsEmpty());
    EXPECT_THAT(ints("select distinct ObjectID from " + recipes + " where ObjectID <> 7 and ObjectID not in " + drops),
                IsEmpty());
}

TEST_F(ShippedData, SpecialObjectsCannotBeDrawnFromAnyPool) {
    const std::string specials = "(7, 12, 110, 122, 126, 127, 128, 129, 130, 131)";
    // Buried treasure pool.
    EXPECT_THAT(ints("select ID from Ref_Objects where LootGroupID in (1, 2, 3, 4, 6) and ID not in (12, 7) "
                     "and Texture is not null and Texture <> 'BuildingsArtifact' and ID in " + specials),
                IsEmpty());
    // Quest rewards draw whole loot groups (7 and 12 excepted by the rule itself).
    EXPECT_THAT(ints("select o.ID from Ref_Objects o where o.LootGroupID in (select LootGroupID from Ref_QuestReward) "
                     "and o.ID in (110, 122, 126, 127, 128, 129, 130, 131)"),
                IsEmpty());
    // Artifacts found by squads, enemy gear and the workshop.
    EXPECT_THAT(ints("select ID from Ref_Objects where LootGroupID = 1 and ID in " + specials), IsEmpty());
    EXPECT_THAT(ints("select ID from Ref_Objects where LootGroupID = 2 and MaxQualityID is not null and ID in " + specials),
                IsEmpty());
    // Drops of slain enemies and potion ingredients.
    EXPECT_THAT(ints("select c.ObjectID from Ref_Units u join Ref_CompositionList c on c.CompositionID = u.CompositionID "
                     "where c.ObjectID in " + specials),
                IsEmpty());
    // Loot groups of guarded places never name the unique pieces' group.
    EXPECT_THAT(ints("select LootGroupID from Ref_MapObjectsLootPercent where LootGroupID not in (1, 2, 3, 4, 6)"), IsEmpty());
}

TEST_F(ShippedData, SkillPricesStayPositiveUpToTheHighestLevel) {
    for (const Record& s : t.rows("select ID, MaxLevel, Cost, Value, Expired, Type from Hero_Skills")) {
        const std::int64_t id = s["ID"].asInt(), top = s["MaxLevel"].asInt();
        SCOPED_TRACE(id);
        EXPECT_GE(top, 1);
        EXPECT_GE(s["Type"].asInt(), 0);
        EXPECT_LE(s["Type"].asInt(), 3);
        if (id >= 5 && id <= 8) {
            EXPECT_GT(s["Cost"].asInt() - top - (id == 6 ? 5 * (top - 1) : 0), 0);
        }
        if (id == 5 || id == 8) {
            EXPECT_GT(s["Expired"].asInt(), 0);
        }
        if (id == 9) {
            EXPECT_GT(43.324 - 10.0 * top, 0.0); // the report's spread stays positive
        }
        if (id == 10) {
            EXPECT_GT(1.0 - (top - 1) / 10.0, 0.0);
        }
    }
    // The map screens take the teleport's texts from the spells' card group and the
    // annexation's and the grail search caption from the fourth; the hero screen's row
    // of a group holds four cards.
    EXPECT_THAT(ints("select ID from Hero_Skills where Type = 1 order by ID"), ElementsAre(5, 7, 8));
    EXPECT_EQ(t.count("select Type from Hero_Skills where ID = 10"), 3);
    EXPECT_THAT(ints("select Type from Hero_Skills group by Type having count(*) > 4"), IsEmpty());
    // Capital buildings whose level is read as a quality or a rate stop where the rules end.
    EXPECT_EQ(t.count("select count(*) from Buildings where ID in (5, 6, 13) and MaxLevel = 4"), 3);
    EXPECT_EQ(t.count("select MaxLevel from Buildings where ID = 7"), 5);
    EXPECT_EQ(t.count("select MaxLevel from Buildings where ID = 14"), 5);
}

// ---------------------------------------------------------------- language texts

class LanguageTexts : public ShippedData, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ShippedData::SetUp();
        const auto file = dataDir() / "Languages" / (std::string(GetParam()) + ".xml");
        ASSERT_TRUE(doc.load_file(file.c_str())) << file;
        root = doc.child("Objects");
        ASSERT_TRUE(root);
    }
    // The text at a path of element names below the root, "" when absent.
    std::string text(std::initializer_list<std::string> path) {
        pugi::xml_node n = root;
        for (const std::string& p : path) n = n.child(p.c_str());
        return n.text().get();
    }
    void expectIds(const std::string& group, const std::string& sql, std::initializer_list<std::string> keys) {
        for (std::int64_t id : ints(sql)) {
            const std::string key = "ID" + std::to_string(id);
            if (keys.size() == 0) {
                EXPECT_FALSE(text({group, key}).empty()) << group << "." << key;
            }
            for (const std::string& k : keys) EXPECT_FALSE(text({group, key, k}).empty()) << group << "." << key << "." << k;
        }
    }
    pugi::xml_document doc;
    pugi::xml_node root;
};

TEST_P(LanguageTexts, EveryDataRowHasItsTexts) {
    expectIds("Objects", "select ID from Ref_Objects", {"Title", "Description"});
    expectIds("Units", "select ID from Ref_Units", {"Title"});
    expectIds("Buildings", "select ID from Buildings", {"Title", "Description"});
    expectIds("MapObjects", "select ID from Ref_MapObjects", {"Title"});
    expectIds("Quests", "select ID from Ref_Quests", {"Title", "Description", "Success", "Fail"});
    expectIds("Stats", "select 1 union all select 2 union all select 3 union all select 4 union all select 5 "
                       "union all select 6 union all select 7 union all select 8", {"Title"});
    expectIds("Surfaces", "select ID from Ref_Surfaces", {});
    expectIds("ObjectQuality", "select ID from Ref_Qualities", {});
    expectIds("EquipmentType", "select ID from Ref_EquipmentTypes", {});
    expectIds("OffenseGoal", "select 1 union all select 2", {});
    expectIds("Help", "select ID from Help", {});
    expectIds("Power", "select 1 union all select 2 union all select 3 union all select 4 union all select 5 "
                       "union all select 6 union all select 7", {});
    EXPECT_FALSE(text({"Civilizations", "ID1", "Title"}).empty());
    EXPECT_FALSE(text({"Civilizations", "ID1", "Description"}).empty());
    // The new-game window and the load window name the civilisation alike.
    EXPECT_EQ(text({"Leaders", "ID1", "Title"}), text({"Civilizations", "ID1", "Title"}));
    // Enough city names for the largest map's settlements.
    for (int id = 1; id <= 64; ++id) EXPECT_FALSE(text({"Cities", "ID" + std::to_string(id)}).empty()) << id;
    for (const Record& s : t.rows("select ID, Type from Hero_Skills")) {
        const std::string sc = "SC" + std::to_string(s["Type"].asInt() + 1), key = "ID" + std::to_string(s["ID"].asInt());
        EXPECT_FALSE(text({"SkillCards", sc, "Title"}).empty()) << sc;
        for (const char* k : {"Title", "Description", "Cost"})
            EXPECT_FALSE(text({"SkillCards", sc, key, k}).empty()) << sc << "." << key << "." << k;
    }
    EXPECT_NE(text({"Objects", "ID73", "Description"}).find("%HP"), std::string::npos);
    // A side quest's card tells where it is and, by its type, what to bring or to beat.
    for (const Record& q : t.rows("select ID, Type from Ref_Quests where isMain = 0")) {
        const std::string d = text({"Quests", "ID" + std::to_string(q["ID"].asInt()), "Description"});
        std::vector<std::string> wanted{"%Col", "%Row"};
        if (q["Type"].asInt() == 1) wanted.push_back("%EqName");
        if (q["Type"].asInt() == 3) wanted.push_back("%MapObject");
        for (const std::string& w : wanted) EXPECT_NE(d.find(w), std::string::npos) << "quest " << q["ID"].asInt() << " " << w;
    }
    for (const char* skill : {"ID5", "ID8"}) {
        const std::string d = text({"SkillCards", "SC2", skill, "Description"});
        EXPECT_NE(d.find("%Days"), std::string::npos) << skill;
        EXPECT_NE(d.find("%Quantity"), std::string::npos) << skill;
    }
}

// The manual opens with the chapter a newcomer needs, and every chapter shows whole:
// no block lost to a stray line break, no missing picture or video.
TEST_P(LanguageTexts, HelpChaptersOpenWithTheNewcomersAndShowWhole) {
    const pugi::xml_node chapters = root.child("HelpChapters");
    std::vector<std::pair<std::string, int>> titles; // sorted as the help screen sorts them
    int n = 0;
    for (pugi::xml_node c = chapters.first_child(); c; c = c.next_sibling()) {
        ++n;
        ASSERT_EQ(std::string(c.name()), "ID" + std::to_string(n));
        const bool video = !c.child("Title");
        titles.emplace_back(video ? c.text().get() : c.child("Title").text().get(), n);
        SCOPED_TRACE(titles.back().first);
        EXPECT_FALSE(titles.back().first.empty());
        if (video) {
            EXPECT_TRUE(std::filesystem::exists(dataDir() / "Help" / (std::to_string(n) + ".mp4")));
        } else if (c.child("Node")) {
            EXPECT_TRUE(root.child(c.child("Node").text().get()).first_child());
        } else {
            const std::string markup = c.child("Description").text().get();
            std::size_t opened = 0;
            for (std::size_t at = markup.find("%TS("); at != std::string::npos; at = markup.find("%TS(", at + 1))
                ++opened;
            const std::vector<THelp::Block> blocks = THelp::parseMarkup(markup);
            EXPECT_EQ(std::count_if(blocks.begin(), blocks.end(),
                                    [](const THelp::Block& b) { return b.kind == THelp::Block::Kind::Text; }),
                      std::ptrdiff_t(opened));
            for (const THelp::Block& b : blocks) {
                if (b.kind == THelp::Block::Kind::Picture)
                    EXPECT_TRUE(std::filesystem::exists(dataDir() / "Textures" / "Help" / (b.content + ".jpg")))
                        << b.content;
                else
                    EXPECT_EQ(b.content.find(")%"), std::string::npos) << "an unclosed span or block";
            }
        }
    }
    ASSERT_GE(n, 1);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles.front().second, 1) << titles.front().first;
}

// The video chapters are the same files in every language.
TEST_F(ShippedData, EveryLanguageHasTheSameHelpChaptersAndVideos) {
    std::map<std::string, std::vector<bool>> kinds; // language -> video or not, by chapter
    for (const char* language : {"English", "Russian"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((dataDir() / "Languages" / (std::string(language) + ".xml")).c_str()));
        for (pugi::xml_node c = doc.child("Objects").child("HelpChapters").first_child(); c; c = c.next_sibling())
            kinds[language].push_back(!c.child("Title"));
    }
    EXPECT_EQ(kinds["English"], kinds["Russian"]);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageTexts, ::testing::Values("English", "Russian"));

} // namespace
} // namespace vaelgrim::test
