/*
 * Checks what the end of a battle does to the database, the hero, the quests and the screen. Some
 * tests drive BattleLostBones and BattleLoot alone with entries, fighters and draws set by hand,
 * while the others open a battle of the fixture and let one side fall. The end runs inside
 * wipeOut(), so stocks and row counts have to be read before that call and compared afterwards.
 * Many tests finish with orphans(), which shows that pieces, their stats groups and their links
 * were removed or added together.
 */
#include "BattleTestSupport.h"
#include "BattleWorld.h"

#include "battle/BattleLoot.h"
#include "battle/BattleLostBones.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/TScrollPanelEx.h"
#include "kit/asButton.h"
#include "platform/display/TextField.h"

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

struct BattleEndTest : BattleWorld {
    std::int64_t resource(int id) { return count("select Quantity from City_Resources where ObjectID = " + std::to_string(id)); }
    // Sends a full click through the stage instead of calling the handler, so the button must
    // really lie where the pointer goes. The bounds are taken once, in stage coordinates, before
    // the click can take the button off the stage.
    void clickClose() {
        ASSERT_TRUE(battle->closeButton);
        const Rect b = battle->closeButton->getBounds(stage.get());
        stage->pointerMove(b.x + b.width / 2, b.y + b.height / 2);
        stage->pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        stage->pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }
};

// The cases sit on both sides of the limits: 85 of 100 costs nothing while 84 costs 1 to 2 bones.
// A fighter at 0 stays in the band of 2 to 4, but at -1 it moves to 3 to 6, so the hit points must
// be passed in without cutting them off at 0.
TEST(BattleLostBonesBands, ShareOfHitPointsGivesTheBand) {
    struct Case {
        int hp, total, from, to;
    } cases[] = {{100, 100, 0, 0}, {90, 100, 0, 0}, {85, 100, 0, 0}, {84, 100, 1, 2}, {60, 100, 1, 2},
                 {50, 100, 2, 3},  {30, 100, 2, 3}, {25, 100, 2, 4}, {10, 100, 2, 4}, {0, 100, 2, 4},
                 {-1, 100, 3, 6},  {-40, 100, 3, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        EXPECT_EQ(BattleLostBones::band(c.hp, c.total), std::make_pair(c.from, c.to));
    }
}

// Experience is a quarter of the power, rounded with halves upwards: 88 gives 22 and 2 gives 0.5,
// so 1. Resource 7 is a twentieth, rounded the same way and raised to at least 1, plus the
// building levels: 90 with 2 and 3 gives 5 + 2 + 3 = 10.
TEST(BattleLootMaths, ExperienceAndResourceSevenFromThePowerAndTheBuildings) {
    struct Case {
        int power, b8, levels23, experience, resource7;
    } cases[] = {
        {90, 0, 0, 23, 5},  // 22.5 and 4.5 go upwards
        {90, 2, 3, 23, 10}, // plus building 8's level and the levels of building 23
        {88, 0, 0, 22, 4},  {2, 0, 0, 1, 1}, {1, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, // resource 7 is at least 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        EXPECT_EQ(BattleLoot::experience(c.power), c.experience);
        EXPECT_EQ(BattleLoot::resource7(c.power, c.b8, c.levels23), c.resource7);
    }
}

TEST(BattleLootMaths, EqualObjectsOfEqualQualityMergeIntoTheFirst) {
    // The values after the ID are the quality, the quantity and the type. The two entries of
    // object 12 share quality 2 and become one with 1 + 3 = 4, while object 3 comes in qualities 1
    // and 2 and stays as two entries.
    const std::vector<LootEntry> merged = BattleLoot::merge({{12, 2, 1, 2, 44, "", false},
                                                             {3, 1, 2, 2, 1, "", true},
                                                             {12, 2, 3, 2, std::nullopt, "x", false},
                                                             {3, 2, 1, 2, 1, "", true}});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].qty, 4);
    // The first entry's group is kept, although the one merged into it has none.
    EXPECT_EQ(merged[0].StatsGroupID, 44);
    EXPECT_EQ(merged[0].Texture, "");
    EXPECT_EQ(merged[2].QualityID, 2);
}

TEST_F(BattleEndTest, LootIsCarriedAsItemsWithOwnGroupsAndOnlyResourcesAddToTheStock) {
    // A template with a single stat, so each bone made from it gives exactly one row in the join
    // below.
    run("insert into Ref_StatsGroup (ID, Nope) values (3000, null)");
    run("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (3000, 2, 5)");
    CosmeticDraws draws(1);
    BattleLoot loot(db(), draws);
    loot.UnitSquadID = 1;
    loot.MiniObjectID = 1;
    // The quality table supplies the factor by which a bone's stats are scaled.
    loot.qualities = map->qualities;
    loot.entries = {
        {LootEntry::experienceID, 1, 23, std::nullopt, std::nullopt, "", false},
        {3, 2, 2, 2, 3000, "", true},          // two bones: 5 x 1.5 = 7.5 goes to 8
        {12, 2, 1, 2, 44, "", false},          // a vitae: its stats unchanged
        {126, 1, 1, std::nullopt, std::nullopt, "", false}, // neither equipment nor resource: an item
        {7, 1, 4, std::nullopt, std::nullopt, "", false},
        {8, 1, 3, 1, std::nullopt, "", false}, // a resource kind from a storage
    };
    // Saving adds to the stock, so the amounts are read first and only the differences are
    // checked.
    const std::int64_t r7 = count("select Quantity from City_Resources where ObjectID = 7");
    const std::int64_t r8 = count("select Quantity from City_Resources where ObjectID = 8");
    ASSERT_TRUE(loot.save([](const LootEntry&) { return false; }));
    EXPECT_EQ(count("select Quantity from City_Resources where ObjectID = 7"), r7 + 4);
    // The entry for resource 8 has a type and still goes to the stock, so the type alone does not
    // decide what becomes an item.
    EXPECT_EQ(count("select Quantity from City_Resources where ObjectID = 8"), r8 + 3);
    const auto bones = rowsOf("select o.StatsGroupID g, l.StatsID s, l.Quantity q from City_Objects o "
                              "join Ref_StatsGroupList l on l.StatsGroupID = o.StatsGroupID "
                              "where o.UnitSquadID = 1 and o.ObjectID = 3 and o.QualityID = 2 order by o.ID");
    ASSERT_EQ(bones.size(), 2u);
    // Each bone needs its own copy of the stats. Losing a bone deletes its group as well, and a
    // shared group would take the other bone's stats with it.
    EXPECT_NE(bones[0]["g"], bones[1]["g"]);
    for (const Record& b : bones) EXPECT_EQ(b["q"].asInt(), 8);
    EXPECT_EQ(count("select l.Quantity from City_Objects o join Ref_StatsGroupList l on l.StatsGroupID = o.StatsGroupID "
                    "where o.UnitSquadID = 1 and o.ObjectID = 12"),
              2); // the vitae's copy keeps its attack speed of 2 unscaled
    EXPECT_EQ(count("select count(*) from City_Objects where UnitSquadID = 1 and ObjectID = 126 and StatsGroupID is null"), 1);
    // What went to the stock must not turn up a second time as a piece.
    EXPECT_EQ(count("select count(*) from City_Objects where ObjectID in (7, 8)"), 0);
    // The template has to go before orphans() is asked: its ID is above 44 and no piece uses it,
    // so it would be counted as left over.
    run("delete from Ref_StatsGroupList where StatsGroupID = 3000");
    run("delete from Ref_StatsGroup where ID = 3000"); // the test's own template
    EXPECT_EQ(orphans(), 0);
}

TEST_F(BattleEndTest, EquipmentThatCannotBeMadeLeavesNoHalfLoot) {
    CosmeticDraws draws(1);
    BattleLoot loot(db(), draws);
    loot.UnitSquadID = 1;
    // The helm without a stats group stands between a bone and a resource. The bone before it must
    // be undone and the resource after it must not arrive.
    loot.entries = {{3, 1, 1, 2, 1, "", true}, {13, 1, 1, 3, std::nullopt, "", false}, {7, 1, 4, std::nullopt, std::nullopt, "", false}};
    const std::int64_t pieces = count("select count(*) from City_Objects");
    const std::int64_t r7 = count("select Quantity from City_Resources where ObjectID = 7");
    EXPECT_FALSE(loot.save([](const LootEntry&) { return false; }));
    EXPECT_EQ(count("select count(*) from City_Objects"), pieces);
    EXPECT_EQ(count("select Quantity from City_Resources where ObjectID = 7"), r7);
}

TEST_F(BattleEndTest, LowestQualityBonesGoFirstAndFallenUndeadLoseKindsOfTheFirstWounded) {
    // This stream only places the fighters. The draws for the bones come from the script further
    // down, so the start cells cannot use them up.
    CosmeticDraws starts(1);
    BattleSimulation sim(1, 21, 12, starts);
    b_Unit& standing = sim.addFighter(0, 1);
    standing.ID = 1;
    standing.addStat(1, 100);
    // addStat gave the full 100 hit points and this lowers the current value alone: 60 of 100 is
    // the band of 1 to 2 bones, 0 of 100 the band of 2 to 4. The third undead keeps all its points
    // and loses nothing.
    standing.Stats.set(1, 60);
    b_Unit& fallen = sim.addFighter(0, 1);
    fallen.ID = 2;
    fallen.addStat(1, 100);
    fallen.Stats.set(1, 0);
    b_Unit& unhurt = sim.addFighter(0, 1);
    unhurt.ID = 3;
    unhurt.addStat(1, 100);

    ScriptedDraws draws;
    // Undead 1 loses 2 (ribs only); undead 2 loses 3: kind index 0 (a rib), 3 (kind 54), 3 again (none left).
    draws.values = {2, 3, 0, 3, 3};
    BattleLostBones lost(db(), draws);
    lost.compute({&standing, &fallen, &unhurt});
    ASSERT_EQ(lost.wounded.size(), 2u);
    // The kinds that can be drawn come from the first wounded undead and serve the others too, so
    // index 0 means kind 3 and index 3 means kind 54.
    EXPECT_EQ(lost.kinds, (std::vector<int>{3, 11, 53, 54}));
    std::vector<int> first, second;
    for (const auto& b : lost.wounded[0].lost) first.push_back(b.COID);
    for (const auto& b : lost.wounded[1].lost) second.push_back(b.COID);
    EXPECT_EQ(first, (std::vector<int>{102, 104})) << "the ribs of quality 1, in id order";
    // Three bones were drawn but only two are lost: the third draw names a kind of which nothing
    // is left, and no other bone takes its place. An undead can thus lose fewer bones than its
    // band says.
    EXPECT_EQ(second, (std::vector<int>{202, 208}));
    // The first range belongs to the undead with 60 points left, the second to the fallen one. The
    // unhurt undead is not among the wounded.
    EXPECT_EQ(draws.asked[0], std::make_pair(1.0, 2.0));
    EXPECT_EQ(draws.asked[1], std::make_pair(2.0, 4.0));

    ASSERT_TRUE(lost.save());
    // compute() chooses the bones and save() removes them. The piece, its link to the undead and
    // its stats group all have to go, and in this data the group's ID is the piece's plus 1000.
    EXPECT_EQ(count("select count(*) from City_Objects where ID in (102, 104, 202, 208)"), 0);
    EXPECT_EQ(count("select count(*) from Undead_Composition where ID in (102, 104, 202, 208)"), 0);
    EXPECT_EQ(count("select count(*) from Ref_StatsGroup where ID in (1102, 1104, 1202, 1208)"), 0);
    EXPECT_EQ(count("select count(*) from City_Units where ID = 2"), 1) << "a fallen undead stays";
    // Nine bones less the two that were lost.
    EXPECT_EQ(count("select count(*) from Undead_Composition where CityUnitID = 1"), 7);
    EXPECT_EQ(orphans(), 0);
}

TEST_F(BattleEndTest, VictoryOverGuardsGivesTheLootAndTheGuardsRespawn) {
    open(miniObject());
    ASSERT_FALSE(battle->close);
    (*battle->simulation().potions)[0].Used = true;
    const std::int64_t r7 = resource(7);
    // The potion's mark and the stock reading must come before this line, because the end of the
    // battle is worked out inside the call.
    wipeOut(1);
    ASSERT_TRUE(battle->isOver());
    EXPECT_TRUE(battle->victory);

    // The owning squad's order is done; the squad beside it keeps its own.
    EXPECT_TRUE(db().execute("select Goal, MiniObjectID from City_UnitSquads where ID = 1").first()["Goal"].isNull());
    // Squad 2 has the same target as the squad that fought but took no part.
    EXPECT_EQ(count("select MiniObjectID from City_UnitSquads where ID = 2"), 1);
    // The drunk potion goes, the other stays.
    EXPECT_EQ(count("select count(*) from City_Objects where ID in (950, 951)"), 1);
    // The beaten guards go with their gear; their squad waits 20 days.
    EXPECT_EQ(count("select count(*) from City_Units where ID in (31, 32)"), 0);
    EXPECT_EQ(count("select count(*) from City_Objects where ID in (900, 901)"), 0);
    EXPECT_EQ(count("select RespawnAfter from City_UnitSquads where ID = 10"), 20);
    EXPECT_EQ(count("select count(*) from Map_MiniObjects where ID = 1"), 1);
    EXPECT_EQ(orphans(), 0);

    // The loot: experience first, resource 7 from the power 92 and building 23's level 2.
    ASSERT_TRUE(battle->loot);
    const auto& entries = battle->loot->entries;
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].ID, LootEntry::experienceID);
    // A quarter of the power: 92 / 4 = 23.
    EXPECT_EQ(entries[0].qty, 23);
    // The hero in memory and the row in the table must agree after the gain.
    EXPECT_EQ(map->hero->experience, count("select Exp from Hero"));
    EXPECT_TRUE(map->hero->experience == 23 || map->hero->level == 2) << "the hero gains the experience";
    // 92 / 20 = 4.6 goes to 5, and the building's level adds 2.
    EXPECT_EQ(resource(7), r7 + 5 + 2);
    EXPECT_EQ(panel->titleUpdates, 1);
    EXPECT_EQ(battle->lootList->totalItems(), static_cast<int>(entries.size()));
    // Carried items: one row per piece, each bone with a group of its own.
    std::int64_t pieces = 0;
    // An entry can stand for several equal pieces, but the table has a row for each, so quantities
    // are summed. Rows of object 73 are left out below, as they are the potions the squad already
    // carried.
    for (const LootEntry& e : entries)
        if (e.Type == 2) pieces += e.qty;
    EXPECT_EQ(count("select count(*) from City_Objects where UnitSquadID = 1 and ObjectID <> 73"), pieces);
    // As many different groups as pieces with a group means that no two pieces share one.
    EXPECT_EQ(count("select count(distinct StatsGroupID) from City_Objects where UnitSquadID = 1 and StatsGroupID is not null"),
              count("select count(*) from City_Objects where UnitSquadID = 1 and StatsGroupID is not null"));

    // The results view: the title, no table of lost bones, the close button.
    EXPECT_EQ(battle->statusTitle->text(), lang("Titles", "Title62"));
    EXPECT_FALSE(battle->lostBonesGrid);
    EXPECT_FALSE(battle->EnemyView->parent());
    EXPECT_FALSE(battle->UndeadView->parent());
    EXPECT_FALSE(battle->fieldView->parent());
    EXPECT_EQ(battle->potionStrip->parent(), battle.get()) << "the potions drunk stay in sight";
    frames(60); // the title has grown to its full size
    EXPECT_GT(battle->statusTitle->defaultTextFormat().size.value_or(0), 0);
    // The title stands in the band above the results, the spoils end above the close button.
    const Rect title = battle->statusTitle->getBounds(stage.get());
    EXPECT_GT(title.y, 0);
    EXPECT_LE(title.bottom(), battle->battlefieldWindow->y());
    // The list's position is relative to the window it sits in, so the window's own y is added
    // before comparing with the button.
    EXPECT_LT(battle->lootList->y() + battle->battlefieldWindow->y() + battle->lootList->height(), battle->closeButton->y());
    clickClose();
    EXPECT_FALSE(battle->stage());
    // Only the final battle leads on to the end-of-game screen, so here closing must not open it.
    EXPECT_FALSE(stage->getChildByName<DisplayObject>("TGameStatus"));
}

TEST_F(BattleEndTest, ASiteTakenLeavesTheMapWithItsSquadAndArtifactsComeOnlyFromWhatExists) {
    open(site());
    ASSERT_FALSE(battle->close);
    wipeOut(1);
    // The query returns 1 or 0 for the condition itself, which the check then reads as true or
    // false.
    EXPECT_TRUE(count("select MapObjectID is null from Cells where ID = 3"));
    EXPECT_EQ(count("select count(*) from City_UnitSquads where ID = 11"), 0);
    // The cell object on the map has to follow the table, or the map would go on showing a site
    // that is gone.
    EXPECT_EQ(battle->cell->MapObjectID, 0);
    EXPECT_EQ(orphans(), 0);
    // Quality 3 target on a site: 2 or 3 artifacts per quality, never the same twice.
    std::map<int, int> perQuality;
    std::set<int> seen;
    for (const LootEntry& e : battle->loot->entries) {
        // Objects of loot group 1 are the artifacts. Those with the BuildingsArtifact texture are
        // left out of the tally here and out of the pool below, so the two numbers can be
        // compared.
        const bool artifact = count("select count(*) from Ref_Objects where LootGroupID = 1 and ID = " + std::to_string(e.ID));
        if (!artifact || e.Texture == "BuildingsArtifact") continue;
        ++perQuality[e.QualityID];
        EXPECT_TRUE(seen.insert(e.ID).second);
    }
    for (int q = 1; q <= 3; ++q) {
        const int pool = static_cast<int>(count("select count(*) from Ref_Objects where LootGroupID = 1 and QualityID = " +
                                                std::to_string(q) + " and Texture <> 'BuildingsArtifact'"));
        // A small pool lowers both limits: with a single artifact of a quality the count must be
        // min(2, 1) = min(3, 1) = 1, and with none it must be 0.
        EXPECT_GE(perQuality[q], std::min(2, pool));
        EXPECT_LE(perQuality[q], std::min(3, pool));
    }
}

TEST_F(BattleEndTest, ACityTakenHandsOverItsStorageAndAFragmentIsStoredAsAnItem) {
    open(city());
    ASSERT_FALSE(battle->close);
    // The stocks before the battle ends. What the city hands over is measured against them.
    const std::int64_t r1 = resource(1), r2 = resource(2), r8 = resource(8);
    wipeOut(1);
    EXPECT_EQ(count("select count(*) from City_UnitSquads where ID = 12"), 0);
    EXPECT_TRUE(count("select MapObjectID is null from Cells where ID = 4"));
    // The piece carries no stats group, so the stored fragment arrives as a plain item.
    EXPECT_EQ(count("select count(*) from City_Objects where UnitSquadID = 4 and ObjectID = 126 and StatsGroupID is null"), 1);
    EXPECT_EQ(count("select count(*) from City_Objects where CityID = 2"), 2) << "the city's rows stay";
    // The stored helm is equipment: made anew for the squad with a group of its own.
    EXPECT_EQ(count("select count(*) from City_Objects where UnitSquadID = 4 and ObjectID = 13 "
                    "and StatsGroupID is not null and StatsGroupID <> 2502"),
              1);
    // Resources grow only by their own entries.
    std::int64_t expect1 = 0, expect2 = 0, expect8 = 0;
    for (const LootEntry& e : battle->loot->entries) {
        // Only entries without a type are expected in the stock here. One resource can appear in
        // several entries, since merging joins only those of equal quality, and so the quantities
        // are summed.
        if (e.Type) continue;
        if (e.ID == 1) expect1 += e.qty;
        if (e.ID == 2) expect2 += e.qty;
        if (e.ID == 8) expect8 += e.qty;
    }
    EXPECT_EQ(resource(1), r1 + expect1);
    EXPECT_EQ(resource(2), r2 + expect2);
    EXPECT_EQ(resource(8), r8 + expect8);
    EXPECT_EQ(orphans(), 0);
}

TEST_F(BattleEndTest, ADefeatLeavesTheEnemyWholeAndCostsBones) {
    open(miniObject());
    // Taken before the end so that the stat rows deleted with the lost bones can be counted.
    const std::int64_t statRows = count("select count(*) from Ref_StatsGroupList");
    const std::int64_t r7 = resource(7);
    // The other undead still stand, so the battle goes on after this. wipeOut() then passes over
    // this fighter, because its hit points are no longer above 0.
    battle->units()[0][0]->HealthPoints(-6); // a blow past the last hit point
    wipeOut(0);
    EXPECT_TRUE(battle->isOver());
    EXPECT_FALSE(battle->victory);
    EXPECT_EQ(count("select count(*) from City_Units where ID in (31, 32)"), 2);
    EXPECT_EQ(count("select count(*) from City_Objects where ID in (900, 901)"), 2);
    // A squad that won has nothing to come back from, so no waiting time is set.
    EXPECT_TRUE(db().scalar("select RespawnAfter from City_UnitSquads where ID = 10").isNull());
    EXPECT_EQ(resource(7), r7);
    EXPECT_FALSE(battle->loot);
    // Every undead fell: each loses 2 to 4 bones, with their groups.
    ASSERT_TRUE(battle->lostBones);
    ASSERT_EQ(battle->lostBones->wounded.size(), 3u);
    std::int64_t lost = 0;
    for (const auto& w : battle->lostBones->wounded) {
        // The lower limit is 1 and not 2, because a drawn kind that has run out takes no bone.
        EXPECT_GE(w.lost.size(), 1u);
        EXPECT_LE(w.lost.size(), 4u);
        lost += static_cast<std::int64_t>(w.lost.size());
    }
    // The sum works out because the group of each lost bone holds one stat row here.
    EXPECT_EQ(count("select count(*) from Ref_StatsGroupList"), statRows - lost);
    EXPECT_EQ(orphans(), 0);
    EXPECT_EQ(battle->statusTitle->text(), lang("Titles", "Title63"));
    ASSERT_TRUE(battle->lostBonesGrid);
    EXPECT_FALSE(battle->battlefieldWindow->parent()) << "no loot frame after a defeat";
    // A header row per undead that lost bones, then its kinds.
    const auto& lostRows = battle->lostBonesGrid->dataController();
    ASSERT_FALSE(lostRows.empty());
    // Header rows are told from the rows of bone kinds by the hit points in them, out of a total
    // of 28.
    EXPECT_NE(lostRows[0][0]->value().asString().find("/28)"), std::string::npos);
    for (const auto& row : lostRows) {
        const std::string text = row[0]->value().asString();
        if (text.find("/28)") == std::string::npos) continue;
        // The space before the 0 matters: without it a text ending in 10/28) would match too.
        EXPECT_NE(text.find(" 0/28)"), std::string::npos) << text << ": a fallen undead has no hit points left";
    }
    frames(12);
    // The stage is 1280 wide, so its middle is at 640. The frames before this give the table time
    // to reach its place.
    EXPECT_NEAR(battle->lostBonesGrid->x(), 640 - battle->lostBonesGrid->width() / 2, 1) << "centred";
}

TEST_F(BattleEndTest, TheQuestForTheTargetIsWonOrLostWithTheBattle) {
    // A quest of kind 3 on each target: lost at the mini object, won at the site.
    run("insert into City_Quests (ID, CellID, QuestID, MapObjectID, Expired) values (1, 2, 3, 1, 30)");
    // The map object numbers match those of the targets miniObject() and site(), which ties each
    // quest to one of the two battles below.
    run("insert into City_Quests (ID, CellID, QuestID, MapObjectID, Expired) values (2, 3, 3, -2, 30)");
    for (bool won : {false, true}) {
        SCOPED_TRACE(won);
        open(won ? site() : miniObject());
        ASSERT_FALSE(battle->close);
        wipeOut(won ? 1 : 0);
        EXPECT_EQ(count("select count(*) from City_Quests where ID = " + std::string(won ? "2" : "1")), 0)
            << "solved or failed, the quest ends";
        // The stage holds the finished battle as well, and open() only replaces the fixture's
        // pointer. Without this line it would stay on the stage under the next one.
        stage->removeChild(battle.get());
    }
    EXPECT_EQ(count("select count(*) from City_Quests"), 0);
}

TEST_F(BattleEndTest, TheEndRunsOnceWhateverFallsInTheSameFrame) {
    open(miniObject());
    const std::int64_t r7 = resource(7);
    wipeOut(1);
    const std::int64_t after = resource(7);
    const std::int64_t pieces = count("select count(*) from City_Objects");
    // Makes sure the first end really paid something. Otherwise the equal stock further down would
    // prove nothing.
    ASSERT_GT(after, r7);
    // Tries each way into the end again: the setter, the check for either side and the final call.
    // The last one claims a defeat and must not overturn the victory already settled.
    battle->setIsOver(true);
    battle->checkEndOfBattle(1);
    battle->checkEndOfBattle(0);
    battle->battleOver(false);
    frames(3);
    EXPECT_EQ(resource(7), after);
    EXPECT_EQ(count("select count(*) from City_Objects"), pieces);
    EXPECT_TRUE(battle->victory);
}

TEST_F(BattleEndTest, TheFinalBattleEndsTheGameEitherWay) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won);
        // Read anew in each round, so the check holds for that battle alone.
        const std::int64_t r7 = resource(7);
        open(final());
        ASSERT_FALSE(battle->close);
        wipeOut(won ? 1 : 0);
        EXPECT_EQ(battle->victory, won);
        EXPECT_FALSE(battle->loot) << "no loot in the final battle";
        EXPECT_EQ(resource(7), r7);
        // The final enemy keeps its row even when it is beaten, unlike the guards of a mini
        // object, which are deleted.
        EXPECT_EQ(count("select count(*) from City_Units where ID = 35"), 1);
        clickClose();
        EXPECT_FALSE(battle->stage());
        // The fake screen remembers the result it was opened with, which shows that the outcome
        // was passed on and not just that a screen appeared.
        auto status = stage->getChildByName<FakeGameStatus>("TGameStatus");
        ASSERT_TRUE(status);
        EXPECT_EQ(status->victory, won);
        // Taken off so that the next round finds its own screen by this name and not the one from
        // the round before.
        stage->removeChild(status.get());
        // Puts the enemy back into its squad, so the second round starts from the same state
        // whatever the first battle did to it.
        run("update City_Units set UnitSquadID = 20 where ID = 35");
    }
}

} // namespace
