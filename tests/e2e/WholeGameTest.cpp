#include "PlayThrough.h"

#include "world/Calculations.h"


using namespace vaelgrim;
using namespace vaelgrim::e2e;

namespace {

class WholeGame : public PlayThrough, public ::testing::WithParamInterface<const char*> {};

} // namespace

// New game; on the army screen a squad of every undead with the starting spade in
// hand; from the cell windows a scouting order and an attack on the weakest guard
// next to the capital, real turns until the fight card, the battle won, home again by
// a dragged marker; the hero's new point spent, a building started, the workshop
// shown closed without its building; on to the story window of day 10; save, quit
// to the menu, load. Then the grail's way to the final battle: the six settlements
// that keep the grail map's fragments conquered from their report windows, the
// fragments brought home; the grail map made in the capital, the grail searched
// from a cell of its ring; the grail's cell scouted, its guards beaten, annexed and
// dug until the grail comes up and the demon land rises; real turns while the land
// spreads until it reaches the capital; the final battle the map sets up once its
// story window is closed, fought to victory. (The altar's raise from battle loot
// takes a longer game: LongGameTest.)
TEST_P(WholeGame, ToVictory) {
    // On this world every fragment of the grail map is handed out, none of the
    // settlements keeping one lies more than four steps from the capital and the
    // grail three.
    ASSERT_TRUE(start(GetParam(), 8));
    ASSERT_TRUE(newGame(1, 1));
    noHints();
    shot("map");

    const auto fogged = dbInt("select count(*) from Cells where Fog = 1");
    const int squad = capitalArmyAndStorage();
    ASSERT_GT(squad, 0);
    const Target weakest = guardNextToCapital(false);
    ASSERT_GT(weakest.object, 0);
    ASSERT_TRUE(scoutAndAttack(squad, weakest));
    EXPECT_LT(dbInt("select count(*) from Cells where Fog = 1"), fogged) << "the scout lifted fog";

    const auto level = dbInt("select Level from Hero");
    const std::string result = fightFirstCard();
    EXPECT_EQ(result, lang("Titles", "Title62"));
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquads where MiniObjectID = " + std::to_string(weakest.object) +
                    " and CityID is null and exists (select 1 from City_Units u where u.UnitSquadID = City_UnitSquads.ID)"),
              0)
        << "the guards are beaten";
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquads where ID = " + std::to_string(squad) + " and Goal = 1"), 0)
        << "the fought order is done";
    // Home again by the drag menu of the squads' overlay, with real turns.
    const std::string home = "select coalesce(CellID, 0) from City_UnitSquads where ID = " + std::to_string(squad);
    ASSERT_TRUE(dragOrder(squad, map()->userCity->capital, "move"));
    EXPECT_TRUE(turnsUntil([&] { return dbInt(home) == map()->userCity->capital->ID; }, 10)) << "the squad is home";

    ASSERT_GT(dbInt("select Level from Hero"), level) << "the victory's experience raised the hero's level";
    EXPECT_TRUE(learnSkill(6)) << "the point went to digging";

    EXPECT_GT(buildWhatTheStockAllows(), 0);
    EXPECT_TRUE(workshopNeedsItsArtifact());

    // The first main quest's story window opens with day 10.
    ASSERT_TRUE(turnsUntil([&] { return day() >= 10; }, 12));
    ASSERT_TRUE(waitFor("stage.MapMessagesInfo", 60)) << "the story window of day 10";
    ASSERT_TRUE(play("click stage.MapMessagesInfo.window.CloseButton\nframes 30\nexpect-not MapMessagesInfo\n",
                     "close the story"));

    const int savedDay = day();
    ASSERT_TRUE(saveAs("Journey"));
    ASSERT_TRUE(quitToMenu());
    EXPECT_FALSE(map());
    ASSERT_TRUE(loadFromMenu(SaveFiles::dayFileName("Journey", savedDay)));
    EXPECT_EQ(day(), savedDay);

    // The first stand-in for a long game (see scaleUndead), before any settlement.
    scaleUndead(50);

    // The settlements that keep the fragments, nearest first, each conquered; the
    // loot of a won settlement holds its fragment, which the squad carries home.
    const std::string fragments = "select count(distinct ObjectID) from City_Objects where ObjectID between " +
                                  std::to_string(TGraal::kFirstFragment) + " and " +
                                  std::to_string(TGraal::kFirstFragment + TGraal::kFragments - 1);
    std::vector<std::shared_ptr<Cell>> keepers;
    for (const Record& r : db().execute("select c.Col, c.Row from City_Objects o join Map_City m on m.ID = o.CityID "
                                        "join Cells c on c.ID = m.CellID where o.ObjectID between " +
                                        std::to_string(TGraal::kFirstFragment) + " and " +
                                        std::to_string(TGraal::kFirstFragment + TGraal::kFragments - 1) + " order by abs(c.Col - " + std::to_string(map()->userCity->capital->col) +
                                        ") + abs(c.Row - " + std::to_string(map()->userCity->capital->row) +
                                        "), c.ID").rows())
        keepers.push_back(cellAt(int(r["Col"].asInt()), int(r["Row"].asInt())));
    ASSERT_EQ(keepers.size(), std::size_t(TGraal::kFragments)) << "every fragment is kept by a settlement";
    for (const auto& keeper : keepers) ASSERT_TRUE(conquer(squad, keeper)) << "day " << day();
    EXPECT_EQ(dbInt(fragments + " and UnitSquadID = " + std::to_string(squad)), TGraal::kFragments)
        << "the squad carries every fragment";
    ASSERT_TRUE(dragOrder(squad, map()->userCity->capital, "move"));
    ASSERT_TRUE(turnsUntil([&] { return dbInt(home) == map()->userCity->capital->ID; }, 10)) << "the squad is home";
    EXPECT_EQ(dbInt(fragments + " and CityID = 1"), TGraal::kFragments) << "the fragments are in the storage";

    // The battles' levels pay for annexation. The second stand-in for a long game (see
    // raiseEssence): the stock raised to the prices of the map, the search, the
    // annexation and the dig.
    ASSERT_GT(heroPoints(), 0) << "the settlements' battles raised the hero's level";
    ASSERT_TRUE(learnSkill(10));
    raiseEssence(Calculations::Map_Creattion_Cost + Calculations::Map_GrailSearch_Cost + skillCost(10) + skillCost(6));

    const int before = essence();
    ASSERT_TRUE(makeGrailMap());
    EXPECT_EQ(essence(), before - Calculations::Map_Creattion_Cost);
    EXPECT_EQ(dbInt(fragments), 0) << "the fragments went into the map";

    const Record grail = db().execute("select c.ID, c.Col, c.Row from Map_Treasures t join Cells c on c.ID = t.CellID "
                                      "where t.ObjectID is null").first();
    ASSERT_FALSE(grail.empty());
    auto grailCell = cellAt(int(grail["Col"].asInt()), int(grail["Row"].asInt()));
    const Record ring = db().execute("select nCol, nRow from selectNearestCell where CenterID = " +
                                     grail["ID"].asString() + " and nID <> CenterID order by nID limit 1").first();
    ASSERT_TRUE(searchGrail(cellAt(int(ring["nCol"].asInt()), int(ring["nRow"].asInt()))));
    EXPECT_EQ(essence(), before - Calculations::Map_Creattion_Cost - Calculations::Map_GrailSearch_Cost);
    const std::string stock = "select Quantity from City_Resources where ObjectID = 7";
    EXPECT_EQ(dbInt(stock), essence()) << "the stock and its card agree";

    // The grail's cell scouted to the end, the guards found there beaten, the cell
    // annexed before they come back and dug by the squad with the spade.
    ASSERT_TRUE(uncover(squad, grailCell));
    // The last scouting order may have been the cell's own, still running.
    if (!grailCell->inExplor && grailCell->Explored < grailCell->Exploration) {
        ASSERT_TRUE(scout(squad, grailCell->col, grailCell->row));
    }
    ASSERT_TRUE(turnsUntil([&] { return grailCell->Explored >= grailCell->Exploration; }, 20)) << "the cell is scouted";
    for (const Record& r : db().execute("select m.ID from Map_MiniObjects m where m.Found = 1 and m.CellID = " +
                                        std::to_string(grailCell->ID)).rows()) {
        const Target guards{int(r["ID"].asInt()), grailCell->col, grailCell->row};
        if (!guarded(guards)) continue;
        ASSERT_TRUE(scoutAndAttack(squad, guards));
        ASSERT_EQ(fightFirstCard(), lang("Titles", "Title62"));
    }
    ASSERT_TRUE(annex(grailCell));
    EXPECT_EQ(dbInt("select SurfaceMainID from Cells where ID = " + std::to_string(grailCell->ID)), 4) << "the cell is ours";
    driver().wait(2); // the annexation's animation
    ASSERT_TRUE(dig(squad, grailCell->col, grailCell->row));
    EXPECT_EQ(dbInt(stock), essence()) << "the stock and its card agree";

    // The dig finds the grail: the squads are called home, the demon land rises on
    // the grail's cell and its ring, and the main quest's story window tells of it.
    ASSERT_TRUE(turnsUntil([&] { return map()->hero->hasFoundGrail; }, 30)) << "the grail is dug up";
    ASSERT_TRUE(waitFor("stage.MapMessagesInfo", 600)) << "the grail's story window";
    EXPECT_EQ(storyTitle(), lang("Quests", "ID9", "Title"));
    EXPECT_EQ(dbInt(home), map()->userCity->capital->ID) << "the squad was called home";
    EXPECT_EQ(dbInt("select SurfaceMainID from Cells where ID = " + std::to_string(grailCell->ID)), 3);
    EXPECT_EQ(dbInt("select count(*) from Map_Treasures where ObjectID is null"), 0);
    ASSERT_TRUE(closeStory());

    // The land spreads a cell a day until it reaches the capital; its story window,
    // once closed, lets the map set up the final battle.
    const auto demonLand = [&] { return dbInt("select count(*) from Cells where SurfaceMainID = 3"); };
    const auto raised = demonLand();
    ASSERT_TRUE(turnsUntil([&] { return driver().find("stage.MapMessagesInfo") != nullptr; }, 60))
        << "the demon land reached the capital";
    EXPECT_EQ(storyTitle(), lang("Quests", "ID10", "Title"));
    EXPECT_GE(demonLand(), raised);
    shot("demon-land");
    EXPECT_FALSE(driver().find("b_Battle")) << "the battle waits for the story window";
    ASSERT_TRUE(closeStory());
    auto status = fightFinalBattle();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->victory);
    play("frames 30\nclick stage.GameStatus.closeButton\nframes 30\nexpect newGameButton\n", "after the victory");
    checkClean();
}

// New game on the larger map at the hardest level: the squad scouts and attacks the
// strongest guard next to the capital and loses; the final battle is lost too and the
// end-of-game screen says so.
TEST_P(WholeGame, ToDefeat) {
    ASSERT_TRUE(start(GetParam(), 32));
    ASSERT_TRUE(newGame(2, 4));
    noHints();
    const int squad = capitalArmyAndStorage();
    ASSERT_GT(squad, 0);
    const Target strongest = guardNextToCapital(true);
    ASSERT_GT(strongest.object, 0);
    ASSERT_TRUE(scoutAndAttack(squad, strongest));
    EXPECT_EQ(fightFirstCard(), lang("Titles", "Title63"));
    EXPECT_GT(dbInt("select count(*) from City_Units u join City_UnitSquads s on s.ID = u.UnitSquadID where "
                    "s.MiniObjectID = " + std::to_string(strongest.object) + " and s.CityID is null"),
              0)
        << "the guards stand";
    auto status = finalBattle();
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->victory);
    play("frames 30\nclick stage.GameStatus.closeButton\nframes 30\nexpect newGameButton\n", "after the defeat");
    checkClean();
}

INSTANTIATE_TEST_SUITE_P(InEachLanguage, WholeGame, ::testing::Values("English", "Russian"),
                         [](const auto& info) { return std::string(info.param); });
