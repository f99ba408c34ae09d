/*
 * Runs the player's actions against the fixture database and checks the rows they leave behind.
 * The first tests cover pure functions for quality, training time and titles; the rest call
 * TActions on a RulesWorld map, where one call may touch pieces, their stats groups, units,
 * squads, the panel and the stage together. Expected ids follow from the fixture's rows, since new
 * rows take the next free id. Many checks count rows before and after, because a piece, its group
 * and the group's stats have to appear and go together.
 */
#include "world/RulesWorld.h"

#include "platform/core/Random.h"
#include "world/rules/TQuestEvents.h"

#include <gmock/gmock.h>

#include <set>

namespace vaelgrim::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Ge;
using ::testing::Le;

// The rarest quality whose chance is not below the roll wins. With chances of 100, 40, 15 and 5 a
// roll of 5 still gives quality 4, while 5.01 gives 3.
TEST(TActionsForms, QualityRollsFollowTheRelativeChances) {
    const std::map<int, int> chances{{1, 100}, {2, 40}, {3, 15}, {4, 5}};
    const std::pair<double, int> table[] = {{1, 4}, {5, 4}, {5.01, 3}, {15, 3}, {40, 2}, {40.5, 1}, {100, 1}};
    for (const auto& [roll, quality] : table)
        EXPECT_EQ(TActions::genQuality(1, 4, chances, roll), quality) << roll;
    // When both ends of the range are equal, the roll has no influence.
    for (double roll : {1.0, 50.0, 100.0})
        EXPECT_EQ(TActions::genQuality(2, 2, chances, roll), 2);
    // From quality 2: 2 has 100, 3 37.5, 4 12.5.
    EXPECT_EQ(TActions::genQuality(2, 4, chances, 12.5), 4);
    // The chances are scaled so that the lowest allowed quality has 100: 15 x 100 / 40 = 37.5. So
    // 30 falls to quality 3 and 38 is already too high for it.
    EXPECT_EQ(TActions::genQuality(2, 4, chances, 30), 3);
    EXPECT_EQ(TActions::genQuality(2, 4, chances, 38), 2);
}

// A quarter of the weight, rounded with halves up, is divided by the level plus one and cut. For
// 40 at level 2 that is 10 / 3, so 3 days, and the result does not fall below 1.
TEST(TActionsForms, TrainingDaysFromTheWeightOfTheNewStats) {
    EXPECT_EQ(TActions::trainingDays(10, std::nullopt), 3); // 2.5 rounds up
    EXPECT_EQ(TActions::trainingDays(10, 1), 1);            // 3 / 2 cut
    EXPECT_EQ(TActions::trainingDays(1, std::nullopt), 1);  // 0.25 rounds to 0, raised to 1
    EXPECT_EQ(TActions::trainingDays(40, 2), 3);            // 10 / 3 cut
}

TEST(TActionsForms, TitlesAreCutAtSeventyNineCharacters) {
    EXPECT_EQ(TActions::cutTitle(std::string(100, 'a')), std::string(79, 'a'));
    std::string cyrillic;
    for (int i = 0; i < 100; ++i)
        cyrillic += "ж";
    // The limit counts characters, not bytes: each of these letters takes two bytes in UTF-8, so
    // 79 of them make 158. Cutting by bytes could split a letter.
    EXPECT_EQ(TActions::cutTitle(cyrillic).size(), 79u * 2);
    EXPECT_EQ(TActions::cutTitle("short"), "short");
    // Only what a name can show is kept: no control or direction-turning characters,
    // every alphabet.
    const std::pair<std::string, std::string> shown[] = {
        {std::string("Bo\0nes", 6), "Bones"},
        {"Line\nbreak\ttab\x7f", "Linebreaktab"},
        {"\u202Eevil\u202C \u2066x\u2069\u200F", "evil x"},
        {"\xc2\x85next", "next"},
        {"Кости Ωμέγα 骨 עצמות عظام", "Кости Ωμέγα 骨 עצמות عظام"},
        {"\xff\xfeok", "ok"},
    };
    // The first sample is built with its length, 6, because a plain literal would end at the zero
    // byte. The bytes c2 85 are one control character in UTF-8, and ff and fe can never occur in
    // it, so they are dropped.
    for (const auto& [typed, kept] : shown) EXPECT_EQ(TActions::showableTitle(typed), kept) << typed;
}

class TActionsTest : public RulesWorld {
protected:
    TActions& actions() { return *map->actions; }
};

TEST_F(TActionsTest, BuildingGoesOnTheGivenCellAndIsPaid) {
    map->selectedCell = nullptr; // another window cleared the selection
    // The cell is passed in as 12, so the action must not depend on the selection cleared above.
    const auto id = actions().buildings_build(1, {{4, 1, 10}, {4, 2, 5}}, 12);
    ASSERT_EQ(id, 3);
    const Record row = rows("select * from Map_Buildings where ID = 3").front();
    EXPECT_EQ(row["CellID"].asInt(), 12);
    EXPECT_EQ(row["BuildingsID"].asInt(), 1);
    EXPECT_EQ(row["Level"].asInt(), 1);
    EXPECT_EQ(row["DaysLeft"].asInt(), 2); // 40 / 20
    // What is left after paying 10 and 5. The panel's cards have to show the same amounts as the
    // table.
    EXPECT_EQ(count("select Quantity from City_Resources where ObjectID = 1"), 30);
    EXPECT_EQ(count("select Quantity from City_Resources where ObjectID = 2"), 55);
    EXPECT_EQ(panel->cards[1].Current, 30);
    EXPECT_EQ(panel->cards[2].Current, 55);
}

TEST_F(TActionsTest, EquipmentGetsRolledStatsInItsOwnGroup) {
    Random::instance().seed(3);
    std::set<int> totals;
    for (int i = 0; i < 40; ++i) {
        // The final true asks for rolled stats. Forty pieces are made so that the spread of the
        // totals can be judged as well as their limits.
        const auto piece = actions().object_Add(29, std::nullopt, 1, 1, std::nullopt, true);
        ASSERT_GT(piece, 0);
        const Value group = one("select StatsGroupID from City_Objects where ID = " + std::to_string(piece));
        ASSERT_FALSE(group.isNull());
        const auto stats =
            rows("select StatsID, Quantity from Ref_StatsGroupList where StatsGroupID = " + group.asString() +
                 " order by ID");
        int total = 0, last = 0;
        for (const Record& s : stats) {
            // Rows come in the order they were inserted, so a strictly rising stat id proves both
            // the order and that no stat appears twice.
            EXPECT_GT(s["StatsID"].asInt(), last) << "one row per stat, ascending";
            last = static_cast<int>(s["StatsID"].asInt());
            total += static_cast<int>(s["Quantity"].asInt());
        }
        EXPECT_LE(total, 14); // randomRange(4, 14) points, none lost for a type ending at 100
        EXPECT_GE(total, 4);
        totals.insert(total);
    }
    // Guards against a roll that always gives the same total, which the limits above would let
    // through.
    EXPECT_GT(totals.size(), 3u);
}

TEST_F(TActionsTest, PlainPiecesCopyTheirTemplateOrOwnNoGroup) {
    const auto groups = count("select count(*) from Ref_StatsGroup");
    const auto artifact = actions().object_Add(45, std::nullopt, 1, 3);
    const Value group = one("select StatsGroupID from City_Objects where ID = " + std::to_string(artifact));
    ASSERT_FALSE(group.isNull());
    // Group 20 belongs to the template. The piece needs a copy with its own id, or changing or
    // removing the piece would touch the template's stats.
    EXPECT_NE(group.asInt(), 20);
    EXPECT_EQ(count("select count(*) from Ref_StatsGroupList where StatsGroupID = " + group.asString()),
              count("select count(*) from Ref_StatsGroupList where StatsGroupID = 20"));
    EXPECT_EQ(count("select QualityID from City_Objects where ID = " + std::to_string(artifact)), 3);

    // The arguments show up in the row: no city, quality 1, ReadyAfter 2 and squad 1.
    const auto potion = actions().object_Add(73, std::nullopt, std::nullopt, 1, 2, false, 1);
    const Record p = rows("select * from City_Objects where ID = " + std::to_string(potion)).front();
    EXPECT_TRUE(p["StatsGroupID"].isNull());
    EXPECT_EQ(p["UnitSquadID"].asInt(), 1);
    EXPECT_EQ(p["ReadyAfter"].asInt(), 2);
    EXPECT_TRUE(p["CityID"].isNull());
    // Only the artifact has added a group; the potion has none.
    EXPECT_EQ(count("select count(*) from Ref_StatsGroup"), groups + 1);

    // Removing a piece without a group deletes no group.
    actions().object_Remove(potion);
    EXPECT_EQ(count("select count(*) from City_Objects where ID = " + std::to_string(potion)), 0);
    EXPECT_EQ(count("select count(*) from Ref_StatsGroup"), groups + 1);
    // Removing the artifact takes its copied group and that group's stats along, which brings the
    // count back to where it started.
    actions().object_Remove(artifact);
    EXPECT_EQ(count("select count(*) from Ref_StatsGroup"), groups);
    EXPECT_EQ(count("select count(*) from Ref_StatsGroupList where StatsGroupID = " + group.asString()), 0);
}

TEST_F(TActionsTest, AReusedLastIdIsPredictedRight) {
    // The piece with the largest id goes; the next undead's pieces start at its id.
    run("delete from Undead_Composition where CityObjectID = 13");
    run("delete from City_Objects where ID = 13");
    actions().unit_FirstGenerateUndead(1, 1, 1);
    // The new unit has the largest id, so max finds it without a return value.
    const auto unit = count("select max(ID) from City_Units");
    const auto body = rows("select uc.CityObjectID, o.ObjectID, o.StatsGroupID from Undead_Composition uc "
                           "join City_Objects o on o.ID = uc.CityObjectID where uc.CityUnitID = " +
                           std::to_string(unit) + " order by uc.ID");
    ASSERT_EQ(body.size(), 16u);
    EXPECT_EQ(body.front()["CityObjectID"].asInt(), 13);
    EXPECT_EQ(body.front()["ObjectID"].asInt(), 12);
    std::set<std::int64_t> groups;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // The sixteen pieces take ids 13 to 28 without a gap. If the predicted first id were
        // wrong, the bones would point at other pieces.
        EXPECT_EQ(body[i]["CityObjectID"].asInt(), 13 + static_cast<int>(i));
        groups.insert(body[i]["StatsGroupID"].asInt());
    }
    EXPECT_EQ(groups.size(), 16u) << "every piece has a group of its own";
    // Eight of the sixteen pieces are ribs, object 3.
    EXPECT_EQ(
        count("select count(*) from City_Objects o join Undead_Composition uc on uc.CityObjectID = o.ID "
              "where uc.CityUnitID = " +
              std::to_string(unit) + " and o.ObjectID = 3"),
        8);
}

TEST_F(TActionsTest, FirstUndeadOnEmptyTables) {
    // With no rows left there is no largest id to build on, so numbering has to start at 1.
    for (const char* table : {"Undead_Composition", "City_Objects", "City_Units"})
        run(std::string("delete from ") + table);
    // The stats groups are not emptied, so the new ones are counted from the largest id there is
    // now.
    const auto groupsBefore = count("select max(ID) from Ref_StatsGroup");
    actions().unit_FirstGenerateUndead(2, 1, 1);
    EXPECT_EQ(count("select count(*) from City_Units where CityID = 1 and UnitID = 1 and QualityID = 1"), 2);
    EXPECT_EQ(count("select count(*) from City_Objects"), 32);
    EXPECT_EQ(count("select count(*) from Undead_Composition"), 32);
    EXPECT_EQ(count("select max(ID) from Ref_StatsGroup"), groupsBefore + 32);
    for (int unit : {1, 2}) {
        const auto body = rows("select CityObjectID, Expired from Undead_Composition where CityUnitID = " +
                               std::to_string(unit) + " order by CityObjectID");
        ASSERT_EQ(body.size(), 16u);
        // The first undead owns pieces 1 to 16 and the second 17 to 32, so neither shares a piece
        // with the other.
        EXPECT_EQ(body.front()["CityObjectID"].asInt(), (unit - 1) * 16 + 1);
        EXPECT_EQ(body.back()["CityObjectID"].asInt(), unit * 16);
        EXPECT_TRUE(body.front()["Expired"].isNull()); // the vitae
        for (std::size_t i = 1; i < body.size(); ++i) {
            // The lifetime of 48 to 72 days is that of quality 1 at difficulty 2, the difficulty
            // set by the fixture, and it comes on top of 180.
            EXPECT_GE(body[i]["Expired"].asInt(), 180 + 48);
            EXPECT_LE(body[i]["Expired"].asInt(), 180 + 72);
        }
    }
    EXPECT_EQ(count("select ObjectID from City_Objects where ID = 17"), 12);
    // Pieces built into a body belong neither to the storage nor to a squad.
    EXPECT_EQ(count("select count(*) from City_Objects where CityID is not null or UnitSquadID is not null"),
              0);
    // The vitae's own stat: attack speed 1.
    EXPECT_EQ(count("select l.Quantity from City_Objects o join Ref_StatsGroupList l on l.StatsGroupID = "
                    "o.StatsGroupID "
                    "where o.ID = 1 and l.StatsID = 7"),
              1);
}

TEST_F(TActionsTest, RaisingTakesStoredBonesAndWeighsTheirStats) {
    // A day other than the fixture's 1 shows that the expiry is counted from the current day.
    panel->Day = 50;
    // Storage: two ribs with a group (attack 2 each), one quality-2 leg bone without one.
    run("insert into Ref_StatsGroup (ID, Nope) values (300, null)");
    run("insert into Ref_StatsGroup (ID, Nope) values (301, null)");
    run("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (300, 2, 2)");
    run("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (301, 2, 2)");
    run("insert into City_Objects (ID, ObjectID, CityID, QualityID, StatsGroupID) values (50, 3, 1, 1, 300)");
    run("insert into City_Objects (ID, ObjectID, CityID, QualityID, StatsGroupID) values (51, 3, 1, 1, 301)");
    run("insert into City_Objects (ID, ObjectID, CityID, QualityID) values (52, 62, 1, 2)");
    // The 7 is a marker: raising has to replace it, and a call that finds no bones has to leave it
    // alone.
    run("insert into City_Units (ID, UnitID, CityID, QualityID, ReadyAfter) values (9, 1, 1, 1, 7)");
    const auto groups = count("select count(*) from Ref_StatsGroup");

    // Three ribs asked for, in two lines: the two stored ones, each once.
    actions().unit_AddNewBonesToUndead(9, {{1, 3, 2}, {1, 3, 1}, {2, 62, 1}});
    const auto body = rows(
        "select CityObjectID, Expired from Undead_Composition where CityUnitID = 9 order by CityObjectID");
    // Three bones, not four, since the storage has no third rib. The second line for ribs must not
    // take one that the first has already used.
    ASSERT_EQ(body.size(), 3u);
    EXPECT_EQ(body[0]["CityObjectID"].asInt(), 50);
    EXPECT_EQ(body[1]["CityObjectID"].asInt(), 51);
    EXPECT_EQ(body[2]["CityObjectID"].asInt(), 52);
    EXPECT_THAT(body[0]["Expired"].asInt(), ::testing::AllOf(Ge(50 + 48), Le(50 + 72)));
    // Quality 2 at difficulty 2 lasts 68 to 113 days, so this bone expires between day 118 and day
    // 163.
    EXPECT_THAT(body[2]["Expired"].asInt(), ::testing::AllOf(Ge(50 + 68), Le(50 + 113)));
    EXPECT_EQ(count("select count(*) from City_Objects where ID in (50, 51, 52) and CityID is not null"), 0);
    // The grouped ribs keep their groups; the leg bone gets one with 2 x 1.5 = 3 points.
    EXPECT_EQ(count("select StatsGroupID from City_Objects where ID = 50"), 300);
    // Only the leg bone needed a new group.
    EXPECT_EQ(count("select count(*) from Ref_StatsGroup"), groups + 1);
    const Value legGroup = one("select StatsGroupID from City_Objects where ID = 52");
    ASSERT_FALSE(legGroup.isNull());
    const auto points =
        rows("select StatsID, Quantity from Ref_StatsGroupList where StatsGroupID = " + legGroup.asString());
    ASSERT_EQ(points.size(), 3u);
    // Attack, stat 2, weighs double and the others single, so the two ribs bring 2 x 2 + 2 x 2 =
    // 8.
    int weight = 2 * 2 + 2 * 2; // the ribs' attack
    for (const Record& p : points) {
        EXPECT_EQ(p["Quantity"].asInt(), 1);
        const int stat = static_cast<int>(p["StatsID"].asInt());
        EXPECT_TRUE(stat == 1 || stat == 2 || stat == 4) << stat;
        weight += stat == 2 ? 2 : 1;
    }
    // If the three points fall on stats 1, 2 and 4, the weight is 8 + 1 + 2 + 1 = 12 and the
    // training takes 12 / 4 = 3 days.
    EXPECT_EQ(count("select ReadyAfter from City_Units where ID = 9"),
              TActions::trainingDays(weight, std::nullopt));

    // Nothing left in the storage: nothing is written.
    run("update City_Units set ReadyAfter = 7 where ID = 9");
    actions().unit_AddNewBonesToUndead(9, {{1, 3, 2}});
    EXPECT_EQ(count("select ReadyAfter from City_Units where ID = 9"), 7);
    EXPECT_EQ(count("select count(*) from Undead_Composition where CityUnitID = 9"), 3);
}

TEST_F(TActionsTest, BrokenBonesLeaveWithTheirGroups) {
    // Each record names the bone's own row, the piece and the piece's group. The second has no
    // group, so there the row and the piece go but no group is touched.
    actions().unit_brokenBones({Record{{"ID", 2}, {"CityObjectID", 2}, {"StatsGroupID", 101}},
                                Record{{"ID", 5}, {"CityObjectID", 8}, {"StatsGroupID", nullptr}}});
    EXPECT_EQ(count("select count(*) from Undead_Composition where ID in (2, 5)"), 0);
    EXPECT_EQ(count("select count(*) from City_Objects where ID in (2, 8)"), 0);
    EXPECT_EQ(count("select count(*) from Ref_StatsGroup where ID = 101"), 0);
    EXPECT_EQ(count("select count(*) from Ref_StatsGroupList where StatsGroupID = 101"), 0);
    // Undead 1 had nine bones and loses exactly the two broken ones.
    EXPECT_EQ(count("select count(*) from Undead_Composition where CityUnitID = 1"), 9 - 2);
}

TEST_F(TActionsTest, ArtifactsAddTheirStatsAndAreUsedUp) {
    const auto artifact = actions().object_Add(51, std::nullopt, 1, 1);
    // Group 26 is the template's. Its rows are counted rather than written as a number, so the
    // check follows the shipped data.
    const auto artifactRows = count("select count(*) from Ref_StatsGroupList where StatsGroupID = 26");
    ASSERT_GT(artifactRows, 0);
    actions().unit_incStat(1, artifact);
    // Group 100 is the unit's and had one row. The artifact's rows are added beside it, not merged
    // into it, and the artifact itself is gone afterwards.
    EXPECT_EQ(count("select count(*) from Ref_StatsGroupList where StatsGroupID = 100"), 1 + artifactRows);
    EXPECT_EQ(count("select count(*) from City_Objects where ID = " + std::to_string(artifact)), 0);

    const auto stuff = actions().object_Add(45, std::nullopt, 1, 1);
    actions().object_incStat(4, stuff); // onto the worn helm
    // Works the same way for a piece: the helm's group 104 keeps its one row and gains those of
    // template group 20.
    EXPECT_EQ(count("select count(*) from Ref_StatsGroupList where StatsGroupID = 104"),
              1 + count("select count(*) from Ref_StatsGroupList where StatsGroupID = 20"));
    EXPECT_EQ(count("select count(*) from City_Objects where ID = " + std::to_string(stuff)), 0);
}

TEST_F(TActionsTest, PiecesMoveBetweenUndeadSquadsAndStorage) {
    // A piece has one holder at a time: a unit, the storage or a squad. With each move the checks
    // look at the new holder being set and the old one cleared.
    actions().unit_SetObject(1, 7);
    Record p = rows("select * from City_Objects where ID = 7").front();
    EXPECT_EQ(p["Equipped"].asInt(), 1);
    EXPECT_EQ(p["UnitID"].asInt(), 1);
    EXPECT_TRUE(p["CityID"].isNull());
    actions().object_ToStorage(1, 7);
    p = rows("select * from City_Objects where ID = 7").front();
    EXPECT_EQ(p["Equipped"].asInt(), 0);
    EXPECT_TRUE(p["UnitID"].isNull());
    EXPECT_EQ(p["CityID"].asInt(), 1);
    actions().object_ToSquad(1, 7);
    p = rows("select * from City_Objects where ID = 7").front();
    EXPECT_EQ(p["UnitSquadID"].asInt(), 1);
    EXPECT_TRUE(p["CityID"].isNull());

    // A potion and a sword carried: only the sword goes to the storage.
    actions().object_ToSquad(1, 5);
    actions().object_fromSquadsToStorage("1");
    EXPECT_TRUE(one("select CityID from City_Objects where ID = 7").isNull());
    // The sword is in city 1 and no longer names a squad, while the potion still has no city.
    EXPECT_EQ(count("select CityID from City_Objects where ID = 5"), 1);
    EXPECT_TRUE(one("select UnitSquadID from City_Objects where ID = 5").isNull());
    // A list with stray text sends only its numbers.
    actions().object_ToSquad(1, 5);
    actions().object_fromSquadsToStorage(",1;delete from Cells");
    // The fixture's 4 x 3 grid has twelve cells, so a full count shows that the text after the
    // number was not run.
    EXPECT_EQ(count("select count(*) from Cells"), 12);

    // Squad 0 stands for no squad: the unit returns to city 1.
    actions().unit_replaceToSquad(1, 0);
    const Record u = rows("select * from City_Units where ID = 1").front();
    EXPECT_EQ(u["CityID"].asInt(), 1);
    EXPECT_TRUE(u["UnitSquadID"].isNull());
    actions().unit_replaceToSquad(1, 1);
    EXPECT_EQ(count("select UnitSquadID from City_Units where ID = 1"), 1);
}

TEST_F(TActionsTest, SquadNamesAreStoredExactlyAsTyped) {
    // The fixture has squads 1 and 2, so the next id is 3. Without a target object MiniObjectID
    // stays null, and the title is the default from the language file.
    const auto id = actions().squad_Add(std::nullopt, 1, 1);
    ASSERT_EQ(id, 3);
    const Record row = rows("select * from City_UnitSquads where ID = 3").front();
    EXPECT_EQ(row["Title"].asString(), lang("Titles", "Title27"));
    EXPECT_TRUE(row["MiniObjectID"].isNull());
    EXPECT_EQ(row["CellID"].asInt(), 1);
    for (const std::string& name :
         {std::string("O'Brien's \"Bones\"; drop table Cells; --"), std::string("x' where 1=1 or Title = '"),
          std::string("%Days @Title ?1")}) {
        // Quotes, comment marks and placeholder signs have to come back unchanged, which shows
        // that the name is stored as a value and does not become part of the statement.
        actions().squad_Rename(3, name);
        EXPECT_EQ(one("select Title from City_UnitSquads where ID = 3").asString(), name);
    }
    EXPECT_EQ(count("select count(*) from Cells"), 12);
    // Another squad's title is unchanged, so the renaming reached only squad 3.
    EXPECT_EQ(one("select Title from City_UnitSquads where ID = 1").asString(), "Grave Guard");
    // The limit of 79 characters applies to stored names too.
    actions().squad_Rename(3, std::string(100, 'z'));
    EXPECT_EQ(one("select Title from City_UnitSquads where ID = 3").asString(), std::string(79, 'z'));
    // The last id freed is handed out again.
    run("delete from City_UnitSquads where ID = 3");
    EXPECT_EQ(actions().squad_Add(std::nullopt, 1, 1), 3);
}

TEST_F(TActionsTest, ARemovedSquadLeavesNothingToItsSuccessor) {
    actions().object_ToSquad(1, 7); // a potion
    actions().object_ToSquad(1, 5); // a sword
    // Squad ids are handed out again, so a row still naming squad 1 would turn up in the next
    // squad to get that id.
    actions().squad_Remove(1);
    EXPECT_EQ(count("select count(*) from City_UnitSquads where ID = 1"), 0);
    EXPECT_EQ(count("select count(*) from City_Units where UnitSquadID = 1"), 0);
    EXPECT_EQ(count("select count(*) from City_Units where ID in (1, 2) and CityID = 1"), 2);
    EXPECT_EQ(count("select count(*) from City_Objects where UnitSquadID = 1"), 0);
    // Unlike object_fromSquadsToStorage, removal sends the potion home as well as the sword, since
    // there is no squad left to carry it.
    EXPECT_EQ(count("select count(*) from City_Objects where ID in (5, 7) and CityID = 1"), 2);
    EXPECT_EQ(count("select count(*) from City_UnitSquadTempStats where UnitSquadID = 1"), 0);
}

TEST_F(TActionsTest, OrdersAreWritten) {
    // The arguments after the squad are the target cell, the days on the way and the goal.
    actions().squad_MoveToCell(1, 7, 3, 0);
    Record s = rows("select * from City_UnitSquads where ID = 1").front();
    EXPECT_EQ(s["TargetCellID"].asInt(), 7);
    EXPECT_EQ(s["InWay"].asInt(), 3);
    EXPECT_EQ(s["Goal"].asInt(), 0);
    actions().squad_AttackMiniMapObject(1, 2, 1, 1);
    s = rows("select * from City_UnitSquads where ID = 1").front();
    EXPECT_EQ(s["TargetCellID"].asInt(), 2);
    EXPECT_EQ(s["Goal"].asInt(), 1);
    EXPECT_EQ(s["MiniObjectID"].asInt(), 1);
}

TEST_F(TActionsTest, TeleportElsewhereReportsTheArrival) {
    buildField();
    // Gives the squad a complete order on another cell, so that each field the teleport has to
    // clear holds something first.
    run("update City_UnitSquads set CellID = 7, Goal = 1, MiniObjectID = 1, TargetCellID = 2, InWay = 2 "
        "where ID = 1");
    auto from = cell(7);
    from->inExplor = true;
    MapMessageRecord fight;
    fight.Fight = std::make_shared<BattleRecord>();
    fight.Fight->UnitSquadID = 1;
    // One plain message and one about the squad's fight. Only the second may go when the squad
    // leaves.
    panel->news.addMessage(MapMessageRecord{});
    panel->news.addMessage(fight);
    std::vector<QuestEventTarget> arrivals;
    auto listener = stage->addEventListener(TQuestEvents::ONARRIVED, [&](Event& e) {
        // The cast relies on events of this name being TQuestEvents, which carry the target.
        arrivals.push_back(static_cast<TQuestEvents&>(e).targetObject);
    });
    actions().squad_Teleport(1, 6);
    const Record s = rows("select * from City_UnitSquads where ID = 1").front();
    EXPECT_EQ(s["CellID"].asInt(), 6);
    for (const char* f : {"TargetCellID", "MiniObjectID", "InWay", "Goal"})
        EXPECT_TRUE(s[f].isNull()) << f;
    // The cell left behind must no longer count as being explored.
    EXPECT_FALSE(from->inExplor);
    ASSERT_EQ(panel->news.buttons.size(), 1u);
    EXPECT_FALSE(panel->news.buttons[0].data.Fight);
    ASSERT_EQ(arrivals.size(), 1u);
    // Compares pointers, which works because cell returns the field's own object once buildField
    // has run.
    EXPECT_EQ(arrivals[0].cell, cell(6));
    EXPECT_EQ(arrivals[0].UnitSquadID, 1);
}

TEST_F(TActionsTest, TeleportHomeStoresThePiecesButNoArrival) {
    buildField();
    run("update City_UnitSquads set CellID = 7 where ID = 1");
    actions().object_ToSquad(1, 7);
    actions().object_ToSquad(1, 5);
    int arrivals = 0;
    auto listener = stage->addEventListener(TQuestEvents::ONARRIVED, [&](Event&) { ++arrivals; });
    // Cell 1 is the capital's, so this is a return home: carried equipment is unloaded, but no
    // arrival is reported.
    actions().squad_Teleport(1, 1);
    EXPECT_EQ(arrivals, 0);
    EXPECT_EQ(count("select CityID from City_Objects where ID = 5"), 1);
    EXPECT_EQ(count("select UnitSquadID from City_Objects where ID = 7"), 1); // the potion stays
}

TEST_F(TActionsTest, ABattleWithNothingToFightVoidsTheOrders) {
    std::vector<std::shared_ptr<BattleRecord>> asked;
    bool close = false;
    auto screen = std::make_shared<Sprite>();
    // The screen maker captures close by reference, so changing the variable later changes the
    // answer of the same maker.
    TActions::battleScreen = [&](const std::shared_ptr<BattleRecord>& r) {
        asked.push_back(r);
        return TActions::BattleScreen{screen, close};
    };
    run("update City_UnitSquads set Goal = 1, MiniObjectID = 1, CellID = 2 where ID = 1");
    run("insert into City_UnitSquads (ID, Title, CityID, CellID, Goal, MiniObjectID) values (3, 'Other', 1, "
        "5, 1, -2)");
    auto record = std::make_shared<BattleRecord>();
    record->UnitSquadID = 1;
    record->MiniObjectID = 1;
    record->CellID = 2;
    actions().other_SetNewBattle(record);
    // A battle that can be fought puts its screen on the stage and keeps the squad's order.
    EXPECT_EQ(screen->parent(), stage.get());
    EXPECT_EQ(count("select Goal from City_UnitSquads where ID = 1"), 1);

    // Takes the first screen away, so that a parent found after the next call could only come from
    // that call.
    stage->removeChild(screen.get());
    close = true;
    actions().other_SetNewBattle(record);
    EXPECT_EQ(screen->parent(), nullptr);
    EXPECT_TRUE(one("select Goal from City_UnitSquads where ID = 1").isNull());
    EXPECT_TRUE(one("select MiniObjectID from City_UnitSquads where ID = 1").isNull());
    EXPECT_EQ(count("select MiniObjectID from City_UnitSquads where ID = 2"), 1)
        << "the guards keep their post";
    // Squad 3 heads for another target, so its order has to outlast the end of this one.
    EXPECT_EQ(count("select Goal from City_UnitSquads where ID = 3"), 1);

    // The record still names squad 1, yet squad 3 loses its order, so the match is made by target
    // and cell and not by the squad in the record.
    record->MiniObjectID = -2;
    record->CellID = 5;
    actions().other_SetNewBattle(record);
    EXPECT_TRUE(one("select Goal from City_UnitSquads where ID = 3").isNull());
    // The maker was asked once per call, including the two calls that ended with nothing to fight.
    EXPECT_EQ(asked.size(), 3u);
}

} // namespace
} // namespace vaelgrim::test
