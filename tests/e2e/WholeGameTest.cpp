#include "PlayThrough.h"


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
// to the menu, load, and the final battle to victory. (The annexation, the dig and
// the altar's raise from battle loot take a longer game: LongGameTest.)
TEST_P(WholeGame, ToVictory) {
    ASSERT_TRUE(start(GetParam(), 31));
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

    scaleUndead(50);
    auto status = finalBattle();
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
